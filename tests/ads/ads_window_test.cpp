// A sponsor card in a real frame through SDL's offscreen video driver: over
// the running level the card shows its green header with the white title,
// the white card, the gold countdown and the dark backdrop. The bottom
// banner leaves every button of the home page and the tournament map clear.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ads/ads.h"
#include "app/application_manager.h"
#include "app/game_datas.h"
#include "engine/core/game_object.h"
#include "engine/render/bitmap.h"
#include "engine/render/renderer.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/rect_transform.h"
#include "play_session.h"
#include "screen_pixels.h"
#include "ui/framework/push_button.h"
#include "ui/framework/ui_driver.h"
#include "ui/framework/ui_manager.h"
#include "ui/garage_panel.h"
#include "ui/main_panel.h"
#include "ui/shop_panel.h"
#include "ui/tournament_panel.h"

namespace {

// The largest gap among red, green and blue; alpha is ignored. White against (0.95, 1, 0.9) gives
// 0.1, which is outside Share's default tolerance of 0.08.
float Difference(eng::Color a, eng::Color b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// Fraction of the pixels in rows [top, bottom) of `shot` close to `color`.
float Share(const eng::Bitmap& shot, eng::Color color, int top = 0, int bottom = -1,
            float tolerance = 0.08f) {
    // A negative `bottom` stands for the full height, so the default arguments measure the whole
    // picture.
    if (bottom < 0) bottom = shot.height;
    int near = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (Difference(shot.GetPixel(x, y), color) < tolerance) ++near;
    // The band's pixel count is the divisor, so `bottom` must be greater than `top`.
    return static_cast<float>(near) / static_cast<float>(shot.width * (bottom - top));
}

// The next frame as a picture; CRESTLINE_KEEP_FRAMES=<folder> keeps it for a look.
eng::Bitmap Capture(test::PlaySession& session, const std::string& name) {
    return test::CaptureFrame(session, name);
}

// Starts each test inside a running race with the ads installed, so cards and dialogs are pictured
// over a live level.
class AdsWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        session =
            std::make_unique<test::PlaySession>(game::LevelPlaySetup{true, "smart", ""}, true);
        ASSERT_NE(eng::Renderer::TryGet(), nullptr)
            << "no renderer: the offscreen video driver did not open a window";
        // The publisher and the first scene's ad builder have to be in place before that scene
        // opens, because the scene creates the ad manager the tests call.
        game::InstallAds();
        game::RegisterInitScene(game::BuildAdsOfFirstScene);
        session->OpenFromFirstScene();
        ASSERT_TRUE(session->WaitForLevel(20.0));
        ASSERT_TRUE(session->RunUntil(
            [&] { return session->gm()->gameState == game::GameState::InGame; }, 1.0));
    }
    void TearDown() override {
        // The session goes first, while the publisher it uses is still installed; the globals are
        // then cleared for the next test.
        session.reset();
        game::ResetDesktopPublisher();
        game::PublisherServices::SetCurrent(nullptr);
    }
    std::unique_ptr<test::PlaySession> session;
};

TEST_F(AdsWindow, TheSponsorCardShowsItsTitleCountdownAndTip) {
    game::NativeAdManger::Instance()->OpenAd("level_win_kvtr", [] {});
    session->Frames(30);
    const eng::Bitmap shot = Capture(*session, "sponsor_card.png");

    // Where the header band lies: the card is centred 20 reference px low.
    const float scale = eng::Canvas::ComputeScaleFactor({float(shot.width), float(shot.height)},
                                                        {1080.f, 1920.f}, 0.5f);
    // Rows count downwards, so 20 px low is added. For a 540 x 960 shot the scale is 0.5: the
    // centre is 480 + 10 = 490, the header's top 490 - 295 + 4 = 199 and its bottom 199 + 100 - 8
    // = 291. The 4 and the 8 keep the band 4 px inside the header at both edges.
    const int centre = shot.height / 2 + static_cast<int>(20.f * scale);
    const int headerTop = centre - static_cast<int>(590.f * scale) + 4;
    const int headerBottom = headerTop + static_cast<int>(200.f * scale) - 8;

    EXPECT_GT(Share(shot, eng::Color::FromHex(0x0D1B2A), 0, -1, 0.12f), 0.15f)
        << "no dark backdrop";
    EXPECT_GT(Share(shot, eng::Color::White(), 0, -1, 0.04f), 0.15f) << "no white card";
    EXPECT_GT(Share(shot, eng::Color::FromHex(0x2BB673), headerTop, headerBottom), 0.4f)
        << "no green header";
    // White is bounded on both sides: above 1 % shows that letters are drawn, and below 30 % rules
    // out a band that lies mostly on the white card instead of the header.
    const float title = Share(shot, eng::Color::White(), headerTop, headerBottom, 0.2f);
    EXPECT_GT(title, 0.01f) << "no title text in the header";
    EXPECT_LT(title, 0.3f);
    EXPECT_GT(Share(shot, eng::Color::FromHex(0xFFC53A)), 0.002f)
        << "no gold countdown or progress";
    EXPECT_GT(Share(shot, eng::Color::FromHex(0x243447), 0, -1, 0.15f), 0.002f) << "no tip text";
}

TEST_F(AdsWindow, TheBackKeyAtTheRootShowsTheExitDialogOverThePausedGame) {
    // Calls the handler directly, since the race HUD refuses a Back key press and the dialog would
    // not open.
    game::NativeAdManger::Instance()->OnBackKey();
    session->Frames(2);
    const eng::Bitmap shot = Capture(*session, "exit_dialog.png");
    EXPECT_GT(Share(shot, eng::Color::FromHex(0xE8453C)), 0.02f) << "no red title band";
    EXPECT_GT(Share(shot, eng::Color::FromHex(0x2BB673)), 0.01f) << "no green play-on button";
    EXPECT_GT(Share(shot, eng::Color::White(), 0, -1, 0.04f), 0.1f) << "no white dialog";
}

TEST_F(AdsWindow, ThePrivacyPolicyShowsItsTitleAndText) {
    Qd::PayManager::Instance().OpenPrivacyPolicy();
    session->Frames(2);
    const eng::Bitmap shot = Capture(*session, "privacy_policy.png");
    EXPECT_GT(Share(shot, eng::Color::FromHex(0x2E86DE)), 0.02f) << "no blue title band";
    EXPECT_GT(Share(shot, eng::Color::FromHex(0x243447), 0, -1, 0.15f), 0.005f) << "no text";
    EXPECT_GT(Share(shot, eng::Color::White(), 0, -1, 0.04f), 0.2f) << "no white page";
}

/// Every button shown on the page `panel` whose screen rect meets `banner`.
std::vector<std::string> ButtonsOver(const std::string& panel, const eng::Rect& banner) {
    std::vector<std::string> out;
    eng::GameObject* page = game::UiDriver::Find(panel);
    // A missing page returns the same empty list as a page clear of the banner, so the failure has
    // to be recorded here.
    EXPECT_NE(page, nullptr) << panel << " is not shown";
    if (!page) return out;
    for (game::PushButton* b : page->GetComponentsInChildren<game::PushButton>()) {
        // Checks the parents too, so a button inside a hidden group is not reported.
        if (!b->gameObject()->activeInHierarchy()) continue;
        const eng::Rect r = b->GetComponent<eng::RectTransform>()->ScreenRect();
        // Two rects meet when they overlap on both axes. The comparisons are strict, so touching
        // edges do not count: a button starting at y = 100 is clear of a banner that spans 0 to
        // 100.
        if (r.x < banner.x + banner.width && banner.x < r.x + r.width &&
            r.y < banner.y + banner.height && banner.y < r.y + r.height)
            out.push_back(b->gameObject()->name);
    }
    return out;
}

TEST(BannerWindow, NoButtonOfTheHomePageTheTournamentMapTheGarageOrTheShopLiesUnderTheBanner) {
    // Does its own set-up, because the AdsWindow fixture waits for a race to start and this test
    // needs the home page to stay open.
    auto session = std::make_unique<test::PlaySession>(game::LevelPlaySetup{false, "", ""}, true);
    ASSERT_NE(eng::Renderer::TryGet(), nullptr)
        << "no renderer: the offscreen video driver did not open a window";
    game::InstallAds();
    game::RegisterInitScene(game::BuildAdsOfFirstScene);
    session->OpenFromFirstScene();
    ASSERT_TRUE(session->WaitForLevel(20.0));
    session->Frames(30);  // the home page opened the banner
    eng::GameObject* banner = game::UiDriver::Find("Banner");
    ASSERT_NE(banner, nullptr) << "the banner is not shown";
    // Measured once and used for the later pages as well, so the checks rely on the banner keeping
    // its place.
    const eng::Rect area = banner->GetComponent<eng::RectTransform>()->ScreenRect();
    const eng::Bitmap home = Capture(*session, "banner_home.png");
    int cream = 0, pixels = 0;
    test::ForEachPixelOf(home, "Banner", [&](const eng::Color& c, int, int) {
        ++pixels;
        // Adds 1 for each pixel near the banner's cream.
        cream += Difference(c, eng::Color::FromHex(0xFFF6DD)) < 0.1f;
    });
    // More than a third must be cream, which leaves room for whatever else the banner draws. With
    // no pixels at all the test reads 0 > 0 and fails as well.
    EXPECT_GT(cream, pixels / 3) << "the banner is not drawn where it stands";
    EXPECT_EQ(ButtonsOver("MainPanel", area), std::vector<std::string>{});

    // The map with a drawn rival (play and reroll), then in the cooldown (skip).
    game::GameDatas* datas = session->datas();
    datas->SetTournamentIsUnlocked(true);
    game::AUIManager* ui = game::AUIManager::Current();
    ui->OpenPanel<game::TournamentPanel>();
    session->Frames(90);
    // Proves that the map is in the state with the reroll button; otherwise an empty list would
    // say nothing about that button.
    EXPECT_TRUE(game::UiDriver::Find("TournamentRerollButton")) << "no reroll button shown";
    EXPECT_EQ(ButtonsOver("TournamentPanel", area), std::vector<std::string>{});
    Capture(*session, "banner_tournament.png");

    datas->SetLastRndOpponentNationIndex(-1);
    // Ends the cooldown 3600 past the present time, so it is still running when the map is looked
    // at and the skip button has a reason to show.
    datas->SetTournamentCooldownRemainingTime(game::ApplicationManager::utcTime() + 3600);
    // Goes by way of the home page so that the map is opened anew after the data changed.
    ui->OpenPanel<game::MainPanel>();
    session->Frames(10);
    ui->OpenPanel<game::TournamentPanel>();
    session->Frames(90);
    EXPECT_TRUE(game::UiDriver::Find("TournamentSkipCooldownButton")) << "no skip button shown";
    EXPECT_EQ(ButtonsOver("TournamentPanel", area), std::vector<std::string>{});
    Capture(*session, "banner_cooldown.png");

    // The car pages and the shop keep their buttons over the banner's band too.
    datas->SetGarageIsUnlocked(true);
    // The garage is unlocked first, then opened and given 90 frames before its button rects are
    // read, as with the map.
    ui->OpenPanel<game::GaragePanel>();
    session->Frames(90);
    EXPECT_EQ(ButtonsOver("GaragePanel", area), std::vector<std::string>{});
    Capture(*session, "banner_garage.png");
    ui->OpenPanel<game::ShopPanel>();
    session->Frames(90);
    EXPECT_EQ(ButtonsOver("ShopPanel", area), std::vector<std::string>{});
    Capture(*session, "banner_shop.png");

    // Without the fixture's TearDown the test clears up itself, in the same order: the session
    // first, then the publisher.
    session.reset();
    game::ResetDesktopPublisher();
    game::PublisherServices::SetCurrent(nullptr);
}

}  // namespace
