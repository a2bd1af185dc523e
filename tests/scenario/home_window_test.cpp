// The home page in real frames (SDL's offscreen driver and Mesa), in one
// run: the page over the level with its start button, the page buttons and
// the locked garage's text; the guide video page playing its clip with the
// caption and the play button; the garage unlock dialog.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/render/bitmap.h"
#include "engine/render/renderer.h"
#include "engine/widgets/rect_transform.h"
#include "play_session.h"
#include "screen_pixels.h"
#include "ui/framework/strings.h"
#include "ui/framework/ui_driver.h"
#include "ui/framework/ui_manager.h"
#include "ui/game_panel.h"
#include "ui/main_panel.h"
#include "ui/main_scene_ui.h"
#include "vehicle/fx_manager.h"

namespace {

using game::MainPanel;
using game::UiDriver;

/// What the pixels inside an element's screen rectangle hold.
struct Region {
    int pixels = 0;
    int white = 0;
    int green = 0;  // the go colour of start and play
    int navy = 0;   // dark veils and cards
    std::set<int> tones;
};

Region Inspect(const eng::Bitmap& shot, const char* objectName) {
    Region out;
    test::ForEachPixelOf(shot, objectName, [&](const eng::Color& c, int, int) {
        ++out.pixels;
        out.white += c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
        out.green += c.g > 0.6f && c.r < 0.45f && c.b < 0.5f;
        out.navy += c.b > c.r + 0.05f && c.r < 0.3f && c.g < 0.35f;
        out.tones.insert(static_cast<int>(c.r * 15) * 256 + static_cast<int>(c.g * 15) * 16 +
                         static_cast<int>(c.b * 15));
    });
    return out;
}

TEST(HomeWindow, TheHomePageTheGuideVideoAndTheUnlockDialogShowTheirTextsAndButtons) {
    test::PlaySession session({}, true);
    ASSERT_NE(eng::Renderer::TryGet(), nullptr)
        << "no renderer: the offscreen driver opened no window";
    session.OpenFromFirstScene();
    game::AUIManager* ui = nullptr;
    MainPanel* home = nullptr;
    auto settled = [&] {
        ui = game::AUIManager::Current();
        home = ui ? ui->GetPanel<MainPanel>() : nullptr;
        const game::FXManager* fx = game::FXManager::Instance();
        return UiDriver::CurrentPanel() == "MainPanel" && session.car() && home->CanClick() &&
               !home->showSequenceRunning() && (!fx || !fx->fadeTween().IsActive());
    };
    ASSERT_TRUE(session.RunUntil(settled, 20.0));
    session.Frames(40);  // the button groups slide in

    // The home page over the level.
    const eng::Bitmap page = test::CaptureFrame(session, "home.png");
    const Region start = Inspect(page, "StartButton");
    EXPECT_GT(start.green, start.pixels / 3) << "no green start button";
    EXPECT_GT(start.white, start.pixels / 30) << "no text on the start button";
    EXPECT_EQ(UiDriver::TextOf("StartButton"), game::Strings::Get("home.start"));
    const Region lock = Inspect(page, "GarageButtonLock");
    EXPECT_GT(lock.navy, lock.pixels / 4) << "the locked garage has no veil";
    EXPECT_GT(lock.white, lock.pixels / 40) << "no unlock text on the garage";
    EXPECT_EQ(UiDriver::TextOf("GarageButtonLockText"), "第3关\n解锁");
    for (const char* name :
         {"ShopButton", "GarageButton", "TournamentButton", "HomeSettingsButton"}) {
        const Region button = Inspect(page, name);
        EXPECT_GT(button.tones.size(), 8u) << name << " is not drawn";
    }
    const Region car = Inspect(page, "MainPanel");
    EXPECT_GT(car.tones.size(), 200u) << "the world behind the page is not drawn";

    // The guide video page before the third level.
    session.datas()->SetTotalLevelDoneCount(2);
    session.datas()->SetGarageIsUnlocked(true);
    ASSERT_TRUE(UiDriver::Press("StartButton"));
    session.Frames(3);
    ASSERT_TRUE(home->guideShown());
    session.Frames(30);  // the clip plays
    const eng::Bitmap guide = test::CaptureFrame(session, "guide.png");
    const Region play = Inspect(guide, "GuidePlayButton");
    EXPECT_GT(play.green, play.pixels / 3) << "no green play button";
    const Region caption = Inspect(guide, "GuideText");
    EXPECT_GT(caption.tones.size(), 3u) << "no caption";
    EXPECT_EQ(UiDriver::TextOf("GuideText"), MainPanel::GuideCaption(0));
    if (home->_videoClips.at(0)) {
        const Region video = Inspect(guide, "GuideVideo");
        EXPECT_GT(video.tones.size(), 150u) << "the guide video shows no picture";
    }
    ASSERT_TRUE(UiDriver::Press("GuidePlayButton"));
    session.Frames(3);
    EXPECT_EQ(UiDriver::CurrentPanel(), "GamePanel");

    // The garage unlock dialog.
    session.datas()->SetGarageIsUnlocked(false);
    session.gm()->gameState = game::GameState::InMenu;
    game::MainSceneManager::Current()->ReturnHome(false);
    ASSERT_TRUE(
        session.RunUntil([&] { return UiDriver::CurrentPopup() == "UnlockGaragePopup"; }, 5.0));
    session.Frames(40);  // the card pops in
    const eng::Bitmap dialog = test::CaptureFrame(session, "unlock.png");
    const Region ok = Inspect(dialog, "UnlockGaragePopupOkButton");
    EXPECT_GT(ok.green, ok.pixels / 3) << "no green OK button";
    const Region title = Inspect(dialog, "UnlockGaragePopupTitle");
    EXPECT_GT(title.white, title.pixels / 40) << "no title text";
    EXPECT_EQ(UiDriver::TextOf("UnlockGaragePopupTitle"),
              game::Strings::Get("home.unlock.garage.title"));
}

}  // namespace
