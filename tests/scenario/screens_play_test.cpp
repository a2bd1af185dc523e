// The screens around real levels, headless, driven through the UI driver:
// a level played by the smart bot inside the race HUD (coins, the car's
// progress, the win popup and going on from it), the tutorial hint of the
// first level, leaving a level from the HUD, and the back key.

#include <gtest/gtest.h>

#include "engine/input/fake_input.h"
#include "engine/widgets/image.h"
#include "play_session.h"
#include "ui/framework/ui_driver.h"
#include "ui/framework/ui_manager.h"
#include "ui/game_panel.h"
#include "vehicle/fx_manager.h"

namespace {

using game::GameState;
using game::UiDriver;

class ScreensScenario : public ::testing::Test {
  protected:
    void Open(game::LevelPlaySetup setup) {
        session = std::make_unique<test::PlaySession>(setup);
        session->OpenFromFirstScene();
        ASSERT_TRUE(session->WaitForLevel(20.0))
            << "the main scene never loaded a level with a car";
    }
    bool RunUntilInGame(double seconds = 2.0) {
        return session->RunUntil([&] { return session->gm()->gameState == GameState::InGame; },
                                 seconds);
    }
    game::GamePanel* hud() const {
        game::AUIManager* ui = game::AUIManager::Current();
        return ui ? ui->GetPanel<game::GamePanel>() : nullptr;
    }
    /// Presses a button by name and lets the click arrive.
    void Press(const char* name) {
        ASSERT_TRUE(UiDriver::Press(name)) << name << " is not shown or cannot be pressed";
        session->Frames(3);
    }
    std::unique_ptr<test::PlaySession> session;
};

TEST_F(ScreensScenario, ALevelPlayedByTheBotRunsInsideTheHudAndEndsInTheWinPopup) {
    Open({true, "smart", ""});
    ASSERT_TRUE(RunUntilInGame());
    EXPECT_EQ(UiDriver::CurrentPanel(), "GamePanel");
    EXPECT_EQ(UiDriver::CurrentPopup(), "");
    game::GamePanel* panel = hud();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->title(), "第 1 关");
    EXPECT_EQ(panel->checkpointMarkers(),
              static_cast<int>(session->level()->checkpointList.size()));

    // While it runs: the coin figure is the level's purse and the car icon
    // only moves forward, from the bar's start to near the flag.
    const float startX = panel->carIconPosition().x;
    float lastX = startX;
    int coinMismatches = 0;
    ASSERT_TRUE(session->RunUntil(
        [&] {
            if (session->gm()->gameState == GameState::EndGame) return true;
            const float x = panel->carIconPosition().x;
            EXPECT_GE(x, lastX - 0.01f) << "the car icon went backwards";
            lastX = x;
            if (panel->coinFigure() != std::to_string(session->level()->currencyCount()))
                ++coinMismatches;
            return false;
        },
        60.0))
        << "the bot did not finish the level";
    EXPECT_EQ(coinMismatches, 0);
    EXPECT_GT(session->level()->currencyCount(), 0)
        << "the bot picked up no coins: the check saw nothing";
    EXPECT_GT(lastX, startX + 500.f) << "the car icon did not travel along the bar";

    session->Frames(2);
    EXPECT_EQ(UiDriver::CurrentPopup(), "WinPopup");
    EXPECT_TRUE(panel->levelIsFinished());
    const int purse = session->level()->currencyCount();
    EXPECT_EQ(UiDriver::TextOf("WinPurseText"), std::to_string(purse));

    // Collecting pays the purse once and plays the next level in the HUD.
    const uint64_t before = session->datas()->softCurrency();
    ASSERT_TRUE(test::PressWhenShown(*session, "NormalCollectBtn", 8.0));
    EXPECT_EQ(session->datas()->softCurrency(), before + static_cast<uint64_t>(purse));
    // A second press lands on the click blocker of the collect under way.
    UiDriver::Press("NormalCollectBtn");
    session->Frames(3);
    EXPECT_EQ(session->datas()->softCurrency(), before + static_cast<uint64_t>(purse));
    ASSERT_TRUE(session->RunUntil(
        [&] {
            return session->gm()->CurrentLevelIndex() == 1 &&
                   session->gm()->gameState == GameState::InGame;
        },
        20.0));
    EXPECT_EQ(UiDriver::CurrentPanel(), "GamePanel");
    EXPECT_EQ(panel->title(), "第 2 关");
    EXPECT_EQ(panel->coinFigure(), "0");
    EXPECT_LT(panel->carIconPosition().x, startX + 1.f);
    EXPECT_EQ(session->datas()->softCurrency(), before + static_cast<uint64_t>(purse))
        << "paid twice";
}

TEST_F(ScreensScenario, AFailedLevelOffersNoThanksThatReplaysItInTheHud) {
    Open({true, "", ""});
    ASSERT_TRUE(RunUntilInGame());
    const int index = session->gm()->CurrentLevelIndex();
    session->level()->OnLevelFailed();
    session->Frames(2);
    EXPECT_EQ(UiDriver::CurrentPopup(), "LosePopup");
    ASSERT_TRUE(test::PressWhenShown(*session, "LoseNoThanksBtn", 6.0));
    ASSERT_TRUE(session->RunUntil(
        [&] { return UiDriver::CurrentPopup().empty() &&
                   session->gm()->gameState == GameState::InGame;
        },
        10.0));
    EXPECT_EQ(session->gm()->CurrentLevelIndex(), index) << "a failure moved the progression";
    ASSERT_TRUE(session->RunUntil([&] { return hud()->topAlpha() > 0.99f; }, 2.0))
        << "the top bar did not come back";
    EXPECT_EQ(UiDriver::CurrentPanel(), "GamePanel");
}

TEST_F(ScreensScenario, TheFirstLevelShowsTheHintAtOnceAndATouchHidesIt) {
    Open({true, "", ""});
    ASSERT_TRUE(RunUntilInGame());
    ASSERT_TRUE(session->RunUntil([&] { return hud()->tutorialAlpha() > 0.99f; }, 1.0))
        << "no hint on the first level";
    eng::FakeInput::TouchBegin(1, {270.f, 700.f});
    ASSERT_TRUE(session->RunUntil([&] { return hud()->tutorialAlpha() < 0.01f; }, 1.0))
        << "the touch kept the hint";
    // Held down, the hint stays away; 6 s after letting go it comes back.
    session->Frames(8 * 60);
    EXPECT_LT(hud()->tutorialAlpha(), 0.01f);
    eng::FakeInput::TouchEnd(1);
    session->Frames(5 * 60);
    EXPECT_LT(hud()->tutorialAlpha(), 0.01f);
    EXPECT_TRUE(session->RunUntil([&] { return hud()->tutorialAlpha() > 0.99f; }, 2.0));
}

TEST_F(ScreensScenario, TheLeaveButtonStopsTheLevelAndTheNextOneStartsInTheHud) {
    Open({true, "", ""});
    ASSERT_TRUE(RunUntilInGame());
    const eng::Handle<game::Level> first(session->level());
    int starts = 0;
    eng::ScopedConnection started = game::GameManager::OnLevelStart.Add([&] { ++starts; });
    Press("RestartButton");
    EXPECT_NE(session->gm()->gameState, GameState::InGame) << "the level kept running";
    ASSERT_TRUE(session->RunUntil([&] { return starts == 1; }, 10.0))
        << "no level started after leaving";
    EXPECT_FALSE(first) << "the level that was left is still there";
    EXPECT_EQ(session->gm()->gameState, GameState::InGame);
    EXPECT_EQ(UiDriver::CurrentPanel(), "GamePanel");
    EXPECT_EQ(game::AUIManager::Current()->previousPanels().Count(), 0);
}

TEST_F(ScreensScenario, BackDuringALevelDoesNothingAndBackPastTheRootOpensTheLeaveDialog) {
    Open({true, "", ""});
    ASSERT_TRUE(RunUntilInGame());
    for (int i = 0; i < 3; ++i) {
        eng::FakeInput::PressBack();
        session->Frames(2);
    }
    EXPECT_EQ(session->gm()->gameState, GameState::InGame);
    EXPECT_EQ(UiDriver::CurrentPanel(), "GamePanel");
    EXPECT_EQ(UiDriver::CurrentPopup(), "");

    // At the root page, Back (forced past the HUD's refusal) opens the leave
    // dialog; declining only closes it.
    game::AUIManager::Current()->Back(true);
    EXPECT_EQ(UiDriver::CurrentPopup(), "LeaveGamePopup");
    Press("LeaveDeclineButton");
    EXPECT_EQ(UiDriver::CurrentPopup(), "");
    EXPECT_EQ(session->gm()->gameState, GameState::InGame);
}

// Going on from the result (collect, or no thanks) covers the change with the
// screen fade: the old level goes only once the screen is black, and the fade
// lifts over the new one.
TEST_F(ScreensScenario, ALevelChangeFromTheResultIsCoveredByTheScreenFade) {
    struct Case {
        bool won;
        const char* button;
    };
    for (const Case& c : {Case{true, "NormalCollectBtn"}, Case{false, "LoseNoThanksBtn"}}) {
        SCOPED_TRACE(c.button);
        Open({true, "", ""});
        ASSERT_TRUE(RunUntilInGame());
        game::FXManager* fader = game::FXManager::Instance();
        ASSERT_NE(fader, nullptr) << "the main scene has no screen fade";
        EXPECT_NE(fader->moneyParticles(), nullptr) << "no coin burst";
        EXPECT_FALSE(fader->isCovering());
        const eng::Handle<game::Level> old(session->level());
        if (c.won)
            old->OnLevelWon();
        else
            old->OnLevelFailed();
        session->Frames(2);
        ASSERT_TRUE(test::PressWhenShown(*session, c.button, 8.0));
        float alphaWhenReplaced = -1.f;
        bool sawCovering = false;
        ASSERT_TRUE(session->RunUntil(
            [&] {
                sawCovering = sawCovering || fader->isCovering();
                if (!old && alphaWhenReplaced < 0.f)
                    alphaWhenReplaced = fader->fadeImage()->color.a;
                return !old && !fader->isCovering() && session->level() && session->car();
            },
            5.0))
            << "the level was not replaced and uncovered";
        EXPECT_TRUE(sawCovering) << "the level changed in a cut";
        EXPECT_GT(alphaWhenReplaced, 0.95f) << "the old level went before the screen was covered";
        session.reset();
    }
}

}  // namespace
