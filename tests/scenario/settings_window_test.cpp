// The settings popup, the flag choice, the rating prompt and the developer
// menu in real frames (SDL's offscreen driver and Mesa), one run: each is
// opened as a player opens it and its picture checked for its title ribbon,
// its texts and its buttons in their colours.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/input/fake_input.h"
#include "engine/render/bitmap.h"
#include "engine/render/renderer.h"
#include "engine/widgets/rect_transform.h"
#include "play_session.h"
#include "screen_pixels.h"
#include "tools/cheat_menu.h"
#include "ui/framework/ui_driver.h"
#include "ui/framework/ui_manager.h"
#include "ui/rating_popup.h"
#include "ui/settings_popup.h"

namespace {

/// Shares of the pixels inside an element's screen rectangle.
struct Region {
    int pixels = 0;
    int white = 0;
    int blue = 0;   // the settings' switches and ribbons
    int green = 0;  // go buttons
    int gold = 0;   // stars, the rating ribbon
    int red = 0;    // the closing cross
    // An element that is missing or covers no pixels gives a share of 0, so the "greater than"
    // checks fail with their message instead of dividing by zero.
    float Share(int n) const { return pixels > 0 ? static_cast<float>(n) / pixels : 0.f; }
};

// Sorts each pixel of a named element into at most one colour class. The ranges do not overlap:
// white needs more red than blue or green allow, and gold and red are parted by their green
// channel. Shares can therefore be added without counting a pixel twice.
Region Inspect(const eng::Bitmap& shot, const char* objectName) {
    Region out;
    test::ForEachPixelOf(shot, objectName, [&](const eng::Color& c, int, int) {
        ++out.pixels;
        // Each condition adds 1 when true and 0 when false. A pixel of (0.95, 0.75, 0.2), for
        // example, raises only gold: its blue is too low for white and its green too high for red.
        out.white += c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
        out.blue += c.b > 0.75f && c.r < 0.4f && c.g > 0.4f;
        out.green += c.g > 0.65f && c.r < 0.45f && c.b < 0.5f;
        out.gold += c.r > 0.85f && c.g > 0.6f && c.b < 0.35f;
        out.red += c.r > 0.8f && c.g < 0.4f && c.b < 0.4f;
    });
    return out;
}

// The screens share one session and follow one another, so each step starts from what the step
// before left open or selected.
TEST(SettingsWindow, TheSettingsFlagRatingAndDeveloperScreensShowTheirTitlesAndButtons) {
    game::InstallCheatMenu({true});
    test::PlaySession session({}, true);
    // Without a renderer there is no picture to inspect, so the test stops here instead of failing
    // every colour check in turn.
    ASSERT_NE(eng::Renderer::TryGet(), nullptr)
        << "no renderer: the offscreen driver opened no window";
    session.OpenFromFirstScene();
    ASSERT_TRUE(session.WaitForLevel(20.0));
    game::AUIManager* ui = game::AUIManager::Current();

    ui->OpenPopup<game::SettingsPopup>();
    session.Frames(40);  // the buttons' press-in settles
    eng::Bitmap shot = test::CaptureFrame(session, "settings.png");
    for (const char* ribbon : {"SettingsPopupCardRibbon"}) {
        const Region r = Inspect(shot, ribbon);
        EXPECT_GT(r.Share(r.blue), 0.4f) << ribbon << ": no blue title ribbon";
        // The limits for text are low because letters cover only a small part of their rectangle,
        // while a filled background has to pass 0.4.
        EXPECT_GT(r.Share(r.white), 0.04f) << ribbon << ": no title text";
    }
    for (const char* button : {"SettingsVibrationButton", "SettingsSoundButton"}) {
        const Region r = Inspect(shot, button);
        EXPECT_GT(r.Share(r.blue), 0.4f) << button << ": not a blue switch";
        EXPECT_GT(r.Share(r.white), 0.04f) << button << ": no label or icon";
    }
    // These two are checked for their label only; no background colour is required of them.
    for (const char* button : {"SettingsPrivacyButton", "SettingsAgreementButton"}) {
        const Region r = Inspect(shot, button);
        EXPECT_GT(r.Share(r.white), 0.04f) << button << ": no label";
    }
    {
        const Region close = Inspect(shot, "SettingsCloseButton");
        EXPECT_GT(close.Share(close.red), 0.3f) << "no red closing cross";
        const Region name = Inspect(shot, "SettingsNameBox");
        EXPECT_GT(name.Share(name.white), 0.03f) << "the name is not written";
    }

    // The same page in English, switched from its own button.
    ASSERT_TRUE(game::UiDriver::Press("SettingsLanguageButton"));
    session.Frames(40);
    shot = test::CaptureFrame(session, "settings-en.png");
    // A missing title becomes an empty string and fails the comparison like a wrong one.
    EXPECT_EQ(game::UiDriver::TextOf("SettingsPopupCardTitle").value_or(""), "Settings");
    for (const char* button :
         {"SettingsVibrationButton", "SettingsSoundButton", "SettingsLanguageButton"}) {
        // The buttons are measured again because their labels have changed with the language; the
        // fill and the label must both still be there.
        const Region r = Inspect(shot, button);
        EXPECT_GT(r.Share(r.blue), 0.4f) << button;
        EXPECT_GT(r.Share(r.white), 0.04f) << button << ": no label or icon";
    }
    ASSERT_TRUE(game::UiDriver::Press("SettingsLanguageButton"));
    session.Frames(5);

    ASSERT_TRUE(game::UiDriver::Press("SettingsFlagButton"));
    session.Frames(40);
    shot = test::CaptureFrame(session, "flags.png");
    {
        const Region title = Inspect(shot, "SelectFlagPopupCardRibbon");
        EXPECT_GT(title.Share(title.blue), 0.4f);
        const Region grid = Inspect(shot, "SelectFlagGrid");
        // Flags differ in colour, so the three classes are added up and only a small total is
        // asked for.
        EXPECT_GT(grid.Share(grid.red) + grid.Share(grid.blue) + grid.Share(grid.gold), 0.05f)
            << "no flags in the grid";
    }
    // The confirm button and the selection mark can be checked only from here on, since they
    // depend on a choice having been made.
    ASSERT_TRUE(game::UiDriver::Press("FlagSelector0"));
    session.Frames(40);
    shot = test::CaptureFrame(session, "flags-chosen.png");
    {
        const Region confirm = Inspect(shot, "SelectFlagConfirmButton");
        EXPECT_GT(confirm.Share(confirm.green), 0.4f) << "no green confirm button";
        const Region chosen = Inspect(shot, "FlagSelector0Selected");
        EXPECT_GT(chosen.Share(chosen.gold), 0.1f) << "the choice is not marked";
    }

    // The prompt is opened over the flag choice, which has been neither confirmed nor closed.
    ui->OpenPopup<game::RatingPopup>();
    session.Frames(40);
    shot = test::CaptureFrame(session, "rating.png");
    {
        const Region title = Inspect(shot, "RatingPopupCardRibbon");
        EXPECT_GT(title.Share(title.gold), 0.4f);
        const Region yes = Inspect(shot, "RateLikeYesButton");
        EXPECT_GT(yes.Share(yes.green), 0.3f);
    }
    ASSERT_TRUE(game::UiDriver::Press("RateLikeYesButton"));
    // A picture taken while the stars are shrunk would show too little gold, hence a longer wait
    // than for the other screens.
    session.Frames(100);  // the stars have sprung back
    shot = test::CaptureFrame(session, "rating-stars.png");
    {
        const Region stars = Inspect(shot, "RateStarRow");
        EXPECT_GT(stars.Share(stars.gold), 0.1f) << "no stars";
    }
    // The prompt is closed first so that the developer menu's button can be pressed and its
    // picture is not covered.
    ui->CloseActivePopup(true);

    ASSERT_TRUE(game::UiDriver::Press("CheatShowButton"));
    session.Frames(40);
    shot = test::CaptureFrame(session, "cheats.png");
    {
        const Region skip = Inspect(shot, "CheatSkipButton");
        EXPECT_GT(skip.Share(skip.green), 0.3f);
        // The quit button is only looked at, never pressed, as the run still needs the game.
        const Region quit = Inspect(shot, "CheatQuitButton");
        EXPECT_GT(quit.Share(quit.red), 0.3f);
        const Region level = Inspect(shot, "CheatLongLoad");
        EXPECT_GT(level.Share(level.white), 0.03f);
    }
}

}  // namespace
