// The tournament screens in real frames: the world map page with its title,
// conquest counter, drawn opponent and play button, then the page before the
// race with its title and start button.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/render/bitmap.h"
#include "engine/render/renderer.h"
#include "engine/widgets/rect_transform.h"
#include "play_session.h"
#include "screen_pixels.h"
#include "ui/framework/ui_driver.h"
#include "ui/framework/ui_manager.h"
#include "ui/tournament_panel.h"

namespace {

// Pixel tallies for one object's area. The four colour classes don't overlap, so a pixel lands in
// at most one of them, and a pixel of another colour counts only in pixels.
struct Region {
    int pixels = 0;
    int white = 0;
    int green = 0;  // the go colour and free territories
    int gold = 0;
    int sea = 0;
};

// Each colour test yields a bool that is added as 0 or 1. If no pixel is visited, every count
// stays zero and the checks below fail, since 0 is not greater than 0.
Region Inspect(const eng::Bitmap& shot, const char* objectName) {
    Region out;
    test::ForEachPixelOf(shot, objectName, [&](const eng::Color& c, int, int) {
        ++out.pixels;
        out.white += c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
        out.green += c.g > 0.6f && c.r < 0.65f && c.b < 0.5f;
        out.gold += c.r > 0.8f && c.g > 0.55f && c.g < 0.9f && c.b < 0.35f;
        out.sea += c.b > 0.55f && c.r < 0.3f && c.g > 0.25f && c.g < 0.5f;
    });
    return out;
}

TEST(TournamentWindow, TheMapPageAndTheStartPageShowTheirTitlesAndButtons) {
    test::PlaySession session({false, "", ""}, true);
    ASSERT_NE(eng::Renderer::TryGet(), nullptr)
        << "no renderer: the offscreen driver opened no window";
    session.OpenFromFirstScene();
    ASSERT_TRUE(session.WaitForLevel(20.0));
    game::AUIManager* ui = game::AUIManager::Current();
    ASSERT_NE(ui, nullptr);
    ui->OpenPanel<game::TournamentPanel>();
    session.Frames(90);  // the statuses, the fades and the zoom settle
    // All map checks read this one picture, so it has to be taken before the play button leads
    // away from the page.
    const eng::Bitmap map = test::CaptureFrame(session, "tournament_map.png");
    EXPECT_EQ(game::UiDriver::CurrentPanel(), "TournamentPanel");

    const Region title = Inspect(map, "TournamentTitle");
    // Limits are shares of the object's own area in integer division: with 3000 pixels, more than
    // 100 must be white.
    EXPECT_GT(title.white, title.pixels / 30) << "no title text";
    const Region counter = Inspect(map, "CupCounter");
    EXPECT_GT(counter.white, counter.pixels / 40) << "no conquest figure";
    const Region area = Inspect(map, "WorldMapArea");
    EXPECT_GT(area.sea, area.pixels / 10) << "no sea around the land";
    // Free land needs only a sliver of the map: of 40000 pixels, more than 100 green ones, against
    // more than 4000 of sea.
    EXPECT_GT(area.green, area.pixels / 400) << "no free territory on the map";
    const Region play = Inspect(map, "TournamentPlayButton");
    EXPECT_GT(play.green, play.pixels / 3) << "no play button";
    EXPECT_GT(play.white, play.pixels / 40) << "no text on the play button";
    const Region reward = Inspect(map, "RewardCoins");
    EXPECT_GT(reward.gold, reward.pixels / 20) << "no coin reward shown";

    ASSERT_TRUE(game::UiDriver::Press("TournamentPlayButton"));
    // The press does not have to change the panel at once, so frames run until the start panel is
    // current, for at most 5 seconds.
    ASSERT_TRUE(session.RunUntil(
        [] { return game::UiDriver::CurrentPanel() == "TournamentStartPanel"; }, 5.0));
    ASSERT_TRUE(session.WaitForLevel(20.0));
    session.Frames(60);
    const eng::Bitmap start = test::CaptureFrame(session, "tournament_start.png");
    const Region startTitle = Inspect(start, "TournamentStartTitle");
    EXPECT_GT(startTitle.gold, startTitle.pixels / 30) << "no title on the start page";
    const Region startButton = Inspect(start, "TournamentStartButton");
    EXPECT_GT(startButton.green, startButton.pixels / 3) << "no start button";
}

}  // namespace
