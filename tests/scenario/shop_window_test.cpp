// The shop in real frames (SDL's offscreen driver and Mesa), opened from the
// home page's button: every tab shows the shop's title, the car preview with
// the player's car in its paint, the tabs, the item grid of that tab's own
// icons and the random unlock button.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/input/fake_input.h"
#include "engine/render/bitmap.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/widgets/rect_transform.h"
#include "play_session.h"
#include "screen_pixels.h"
#include "ui/framework/ui_driver.h"
#include "ui/framework/ui_manager.h"
#include "ui/mission_rewards.h"
#include "ui/shop_panel.h"
#include "vehicle/trail_effect.h"

namespace {

// Drives the shop through scripted button presses and judges it by the pixels of captured frames.
// Inspect reduces the area of one named object to colour counts, a set of coarse tones and a
// sampled signature, and the tests compare these with shares of that area. The first test visits
// the four tabs in one session, then equips a trail and races with it; the second looks for a
// mission item and taps it. Both wait for the home page and a car before they open the shop, since
// each step builds on the screen the last one left.
struct Region {
    int pixels = 0;
    int white = 0;
    int green = 0;  // the random unlock button
    int red = 0;    // the first body paint
    std::set<int> tones;
    std::vector<uint8_t> signature;  // coarse picture, to tell two grids apart
};

// Tallies one object's pixels in a single pass. The white, green and red ranges don't overlap, so
// a pixel adds to at most one of them, and many add to none.
Region Inspect(const eng::Bitmap& shot, const char* objectName) {
    Region out;
    test::ForEachPixelOf(shot, objectName, [&](const eng::Color& c, int x, int y) {
        ++out.pixels;
        out.white += c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
        out.green += c.g > 0.6f && c.r < 0.45f && c.b < 0.5f;
        out.red += c.r > 0.6f && c.g < 0.3f && c.b < 0.35f;
        // Each channel is cut to 0..15 and packed into its own four bits, so near-equal shades
        // merge: (1.0, 0.5, 0.0) gives 15*256 + 7*16 + 0 = 3952. The size of the set then tells a
        // detailed picture from a flat fill.
        out.tones.insert(static_cast<int>(c.r * 15) * 256 + static_cast<int>(c.g * 15) * 16 +
                         static_cast<int>(c.b * 15));
        // Samples one pixel in 64 and keeps red alone, so grids that differ just in green or blue
        // would compare equal.
        if (x % 8 == 0 && y % 8 == 0) out.signature.push_back(static_cast<uint8_t>(c.r * 255));
    });
    return out;
}

TEST(ShopWindow, EachTabShowsTheTitleThePreviewTheTabsTheItemsAndTheRandomUnlock) {
    test::PlaySession session({}, true);
    ASSERT_NE(eng::Renderer::TryGet(), nullptr)
        << "no renderer: the offscreen driver opened no window";
    session.OpenFromFirstScene();
    ASSERT_TRUE(session.RunUntil(
        [&] { return game::UiDriver::CurrentPanel() == "MainPanel" && session.car(); }, 20.0));
    session.datas()->SetSoftCurrency(3000);
    session.Frames(120);
    // The press is itself the condition: it is tried again until the button accepts it, then the
    // wait ends.
    ASSERT_TRUE(session.RunUntil([&] { return game::UiDriver::Press("ShopButton"); }, 5.0));
    ASSERT_TRUE(
        session.RunUntil([&] { return game::UiDriver::CurrentPanel() == "ShopPanel"; }, 3.0));
    session.Frames(60);  // the slides and the preview's fade

    const char* tabs[] = {"ShopTabBody", "ShopTabWheel", "ShopTabFlag", "ShopTabFx"};
    std::vector<std::vector<uint8_t>> grids;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(tabs[i]);
        // The first tab is not pressed, which also checks that the shop opens on the body page.
        if (i > 0) {
            ASSERT_TRUE(game::UiDriver::Press(tabs[i]));
            session.Frames(20);
        }
        const eng::Bitmap shot =
            test::CaptureFrame(session, std::string("shop-") + tabs[i] + ".png");
        const Region title = Inspect(shot, "ShopTitle");
        // The limits scale with the area: 4000 pixels need more than 100 white ones. The strict
        // comparison also fails an area without pixels, as 0 > 0 is false.
        EXPECT_GT(title.white, title.pixels / 40) << "no title text";
        const Region preview = Inspect(shot, "CarPreviewFrame");
        EXPECT_GT(preview.tones.size(), 40u) << "no car model in the preview";
        // Holds while the session's car wears the first body paint; nothing before this equips
        // another.
        EXPECT_GT(preview.red, preview.pixels / 200) << "the car's red paint is not in the preview";
        const Region tabRow = Inspect(shot, "ShopTabs");
        EXPECT_GT(tabRow.white, tabRow.pixels / 60) << "no tab labels";
        const Region grid = Inspect(shot, "ShopGrid");
        EXPECT_GT(grid.tones.size(), 60u) << "no item icons";
        grids.push_back(grid.signature);
        // Must keep the order of tabs, because i picks from both.
        const char* kinds[] = {"Body", "Wheel", "Flag", "FX"};
        const std::string randomName = std::string("Shop_UnlockRndBtn - ") + kinds[i];
        const Region random = Inspect(shot, randomName.c_str());
        EXPECT_GT(random.green, random.pixels / 4) << "no random unlock button";
        EXPECT_GT(random.white, random.pixels / 60) << "no price on it";
    }
    // Compares each pair once, six for four tabs. A failed ASSERT in the loop above leaves the
    // test, so all four signatures exist here.
    for (size_t a = 0; a < grids.size(); ++a)
        for (size_t b = a + 1; b < grids.size(); ++b)
            EXPECT_NE(grids[a], grids[b]) << tabs[a] << " and " << tabs[b] << " show the same grid";

    // A trail bought and equipped is thrown from the back wheel in the race.
    game::GameDatas& datas = *session.datas();
    // Unlocks through the data rather than the shop's price button; the press that follows on the
    // FX page, left open by the loop, is what has to end with trail 1 selected.
    ASSERT_TRUE(datas.UnlockContent(game::UnlockableContentType::FX, 1));
    ASSERT_TRUE(game::UiDriver::Press("Shop_FxSkin1Btn"));
    session.Frames(5);
    ASSERT_EQ(datas.selectedFx(), 1);
    ASSERT_TRUE(game::UiDriver::Press("ShopBackButton"));
    ASSERT_TRUE(
        session.RunUntil([&] { return game::UiDriver::CurrentPanel() == "MainPanel"; }, 3.0));
    session.Frames(60);
    ASSERT_TRUE(session.RunUntil([&] { return game::UiDriver::Press("StartButton"); }, 5.0));
    ASSERT_TRUE(
        session.RunUntil([&] { return session.gm()->gameState == game::GameState::InGame; }, 10.0));
    // The touch stays down through the 150 frames and the capture. The particles are counted right
    // after its release, with no frames run between.
    eng::FakeInput::TouchBegin(0, {270.f, 700.f});
    session.Frames(150);
    const game::TrailEffect* trail = session.car()->GetComponent<game::TrailEffect>();
    ASSERT_NE(trail, nullptr);
    ASSERT_NE(trail->effect(), nullptr);
    test::CaptureFrame(session, "shop-trail.png");
    eng::FakeInput::TouchEnd(0);
    EXPECT_GT(trail->effect()->GetComponent<eng::ParticleSystem>()->particleCount(), 5)
        << "no sparks behind the car";
}

// A mission paint on its page: the mission badge and the player's progress
// on its button; a tap tells the goal with the progress and unlocks nothing.
TEST(ShopWindow, AMissionItemShowsItsProgressAndATapTellsItsGoal) {
    test::PlaySession session({}, true);
    session.OpenFromFirstScene();
    ASSERT_TRUE(session.RunUntil(
        [&] { return game::UiDriver::CurrentPanel() == "MainPanel" && session.car(); }, 20.0));
    // One defeated nation, whose index is 2, makes the expected progress 1, not 2. It is set
    // before the shop opens.
    session.datas()->SetNationsDefeated({2});
    session.Frames(120);
    ASSERT_TRUE(session.RunUntil([&] { return game::UiDriver::Press("ShopButton"); }, 5.0));
    ASSERT_TRUE(
        session.RunUntil([&] { return game::UiDriver::CurrentPanel() == "ShopPanel"; }, 3.0));
    session.Frames(60);
    game::ShopPanel* shop = game::AUIManager::Current()->GetPanel<game::ShopPanel>();
    const game::SkinBtn* mission = nullptr;
    // Turns at most four pages and stops at the first with a mission item. The inner loop has no
    // break, so the last such button on that page is taken. The pointer is borrowed from the
    // panel's own buttons and is still read after the tap.
    for (int page = 0; page < 4 && !mission; ++page) {
        for (const auto& b : shop->skinBtns())
            if (b && b->claimType() == game::ClaimType::Mission) mission = b.get();
        if (!mission) {
            ASSERT_TRUE(game::UiDriver::Press("ShopRightArrow"));
            session.Frames(20);
        }
    }
    ASSERT_NE(mission, nullptr) << "no mission paint on the body pages";
    // Guards the dereference in the next statement, which takes the goal from the content: a count
    // of 3 would give "1/3".
    ASSERT_TRUE(mission->content()->mission);
    const std::string progress = "1/" + std::to_string(mission->content()->mission->count);
    EXPECT_EQ(mission->missionProgressText(), progress);
    EXPECT_TRUE(mission->missionContainer()->activeSelf());
    const std::string name = mission->gameObject()->name;
    const eng::Bitmap shot = test::CaptureFrame(session, "shop-mission.png");
    // A flat fill has a single tone, so more than three means something is drawn over the
    // background.
    EXPECT_GT(Inspect(shot, (name + "MissionProgress").c_str()).tones.size(), 3u)
        << "no progress drawn";
    // What a tap tells the player: the goal with the progress.
    const std::string notice = game::MissionProgressText(*mission->content());
    // Looks just for the progress inside the notice, leaving the wording around it free to change.
    EXPECT_NE(notice.find(progress), std::string::npos) << notice;
    ASSERT_TRUE(game::UiDriver::Press(name));
    session.Frames(5);
    EXPECT_FALSE(session.datas()->IsContentUnlocked(mission->content()));
}

}  // namespace
