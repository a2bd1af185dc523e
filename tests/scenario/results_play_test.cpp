// The result screens in the real game, headless, from the first scene with
// the ad scheduler and the desktop publisher (short videos), driven through
// the UI driver: the win popup paying the purse once (three times it only
// after a watched video), two buttons in one frame, a video that ends after
// the popup went on, the lose popup's continue at the checkpoint or from the
// start and its delayed no thanks, the gift gauge of every fourth classic
// win with its item claimed and saved, the daily item popup, and a
// tournament win with its podium, reward and nation item.

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "ads/ads.h"
#include "engine/platform/atomic_file.h"
#include "level/play_tally.h"
#include "opponents/podium.h"
#include "play_session.h"
#include "ui/framework/ui_driver.h"
#include "ui/framework/ui_manager.h"
#include "ui/game_panel.h"
#include "ui/item_unlock_popup.h"
#include "ui/lose_popup.h"
#include "ui/win_popup.h"

namespace {

using game::GameState;
using game::UiDriver;
using AdMode = game::PublisherServices::AdMode;

// A test calls Open before anything else, because the session starts out null and the helpers read
// through it. The tests that loop over cases call TearDown by hand at the end of a round and Open
// again in the next, so one test can go through several fresh games.
class ResultsScenario : public ::testing::Test {
  protected:
    /// The game from its first scene; levels start by themselves in the HUD
    /// unless `startLevels` is false. Interstitials never show, so only the
    /// videos the test asks for cover the screen.
    void Open(AdMode ads = AdMode::Ready, bool startLevels = true, const char* bot = "smart") {
        // The session comes first because publisher.json is written into its root folder. The
        // file, the ad setup and the hook for the first scene are all in place before
        // OpenFromFirstScene runs.
        session = std::make_unique<test::PlaySession>(game::LevelPlaySetup{startLevels, bot, ""});
        std::ofstream(session->root() / "publisher.json")
            << R"({"adSeconds": 1, "interstitialFromLevel": 1000})";
        game::AdsSetup setup;
        setup.ads = ads;
        game::InstallAds(setup);
        game::RegisterInitScene(game::BuildAdsOfFirstScene);
        session->OpenFromFirstScene();
        ASSERT_TRUE(session->WaitForLevel(20.0)) << "the main scene never loaded a level";
    }
    // This can run twice in a row: a loop calls it at the end of its last round, and gtest calls
    // it again after the test. Resetting an already null session does nothing, and the other lines
    // only put shared state back. The ad override, the current publisher and the time scale
    // outlive the session, so a value left here would reach the next round or test.
    void TearDown() override {
        session.reset();
        game::ResetDesktopPublisher();
        game::DesktopPublisherServices::SetAdsOverride(std::nullopt);
        game::PublisherServices::SetCurrent(nullptr);
        eng::Time::SetTimeScale(1.f);
    }

    bool RunUntilState(GameState state, double seconds) {
        return session->RunUntil([&] { return session->gm()->gameState == state; }, seconds);
    }
    /// The bot plays the current level to its end; true when it was won.
    bool PlayToTheEnd() {
        // These are EXPECTs because gtest's ASSERT macros need a function that returns void, and
        // this one returns the result of the race.
        EXPECT_TRUE(RunUntilState(GameState::InGame, 20.0)) << "no level started";
        EXPECT_TRUE(RunUntilState(GameState::EndGame, 90.0)) << "the level never ended";
        // Callers look at the current popup right after this returns, so the result screen gets
        // two frames to open.
        session->Frames(2);
        // Compares with a baseline instead of looking for one exact count. With m_doneBefore at 2,
        // a third win gives 3 > 2 and true, while a loss leaves 2 > 2 and false.
        return session->datas()->totalLevelDoneCount() > m_doneBefore;
    }
    game::AUIManager* ui() const { return game::AUIManager::Current(); }
    game::WinPopup* win() const { return ui()->GetPopup<game::WinPopup>(); }
    game::LosePopup* lose() const { return ui()->GetPopup<game::LosePopup>(); }
    bool Press(const std::string& name, double seconds = 10.0) {
        return test::PressWhenShown(*session, name, seconds);
    }
    /// Runs until the next level is playing after a result.
    bool BackInTheNextLevel(int levelIndex) {
        // The index alone is not enough: the level must also be running and the result popup gone.
        // A replay can be awaited as well, by passing the index of the level just lost.
        return session->RunUntil(
            [&] {
                return session->gm()->CurrentLevelIndex() == levelIndex &&
                       session->gm()->gameState == GameState::InGame &&
                       UiDriver::CurrentPopup().empty();
            },
            20.0);
    }
    bool CardShowing() const { return game::SponsorCard::Ensure()->isShowing(); }

    std::unique_ptr<test::PlaySession> session;
    // Wins counted before the race that PlayToTheEnd judges. Zero suits a test with one win per
    // session; a test that wins several times in one session sets it before each race.
    int m_doneBefore = 0;
};

// --- the win popup ----------------------------------------------------------------------------

TEST_F(ResultsScenario, FromTheHomePageAWonLevelPaysOnceAndComesHomeWithTheNextLevel) {
    Open(AdMode::Ready, false);
    ASSERT_TRUE(session->RunUntil([] { return UiDriver::CurrentPanel() == "MainPanel"; }, 10.0))
        << "the loading screen did not hand over to the home page";
    ASSERT_TRUE(Press("StartButton"));
    ASSERT_TRUE(PlayToTheEnd());
    ASSERT_EQ(UiDriver::CurrentPopup(), "WinPopup");
    // Read before the press, since collecting moves on to the next level and session->level()
    // would then give another purse.
    const uint64_t purse = static_cast<uint64_t>(session->level()->currencyCount());
    const uint64_t before = session->datas()->softCurrency();
    ASSERT_TRUE(Press("NormalCollectBtn"));
    EXPECT_EQ(session->datas()->softCurrency(), before + purse);
    ASSERT_TRUE(session->RunUntil(
        [&] {
            return UiDriver::CurrentPanel() == "MainPanel" && UiDriver::CurrentPopup().empty() &&
                   session->gm()->CurrentLevelIndex() == 1 && session->car();
        },
        10.0))
        << "not home with the next level";
    EXPECT_EQ(session->gm()->gameState, GameState::InMenu) << "the next level started by itself";
    // The same sum as right after the press, checked again at home: a second payment made while
    // the popup closed or the next level loaded would show up here.
    EXPECT_EQ(session->datas()->softCurrency(), before + purse);
}

TEST_F(ResultsScenario, TheWinPaysThePurseOnceAndTripleOnlyAfterAVideoWatchedToTheEnd) {
    struct Case {
        const char* name;
        AdMode ads;
        const char* button;
        uint64_t multiple;  // of the purse, when the popup has gone on
        int videos;
    };
    // With a purse of 20 the buttons read 20 and 60. The first case ends 20 richer and the second
    // 60. In the third the aborted video pays nothing and is not counted as watched, then the
    // plain collect adds 20.
    const Case cases[] = {
        {"plain collect", AdMode::Ready, "NormalCollectBtn", 1, 0},
        {"video watched", AdMode::Ready, "RVCollectBtn", 3, 1},
        {"video closed early, then the plain collect", AdMode::Abort, "RVCollectBtn", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.ads);
        // Declared before the connection, so it is destroyed after it: the callback holds a
        // reference to this counter.
        int videos = 0;
        eng::ScopedConnection watched = game::PlayTally::onVideoWatched.Add([&] { ++videos; });
        ASSERT_TRUE(PlayToTheEnd());
        EXPECT_EQ(UiDriver::CurrentPopup(), "WinPopup");
        const uint64_t purse = static_cast<uint64_t>(session->level()->currencyCount());
        // With an empty purse, one time and three times the purse are both 0, and each case would
        // pass whatever was paid.
        ASSERT_GT(purse, 0u) << "the bot collected nothing: the payment cannot be told apart";
        ASSERT_TRUE(
            session->RunUntil([&] { return UiDriver::Find("NormalCollectBtn") != nullptr; }, 8.0));
        EXPECT_EQ(UiDriver::TextOf("NormalCollectBtn"), std::to_string(purse));
        EXPECT_EQ(UiDriver::TextOf("RVCollectBtn"), std::to_string(purse * 3));
        const uint64_t before = session->datas()->softCurrency();

        ASSERT_TRUE(Press(c.button));
        if (std::string(c.button) == "RVCollectBtn") {
            EXPECT_TRUE(CardShowing());
            ASSERT_TRUE(session->RunUntil([&] { return !CardShowing(); }, 5.0));
            // The reward is looked at two frames after the card has gone, not in the frame in
            // which it closes.
            session->Frames(2);
        }
        if (c.ads == AdMode::Abort) {
            EXPECT_EQ(session->datas()->softCurrency(), before) << "an aborted video paid";
            EXPECT_EQ(UiDriver::CurrentPopup(), "WinPopup") << "the popup did not stay";
            ASSERT_TRUE(Press("NormalCollectBtn"));
        }
        EXPECT_EQ(session->datas()->softCurrency(), before + c.multiple * purse);
        ASSERT_TRUE(BackInTheNextLevel(1)) << "not back in the next level";
        EXPECT_EQ(session->datas()->softCurrency(), before + c.multiple * purse) << "paid twice";
        EXPECT_EQ(videos, c.videos);
        // Ends this round's game so that the next Open starts from a new session, with the purse
        // and the level index back at their start.
        TearDown();
    }
}

TEST_F(ResultsScenario, TwoButtonsPressedInTheSameFrameRunOnlyTheFirst) {
    Open();
    ASSERT_TRUE(PlayToTheEnd());
    const uint64_t purse = static_cast<uint64_t>(win()->coins());
    const uint64_t before = session->datas()->softCurrency();
    ASSERT_TRUE(
        session->RunUntil([&] { return UiDriver::Find("NormalCollectBtn") != nullptr; }, 8.0));
    // The loop below uses the result of Find without a check, so both buttons must be there before
    // it runs.
    ASSERT_NE(UiDriver::Find("RVCollectBtn"), nullptr);
    // Both buttons' actions in one frame, as two fingers would give them.
    for (const char* name : {"NormalCollectBtn", "RVCollectBtn"})
        UiDriver::Find(name)->GetComponent<game::PushButton>()->InvokeOnClick();
    // A few frames pass so that a video asked for by the second button would have had time to show
    // its card.
    session->Frames(3);
    EXPECT_FALSE(CardShowing()) << "the second button started a video";
    EXPECT_EQ(session->datas()->softCurrency(), before + purse);
    ASSERT_TRUE(BackInTheNextLevel(1));
    EXPECT_EQ(session->datas()->softCurrency(), before + purse);
}

TEST_F(ResultsScenario, AVideoThatEndsAfterTheWinPopupWentOnPaysNothing) {
    Open();
    ASSERT_TRUE(PlayToTheEnd());
    const uint64_t before = session->datas()->softCurrency();
    ASSERT_TRUE(Press("RVCollectBtn"));
    ASSERT_TRUE(CardShowing());
    // The popup closes without a collect button having paid. The unchanged purse at the end
    // therefore covers both this way out and the reward of the video that finishes later.
    win()->Close();  // the popup goes on by another path while the video plays
    ASSERT_TRUE(session->RunUntil([&] { return !CardShowing(); }, 5.0));
    ASSERT_TRUE(BackInTheNextLevel(1));
    EXPECT_EQ(session->datas()->softCurrency(), before);
}

// --- the lose popup ---------------------------------------------------------------------------

TEST_F(ResultsScenario, AContinueByVideoResumesAtTheCheckpointOrFromTheStart) {
    for (const bool passCheckpoint : {true, false}) {
        SCOPED_TRACE(passCheckpoint ? "after the checkpoint" : "before any checkpoint");
        Open();
        ASSERT_TRUE(RunUntilState(GameState::InGame, 20.0));
        // A handle, not a raw pointer, because a restart destroys this level. It then tests as
        // false, which is how the checks below tell a rebuilt level from a kept one.
        const eng::Handle<game::Level> level(session->level());
        // The start position is the expected place unless a checkpoint replaces it below.
        float expectedX = session->car()->transform()->position().x;
        if (passCheckpoint) {
            ASSERT_TRUE(session->RunUntil([&] { return level->checkpointSet; }, 60.0))
                << "the bot never reached a checkpoint";
            const float carX = session->car()->transform()->position().x;
            // The last checkpoint in list order whose respawn point lies behind the car wins. With
            // respawn points at 20, 50 and 90 and the car at 60, the car is expected back at 50.
            // Empty entries are skipped.
            for (const auto& cp : level->checkpointList)
                if (cp && cp->respawnPoint().x < carX) expectedX = cp->respawnPoint().x;
        }
        // The failure is reported directly, so the test chooses the moment and needs no crash of
        // the car.
        level->OnLevelFailed();
        session->Frames(2);
        ASSERT_EQ(UiDriver::CurrentPopup(), "LosePopup");
        EXPECT_TRUE(lose()->retryShown());

        // No thanks waits 1 s plus the configured delay.
        session->RunUntil([] { return false; }, 3.8);
        EXPECT_FALSE(lose()->noThanksShown()) << "no thanks came too early";
        session->RunUntil([] { return false; }, 0.4);
        EXPECT_TRUE(lose()->noThanksShown());

        // The bot lifts its finger: nothing may release the car but a new touch.
        eng::SceneManager::FindObjectOfType<game::DrivingBot>()->SetEnabled(false);
        ASSERT_TRUE(Press("RetryRVBtn"));
        ASSERT_TRUE(session->RunUntil([&] { return !CardShowing(); }, 5.0));
        // The car is back (a restart builds the level anew first, under the fade).
        ASSERT_TRUE(
            session->RunUntil([&] { return session->car() && (passCheckpoint || !level); }, 2.0));
        // The state is InGame again although the car is still held, so the waiting flag has to be
        // checked separately.
        EXPECT_EQ(session->gm()->gameState, GameState::InGame);
        EXPECT_TRUE(session->gm()->restartWaitingForInput()) << "the car went on by itself";
        EXPECT_NEAR(session->car()->transform()->position().x, expectedX, 1.5f);
        EXPECT_EQ(static_cast<bool>(level), passCheckpoint)
            << "a checkpoint continue keeps the level, a start continue replaces it";
        EXPECT_TRUE(session->RunUntil([] { return UiDriver::CurrentPopup().empty(); }, 1.0))
            << "the lose popup stayed";
        // Neither the failure nor the continue may count as a finished level.
        EXPECT_EQ(session->datas()->totalLevelDoneCount(), 0);
        TearDown();
    }
}

TEST_F(ResultsScenario, WithoutVideosTheLosePopupOffersOnlyNoThanksThatReplaysTheLevel) {
    Open(AdMode::None);
    ASSERT_TRUE(RunUntilState(GameState::InGame, 20.0));
    const int index = session->gm()->CurrentLevelIndex();
    session->level()->OnLevelFailed();
    session->Frames(2);
    EXPECT_FALSE(lose()->retryShown());
    ASSERT_TRUE(Press("LoseNoThanksBtn", 6.0));
    // The index is the one from before the failure, so this waits for the same level to run again,
    // not for the following one.
    ASSERT_TRUE(BackInTheNextLevel(index));
    EXPECT_EQ(session->datas()->levelProgression(), 0);
}

// --- the gift gauge and the item popups --------------------------------------------------------

TEST_F(ResultsScenario, TheGiftGaugeFillsOnEveryFourthWinAndItsItemClaimedIsOwnedAndSaved) {
    Open();
    // Kept outside the loop because the item offered on the fourth win is looked up again in the
    // save file afterwards.
    game::UnlockableContentPtr offered;
    // The counter hides the fixture's win() inside the loop, hence this->win() there.
    for (int win = 1; win <= 4; ++win) {
        SCOPED_TRACE("win " + std::to_string(win));
        m_doneBefore = session->datas()->totalLevelDoneCount();
        ASSERT_TRUE(PlayToTheEnd());
        ASSERT_TRUE(this->win()->gaugeShown());
        // The gauge's target goes 0.25, 0.5, 0.75 and 1.0 over the four wins.
        EXPECT_FLOAT_EQ(this->win()->targetRatio(), 0.25f * static_cast<float>(win));
        if (win < 4) {
            ASSERT_TRUE(Press("NormalCollectBtn"));
            EXPECT_FALSE(this->win()->itemUnlockPopup()->gameObject()->activeSelf());
            // Level indexes start at 0, so after win number n the level with index n is next.
            ASSERT_TRUE(BackInTheNextLevel(win));
            continue;
        }
        // The full gauge offers a random item of the shop.
        ASSERT_TRUE(session->RunUntil(
            [&] { return UiDriver::Find("ItemUnlock_ShopType_RV_ClaimBtn") != nullptr; }, 6.0));
        EXPECT_EQ(UiDriver::TextOf("GiftGaugeText"), "100%");
        game::ItemUnlockPopup* item = this->win()->itemUnlockPopup();
        offered = session->datas()->GetUnlockableContent(item->unlockItemType(),
                                                         item->unlockableContentId());
        ASSERT_TRUE(offered);
        // Checked before the claim; otherwise an item that was already owned would make the check
        // after it meaningless.
        EXPECT_FALSE(session->datas()->IsContentUnlocked(offered));
        ASSERT_TRUE(Press("ItemUnlock_ShopType_RV_ClaimBtn"));
        ASSERT_TRUE(session->RunUntil([&] { return !item->gameObject()->activeSelf(); }, 6.0));
        EXPECT_TRUE(session->datas()->IsContentUnlocked(offered));
        EXPECT_EQ(session->datas()->GetCurrentUnlockableContent(offered->contentType), offered)
            << "the auto-equip tick is on by default";
        // Claiming the item closes only the item popup. The win popup is still there, and its own
        // collect button has to be pressed to go on.
        ASSERT_TRUE(Press("NormalCollectBtn"));
        ASSERT_TRUE(BackInTheNextLevel(4));
    }
    // On disk as well.
    game::ApplicationManager::SaveGameDatas();
    // Gives the save time to reach the disk before the file is read back.
    session->RunUntil([] { return false; }, 2.0);
    const eng::FileRead file = eng::AtomicFile::Read(session->root() / "product.sav");
    game::SavedDatas saved;
    ASSERT_TRUE(game::SavedDatas::FromStream(file.bytes, saved));
    // Picks the saved list that matches the item's type; whatever is not a body, wheel or flag
    // falls to the effects list. The lists hold content indexes, so the search below uses
    // GetContentIndex and not the item's id.
    const std::vector<int32_t>& owned =
        offered->contentType == game::UnlockableContentType::BODY    ? saved.unlockedBodies
        : offered->contentType == game::UnlockableContentType::WHEEL ? saved.unlockedWheels
        : offered->contentType == game::UnlockableContentType::FLAG  ? saved.unlockedFlags
                                                                     : saved.unlockedFxs;
    EXPECT_NE(std::find(owned.begin(), owned.end(), session->datas()->GetContentIndex(offered)),
              owned.end());
    // The save keeps the number of wins towards the gift, here 4, not the gauge's ratio.
    EXPECT_EQ(saved.levelGiftProgression, 4);
}

TEST_F(ResultsScenario, TheDailyItemPopupUsesUpTheDayWhetherTakenOrDeclined) {
    struct Case {
        const char* name;
        bool claim;
        bool untickAutoEquip;
    };
    const Case cases[] = {{"declined", false, false}, {"claimed, not equipped", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(AdMode::Ready, false, "");
        game::GameDatas* datas = session->datas();
        const game::UnlockableContentPtr item = datas->SelectRandomUnlockableContent();
        // Remembered before the popup opens, because neither case may change what is equipped:
        // declining gives nothing, and the claim is made with the auto-equip tick taken off.
        const game::UnlockableContentPtr equipped =
            datas->GetCurrentUnlockableContent(item->contentType);
        auto* popup = ui()->OpenPopup<game::DailyItemUnlockPopup>();
        popup->Init(game::ClaimType::Shop, item, ui());
        EXPECT_EQ(UiDriver::CurrentPopup(), "DailyItemUnlockPopup");
        session->RunUntil([] { return false; }, 2.5);
        // Press returns false while the button cannot be pressed, so this both tries the button
        // and shows that it is still held back after 2.5 s.
        EXPECT_FALSE(UiDriver::Press("DailyItemPopUp_NoThanksBtn")) << "lose it came too early";
        if (c.untickAutoEquip) ASSERT_TRUE(Press("DailyItemPopUp_autoEquipBtn"));
        ASSERT_TRUE(Press(c.claim ? "DailyItemPopUp_RV_ClaimBtn" : "DailyItemPopUp_NoThanksBtn"));
        ASSERT_TRUE(session->RunUntil([&] { return !popup->gameObject()->activeSelf(); }, 6.0));
        EXPECT_EQ(datas->IsContentUnlocked(item), c.claim);
        EXPECT_EQ(datas->GetCurrentUnlockableContent(item->contentType), equipped);
        // Set in both cases: declining uses up the day just as claiming does.
        EXPECT_GT(datas->savedDatas().lastDailyGiftDate, 0u);
        EXPECT_EQ(UiDriver::CurrentPopup(), "");
        TearDown();
    }
}

// --- a tournament win -------------------------------------------------------------------------

TEST_F(ResultsScenario, ATournamentWinShowsThePodiumThenPaysTheConquestAndOffersTheNationsItem) {
    Open(AdMode::Ready, false, "");
    const int nation = 1;
    game::GameAssets* assets = game::ApplicationManager::assets();
    const game::NamedTemplate level = assets->listNationInfos[nation].level;
    const game::UnlockableContentPtr item = assets->listNationInfos[nation].unlockableContent;
    ASSERT_TRUE(item);
    // The nation is set before its level is loaded, and the win must clear it again: the test
    // later expects -1.
    session->datas()->SetLastRndOpponentNationIndex(nation);
    session->gm()->LoadLevel(level, game::kTemplateLevelIndex);
    // Waits for the level's name as well as for a car, since the level loaded at the start has
    // both a level object and a car and could be mistaken for the new one.
    ASSERT_TRUE(session->RunUntil(
        [&] {
            return session->level() && session->level()->displayName() == level.name() &&
                   session->car();
        },
        5.0));
    // No start button is pressed here, so the test opens the game panel and makes it the root
    // itself before it starts the level.
    ui()->OpenPanel<game::GamePanel>();
    ui()->SetCurrentPanelAsRoot();
    session->gm()->StartLevel();
    session->Frames(60);
    bool ceremonyEnded = false;
    // Connected before the car reaches the finish, so the end of the ceremony cannot be missed.
    eng::ScopedConnection end = game::Podium::OnCeremonyEnd.Add([&] { ceremonyEnded = true; });
    const eng::Vec3 finish = session->level()->arrival()->transform()->position();
    // Puts the car 2.5 units before the arrival and 1.5 above it, so that the race ends within
    // seconds without the whole track being driven.
    session->car()->transform()->SetPosition(finish + eng::Vec3(-2.5f, 1.5f, 0.f));
    ASSERT_TRUE(RunUntilState(GameState::EndGame, 10.0));
    session->Frames(2);
    ASSERT_EQ(UiDriver::CurrentPopup(), "WinPopup");
    EXPECT_FALSE(win()->gaugeShown()) << "no gift gauge after a tournament";
    EXPECT_EQ(win()->coins(), 550) << "the first conquest pays the base reward";
    EXPECT_EQ(UiDriver::Find("WinTitle"), nullptr) << "the card waits for the podium";
    ASSERT_TRUE(session->RunUntil([&] { return ceremonyEnded; }, 8.0));
    ASSERT_TRUE(session->RunUntil(
        [&] { return UiDriver::Find("ItemUnlock_TournamentType_RV_ClaimBtn") != nullptr; }, 3.0));
    EXPECT_EQ(UiDriver::TextOf("WinTitle"), "比赛胜利");
    EXPECT_EQ(session->datas()->lastRndOpponentNationIndex(), -1);
    ASSERT_TRUE(Press("ItemUnlock_TournamentType_RV_ClaimBtn"));
    ASSERT_TRUE(session->RunUntil(
        [&] { return !win()->itemUnlockPopup()->gameObject()->activeSelf(); }, 6.0));
    EXPECT_TRUE(session->datas()->IsContentUnlocked(item));
    // Read after the item is claimed, so the difference of 550 comes from the collect button
    // alone.
    const uint64_t before = session->datas()->softCurrency();
    ASSERT_TRUE(Press("NormalCollectBtn"));
    EXPECT_EQ(session->datas()->softCurrency(), before + 550);
}

}  // namespace
