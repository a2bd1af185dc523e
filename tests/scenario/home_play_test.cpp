// The home page in the real game, headless, driven through the UI driver:
// the player's start (loading screen, home page with the next level built
// behind it, start, the race), the garage and tournament unlocks by finished
// levels, the guide videos before the second to fourth race, the car-trial
// end, the buttons that open their pages (or say they are coming), and Back
// on the home page.

#include <gtest/gtest.h>

#include <fstream>

#include "ads/ads.h"
#include "ads/desktop_publisher.h"
#include "ads/native_ad_manger.h"
#include "app/application_manager.h"
#include "app/publisher_services.h"
#include "engine/input/fake_input.h"
#include "opponents/fake_id.h"
#include "play_session.h"
#include "ui/framework/strings.h"
#include "ui/framework/ui_driver.h"
#include "ui/framework/ui_manager.h"
#include "ui/game_panel.h"
#include "ui/home_popups.h"
#include "ui/main_panel.h"
#include "ui/main_scene_ui.h"
#include "vehicle/fx_manager.h"

namespace {

using game::GameState;
using game::MainPanel;
using game::UiDriver;

class HomeScenario : public ::testing::Test {
  protected:
    void SetUp() override { Open(""); }
    /// The player's start; with `ads` (the publisher's ad mode) the run has
    /// the ad scheduler too.
    void Open(const std::string& ads) {
        session = std::make_unique<test::PlaySession>(game::LevelPlaySetup{});
        if (!ads.empty()) {
            std::ofstream(session->root() / "publisher.json") << R"({"ads": ")" + ads + R"("})";
            game::InstallAds();
            game::RegisterInitScene(game::BuildAdsOfFirstScene);
        }
        session->OpenFromFirstScene();
        ASSERT_TRUE(session->RunUntil(
            [&] { return UiDriver::CurrentPanel() == "MainPanel" && session->car(); }, 20.0))
            << "the player's start did not reach the home page with a level behind it";
        ASSERT_TRUE(Settle());
    }
    void TearDown() override {
        session.reset();
        game::ResetDesktopPublisher();
        game::PublisherServices::SetCurrent(nullptr);
        eng::Time::SetTimeScale(1.f);
    }
    game::AUIManager* ui() const { return game::AUIManager::Current(); }
    MainPanel* home() const { return ui()->GetPanel<MainPanel>(); }
    /// Until the page's timed sequence ended and clicks reach it.
    bool Settle(double seconds = 5.0) {
        return session->RunUntil(
            [&] { return !home()->showSequenceRunning() && home()->CanClick(); }, seconds);
    }
    /// The home page shown again, as after a result (the level stays).
    void ShowHomeAgain() {
        ui()->OpenPanel<game::GamePanel>();
        ui()->SetCurrentPanelAsRoot();
        game::MainSceneManager::Current()->ReturnHome(false);
        ASSERT_TRUE(
            session->RunUntil([&] { return UiDriver::CurrentPanel() == "MainPanel"; }, 3.0));
        // The screen fade swallows touches until it has cleared.
        ASSERT_TRUE(session->RunUntil(
            [&] {
                game::FXManager* fx = game::FXManager::Instance();
                return !fx || !fx->fadeTween().IsActive();
            },
            3.0));
    }
    void SetDone(int finished, bool garageUnlocked, bool tournamentUnlocked) {
        session->datas()->SetTotalLevelDoneCount(finished);
        session->datas()->SetGarageIsUnlocked(garageUnlocked);
        session->datas()->SetTournamentIsUnlocked(tournamentUnlocked);
    }
    void Press(const std::string& name) {
        ASSERT_TRUE(UiDriver::Press(name)) << name << " is not shown or cannot be pressed";
        session->Frames(3);
    }
    std::unique_ptr<test::PlaySession> session;
};

TEST_F(HomeScenario, TheStartGoesFromTheLoadingScreenToTheHomePageAndStartPlaysTheLevel) {
    // The loading screen's bar fills over five seconds before the home page.
    EXPECT_GT(eng::Time::timeAsDouble(), 5.0);
    EXPECT_EQ(session->gm()->gameState, GameState::InMenu);
    EXPECT_EQ(ui()->rootPanel(), home());
    EXPECT_EQ(UiDriver::CurrentPopup(), "");
    // The page shows its buttons, the banner's place and the player's plate on the car.
    for (const char* name : {"StartButton", "ShopButton", "HomeSettingsButton"})
        EXPECT_NE(UiDriver::Find(name), nullptr) << name;
    EXPECT_EQ(UiDriver::TextOf("GarageButtonLockText"), MainPanel::LockedText(3));
    EXPECT_EQ(MainPanel::LockedText(3), "第3关\n解锁");
    EXPECT_EQ(UiDriver::TextOf("TournamentButtonLockText"), "第8关\n解锁");
    EXPECT_FALSE(home()->garageButton()->isInteractable());
    EXPECT_FALSE(home()->tournamentButton()->isInteractable());
    ASSERT_NE(home()->nameplate(), nullptr);
    EXPECT_TRUE(home()->nameplate()->nameplateInit);
    EXPECT_EQ(home()->lastShowSequence(), MainPanel::ShowSequence::DelayCanClick);

    Press("StartButton");
    EXPECT_EQ(session->gm()->gameState, GameState::InGame);
    EXPECT_EQ(UiDriver::CurrentPanel(), "GamePanel");
    EXPECT_EQ(ui()->previousPanels().Count(), 0) << "the race HUD is the root while racing";
    EXPECT_FALSE(home()->guideShown());
}

TEST_F(HomeScenario, TheGarageUnlocksAfterTheSecondFinishedLevelAndThenOpensItsPage) {
    SetDone(2, false, false);
    ShowHomeAgain();
    EXPECT_EQ(home()->lastShowSequence(), MainPanel::ShowSequence::UnlockGarage);
    EXPECT_FALSE(home()->CanClick());
    EXPECT_FALSE(home()->garageBadgeShown()) << "the badge follows the state before the unlock";
    // Step 2 books the unlock at once; the button becomes usable at step 3 (0.7 s on).
    session->Frames(3);
    EXPECT_TRUE(session->datas()->garageIsUnlocked());
    EXPECT_FALSE(home()->garageButton()->isInteractable());
    ASSERT_TRUE(session->RunUntil([&] { return home()->garageButton()->isInteractable(); }, 1.0));
    ASSERT_TRUE(
        session->RunUntil([&] { return UiDriver::CurrentPopup() == "UnlockGaragePopup"; }, 1.0));
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(session->datas()->tournamentIsUnlocked());

    // OK plays the closing animation, then the garage opens (or, in a build
    // without it, the dialog that says it is coming).
    Press("UnlockGaragePopupOkButton");
    ASSERT_TRUE(
        session->RunUntil([&] { return UiDriver::CurrentPopup() != "UnlockGaragePopup"; }, 2.0));
    if (ui()->FindPanel(MainPanel::kGaragePanel))
        EXPECT_EQ(UiDriver::CurrentPanel(), MainPanel::kGaragePanel);
    else
        EXPECT_EQ(UiDriver::CurrentPopup(), "InformationPopup");
}

TEST_F(HomeScenario, WhenBothUnlocksAreDueOnlyTheGarageRunsAndTheTournamentFollowsNextTime) {
    SetDone(7, false, false);
    ShowHomeAgain();
    EXPECT_EQ(home()->lastShowSequence(), MainPanel::ShowSequence::UnlockGarage);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(session->datas()->garageIsUnlocked());
    EXPECT_FALSE(session->datas()->tournamentIsUnlocked());

    ui()->CloseActivePopup(true);
    ShowHomeAgain();
    EXPECT_EQ(home()->lastShowSequence(), MainPanel::ShowSequence::UnlockTournament);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(session->datas()->tournamentIsUnlocked());
    EXPECT_TRUE(home()->tournamentButton()->isInteractable());
    EXPECT_EQ(UiDriver::CurrentPopup(), "UnlockTournamentPopup");

    // Nothing is due any more.
    ui()->CloseActivePopup(true);
    ShowHomeAgain();
    EXPECT_EQ(home()->lastShowSequence(), MainPanel::ShowSequence::DelayCanClick);
}

TEST_F(HomeScenario, StartShowsTheGuideVideoOnTheSecondToFourthLevelAndOtherwiseRacesAtOnce) {
    struct Case {
        int finished;
        int guide;  // -1: none
    };
    for (const Case c :
         {Case{0, -1}, Case{1, -1}, Case{2, 0}, Case{3, 1}, Case{4, 2}, Case{5, -1}}) {
        SCOPED_TRACE("finished levels " + std::to_string(c.finished));
        SetDone(c.finished, true, true);
        ShowHomeAgain();
        ASSERT_TRUE(Settle());
        Press("StartButton");
        if (c.guide >= 0) {
            EXPECT_TRUE(home()->guideShown());
            EXPECT_EQ(home()->guideIndex(), c.guide);
            EXPECT_EQ(UiDriver::TextOf("GuideText"), MainPanel::GuideCaption(c.guide));
            EXPECT_EQ(session->gm()->gameState, GameState::InMenu);
            EXPECT_EQ(UiDriver::Find("StartButton"), nullptr) << "start is hidden under the guide";
            Press("GuidePlayButton");
            EXPECT_FALSE(home()->guideShown());
        }
        // No trial offer without its video (none in this run), so the race starts.
        EXPECT_EQ(session->gm()->gameState, GameState::InGame);
        EXPECT_EQ(UiDriver::CurrentPanel(), "GamePanel");
        session->gm()->gameState = GameState::InMenu;  // back on the home page's level
    }
    EXPECT_EQ(MainPanel::GuideCaption(0), "翻车时<color=#E45939>持续点按</color>，可调整车身");
    EXPECT_EQ(MainPanel::GuideCaption(1), "<color=#E45939>轻按缓行</color>可以更好的爬坡");
    EXPECT_EQ(MainPanel::GuideCaption(2), "遇到障碍,<color=#E45939>轻按</color>缓行！");
    EXPECT_EQ(MainPanel::GuideCaption(3), "");
}

TEST_F(HomeScenario, AfterTheFourthLevelStartOffersTheCarTrialOnlyWhenItsVideoIsReady) {
    for (const std::string ads : {"ready", "none"}) {
        SCOPED_TRACE("ads " + ads);
        TearDown();
        Open(ads);
        ASSERT_TRUE(game::NativeAdManger::HasInstance());
        const bool ready = game::NativeAdManger::Instance()->IsAdReady(MainPanel::kTrialPlacement);
        EXPECT_EQ(ready, ads == "ready");
        SetDone(5, true, true);
        ShowHomeAgain();
        ASSERT_TRUE(Settle());
        Press("StartButton");
        if (ready && ui()->FindPanel(MainPanel::kTryPanel)) {
            EXPECT_EQ(UiDriver::CurrentPanel(), MainPanel::kTryPanel);
            EXPECT_EQ(session->gm()->gameState, GameState::InMenu);
        } else {
            // No offer (or no trial page in this build): the race starts.
            EXPECT_EQ(UiDriver::CurrentPanel(), "GamePanel");
            EXPECT_EQ(session->gm()->gameState, GameState::InGame);
        }
    }
}

TEST_F(HomeScenario, ComingBackFromACarTrialEndsTheTrialOnce) {
    int ended = 0;
    eng::ScopedConnection counter = game::GameDatas::onApplyCarUpgrades.Add(
        [&](const game::UnlockableContentPtr&) { ++ended; });
    game::ApplicationManager::SetTryModel(true);
    ShowHomeAgain();
    EXPECT_FALSE(game::ApplicationManager::tryModel());
    EXPECT_EQ(ended, 1);
    ShowHomeAgain();
    EXPECT_EQ(ended, 1);
}

TEST_F(HomeScenario, EachPageButtonOpensItsScreenOrSaysItIsComing) {
    SetDone(9, true, true);
    ShowHomeAgain();
    ASSERT_TRUE(Settle());
    const struct {
        const char* button;
        const char* screen;
    } cases[] = {{"ShopButton", MainPanel::kShopPanel},
                 {"GarageButton", MainPanel::kGaragePanel},
                 {"TournamentButton", MainPanel::kTournamentPanel},
                 {"HomeSettingsButton", MainPanel::kSettingsPopup}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        Press(c.button);
        if (ui()->FindPanel(c.screen)) {
            EXPECT_EQ(UiDriver::CurrentPanel(), c.screen);
        } else if (ui()->FindPopup(c.screen)) {
            EXPECT_EQ(UiDriver::CurrentPopup(), c.screen);
        } else {
            EXPECT_EQ(UiDriver::CurrentPopup(), "InformationPopup");
            EXPECT_EQ(UiDriver::TextOf("InformationMessage"),
                      game::Strings::Get("home.coming_soon"));
            Press("InformationOkButton");
            EXPECT_EQ(UiDriver::CurrentPopup(), "");
        }
        ui()->CloseActivePopup(true);
        if (UiDriver::CurrentPanel() != "MainPanel") ui()->Back(true);
        ASSERT_EQ(UiDriver::CurrentPanel(), "MainPanel");
        ASSERT_TRUE(Settle());
    }
}

TEST_F(HomeScenario, TheShopBadgeShowsWhenTheCoinsBuyAnItem) {
    EXPECT_FALSE(home()->shopBadgeShown());
    session->datas()->SetSoftCurrency(1000000);
    ShowHomeAgain();
    EXPECT_TRUE(home()->shopBadgeShown());
    EXPECT_FALSE(home()->garageBadgeShown()) << "a locked garage shows no badge";
}

TEST_F(HomeScenario, BackOnTheHomePageOpensTheLeaveDialog) {
    eng::FakeInput::PressBack();
    session->Frames(2);
    EXPECT_EQ(UiDriver::CurrentPopup(), "LeaveGamePopup");
    Press("LeaveDeclineButton");
    EXPECT_EQ(UiDriver::CurrentPopup(), "");
    EXPECT_EQ(UiDriver::CurrentPanel(), "MainPanel");
    eng::FakeInput::PressBack();
    session->Frames(2);
    Press("LeaveAcceptButton");
    EXPECT_TRUE(session->runtime().engine().quitRequested());
}

}  // namespace
