// The screens in real frames (SDL's offscreen driver and Mesa), in one run
// to keep it short: the race HUD during play shows its title, the
// progression bar and the run's coins; then the currency bar counts a gain
// of 1234 coins through figures in between. The bonus level's badge beside
// the title fits its text in both languages.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/input/fake_input.h"
#include "engine/render/bitmap.h"
#include "engine/render/renderer.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/text.h"
#include "play_session.h"
#include "screen_pixels.h"
#include "ui/framework/strings.h"
#include "ui/framework/ui_driver.h"
#include "ui/framework/ui_manager.h"
#include "ui/game_panel.h"
#include "ui/money_top_canvas.h"

namespace {

eng::Bitmap Capture(test::PlaySession& session, const std::string& name) {
    return test::CaptureFrame(session, name);
}

/// What the pixels inside an element's screen rectangle hold.
struct Region {
    int pixels = 0;
    int white = 0;  // text and light icon parts
    int navy = 0;   // the HUD's dark cards
    int gold = 0;   // coins
    int blue = 0;   // the player's car
    std::set<int> tones;
};

Region Inspect(const eng::Bitmap& shot, const char* objectName) {
    Region out;
    test::ForEachPixelOf(shot, objectName, [&](const eng::Color& c, int, int) {
        ++out.pixels;
        out.white += c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
        out.navy += c.b > c.r + 0.1f && c.r < 0.3f && c.g < 0.35f;
        out.gold += c.r > 0.8f && c.g > 0.55f && c.g < 0.9f && c.b < 0.35f;
        out.blue += c.b > 0.75f && c.r < 0.35f;
        out.tones.insert(static_cast<int>(c.r * 15) * 256 + static_cast<int>(c.g * 15) * 16 +
                         static_cast<int>(c.b * 15));
    });
    return out;
}

TEST(ScreensWindow, TheHudShowsTitleBarAndCoinsAndTheCurrencyBarCounts) {
    test::PlaySession session({true, "", ""}, true);
    ASSERT_NE(eng::Renderer::TryGet(), nullptr)
        << "no renderer: the offscreen driver opened no window";
    session.OpenFromFirstScene();
    ASSERT_TRUE(session.WaitForLevel(20.0));
    ASSERT_TRUE(
        session.RunUntil([&] { return session.gm()->gameState == game::GameState::InGame; }, 1.0));
    eng::FakeInput::TouchBegin(0, {270.f, 700.f});  // drive, as a player holds the screen
    session.Frames(45);                             // the top bar slides in
    session.level()->AddLevelCurrency(10);          // a pickup, as a diamond pays it
    session.Frames(30);                             // the coin bounce settles
    const eng::Bitmap shot = Capture(session, "hud.png");

    const Region title = Inspect(shot, "TitleCard");
    EXPECT_GT(title.navy, title.pixels / 3) << "no dark title card";
    EXPECT_GT(title.white, title.pixels / 40) << "no title text on the card";

    const Region progress = Inspect(shot, "ProgressCard");
    EXPECT_GT(progress.navy, progress.pixels / 3) << "no progression card";
    EXPECT_GT(progress.tones.size(), 40u) << "the bar holds no icons";
    const Region car = Inspect(shot, "CarIcon");
    EXPECT_GT(car.blue, car.pixels / 40) << "no blue car icon on the bar";
    EXPECT_GT(car.tones.size(), 20u) << "no car icon on the bar";

    const Region coins = Inspect(shot, "LevelCurrency");
    EXPECT_GT(coins.gold, coins.pixels / 15) << "no gold coin and figure";
    const Region figure = Inspect(shot, "LevelCurrencyValue");
    EXPECT_GT(figure.gold, 20) << "the coin figure is not drawn";

    // Not a uniform picture: the world shows around the HUD.
    EXPECT_GT(Inspect(shot, "GamePanel").tones.size(), 200u);

    // The currency bar, shown over the level, counts a gain of 1234 coins.
    auto* bar = game::AUIManager::Current()->ShowTopCanvas<game::MoneyTopCanvas>();
    session.Frames(60);  // slid in
    eng::FakeInput::TouchEnd(0);
    ASSERT_EQ(session.datas()->softCurrency(), 0u);
    EXPECT_EQ(bar->coinFigure(), "0");

    game::ApplicationManager::AddSoftCurrency(1234);
    std::vector<std::string> figures;
    eng::Bitmap middle;
    for (int frame = 0; frame < 150; ++frame) {
        if (figures.empty() || figures.back() != bar->coinFigure())
            figures.push_back(bar->coinFigure());
        if (frame == 50)
            middle = Capture(session, "currency-counting.png");
        else
            session.Frame();
    }
    EXPECT_EQ(figures.back(), "1.23K");
    EXPECT_GT(figures.size(), 10u) << "the figure jumped instead of counting";
    // The figures only grow: plain numbers, then the short form.
    double last = -1.0;
    for (const std::string& f : figures) {
        const bool k = !f.empty() && f.back() == 'K';
        const double value = std::stod(k ? f.substr(0, f.size() - 1) : f) * (k ? 1000.0 : 1.0);
        EXPECT_GE(value, last) << f;
        last = value;
    }
    const Region counting = Inspect(middle, "Coins");
    EXPECT_GT(counting.gold, counting.pixels / 20) << "the bar is not on screen while it counts";
    const eng::Bitmap end = Capture(session, "currency-done.png");
    const Region a = Inspect(middle, "CoinsValue");
    const Region b = Inspect(end, "CoinsValue");
    EXPECT_NE(a.tones, b.tones) << "the figure on screen did not change while counting";
}

TEST(ScreensWindow, TheBonusBadgeFitsItsTextAndKeepsClearOfTheLeaveButtonAndTheTitle) {
    test::PlaySession session({false, "", ""}, true);
    ASSERT_NE(eng::Renderer::TryGet(), nullptr)
        << "no renderer: the offscreen driver opened no window";
    session.OpenFromFirstScene();
    ASSERT_TRUE(session.WaitForLevel(20.0));
    session.datas()->SetTotalLevelDoneCount(1);  // the next level is a bonus level
    ASSERT_TRUE(game::UiDriver::Press("StartButton"));
    ASSERT_TRUE(
        session.RunUntil([&] { return session.gm()->gameState == game::GameState::InGame; }, 2.0));
    auto* hud = game::AUIManager::Current()->GetPanel<game::GamePanel>();
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(session.RunUntil([&] { return hud->bonusAlpha() >= 1.f; }, 3.0));
    session.Frames(30);  // the top bar has slid in

    auto rectOf = [](const char* name) {
        eng::GameObject* go = game::UiDriver::Find(name);
        EXPECT_NE(go, nullptr) << name;
        return go ? go->GetComponent<eng::RectTransform>()->ScreenRect() : eng::Rect{};
    };
    for (std::string_view language : game::Strings::kLanguages) {
        const std::string lang(language);
        SCOPED_TRACE(lang);
        ASSERT_TRUE(game::Strings::SetLanguage(language));
        session.Frames(2);
        eng::GameObject* badge = game::UiDriver::Find("BonusCurrency");
        ASSERT_NE(badge, nullptr);
        const auto* text = badge->GetComponentInChildren<eng::Text>();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, game::Strings::Get("hud.bonus"));
        // The text keeps clear of the badge's rounded ends.
        const eng::Rect box = badge->GetComponent<eng::RectTransform>()->rect();
        EXPECT_GE(box.width, text->preferredWidth() + box.height * 0.5f)
            << "\"" << text->text << "\" is " << text->preferredWidth() << " px wide on a badge of "
            << box.width;
        // On the row between the leave button and the title, touching neither.
        const eng::Rect shown = rectOf("BonusCurrency");
        const eng::Rect leave = rectOf("RestartButton");
        const eng::Rect title = rectOf("TitleCard");
        EXPECT_GT(shown.x, leave.x + leave.width) << "the badge runs into the leave button";
        EXPECT_LT(shown.x + shown.width, title.x) << "the badge runs into the title";

        const eng::Bitmap shot = Capture(session, "hud-bonus-" + lang + ".png");
        int gold = 0, ink = 0, pixels = 0;
        test::ForEachPixelOf(shot, "BonusCurrency", [&](const eng::Color& c, int, int) {
            ++pixels;
            gold += c.r > 0.8f && c.g > 0.55f && c.b < 0.35f;
            ink += c.r < 0.3f && c.g < 0.3f && c.b < 0.4f;
        });
        EXPECT_GT(gold, pixels / 2) << "no gold backing";
        EXPECT_GT(ink, pixels / 40) << "no text on the badge";
    }
}

}  // namespace
