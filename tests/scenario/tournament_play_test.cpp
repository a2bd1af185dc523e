// Tournaments in the real game, headless, through the UI driver: the home
// nation chosen in the settings, the unlock dialog of the home page leading
// to the map, an opponent drawn, play leading to the start page over the
// nation's level, the smart bot winning the race, the conquest and the
// cooldown booked; the map during the cooldown counting it down, a restart
// keeping conquests and cooldown, a video skipping it and a second race.

#include <gtest/gtest.h>

#include <filesystem>

#include "ads/ads.h"
#include "ads/desktop_publisher.h"
#include "app/game_assets.h"
#include "app/game_config.h"
#include "app/publisher_services.h"
#include "engine/platform/clock.h"
#include "engine/widgets/text.h"
#include "level/level.h"
#include "opponents/tournament_rules.h"
#include "play_session.h"
#include "ui/framework/strings.h"
#include "ui/framework/ui_driver.h"
#include "ui/framework/ui_manager.h"
#include "ui/main_panel.h"
#include "ui/main_scene_ui.h"
#include "ui/tournament_panel.h"
#include "vehicle/fx_manager.h"

namespace {

using game::GameState;
using game::UiDriver;

constexpr uint32_t kNow = 1'800'000'000;

class TournamentScenario : public ::testing::Test {
  protected:
    void SetUp() override { eng::Clock::SetOverride(kNow); }
    void TearDown() override {
        session.reset();
        game::ResetDesktopPublisher();
        game::PublisherServices::SetCurrent(nullptr);
        game::DesktopPublisherServices::SetAdsOverride(std::nullopt);
        eng::Clock::ClearOverride();
    }
    /// The game from its first scene; `saved` holds the files of an earlier run.
    void Open(game::PublisherServices::AdMode ads, const std::filesystem::path& saved = {}) {
        session = std::make_unique<test::PlaySession>(game::LevelPlaySetup{false, "smart", ""});
        if (!saved.empty())
            for (const auto& file : std::filesystem::directory_iterator(saved))
                std::filesystem::copy(file.path(), session->root() / file.path().filename(),
                                      std::filesystem::copy_options::overwrite_existing);
        game::AdsSetup setup;
        setup.ads = ads;
        game::InstallAds(setup);
        game::RegisterInitScene(game::BuildAdsOfFirstScene);
        session->OpenFromFirstScene();
        ASSERT_TRUE(session->WaitForLevel(20.0)) << "the main scene never loaded a level";
    }
    /// Quits (saving as a quit does) and starts again on the same files at `now`.
    void Restart(game::PublisherServices::AdMode ads, uint32_t now) {
        game::ApplicationManager::SaveGameDatas();
        session->Frames(90);  // the save is written a second later
        const std::filesystem::path saved = std::filesystem::temp_directory_path() /
                                            ("crestline-tournament-" + std::to_string(::getpid()));
        std::filesystem::remove_all(saved);
        std::filesystem::copy(session->root(), saved, std::filesystem::copy_options::recursive);
        session.reset();
        eng::Clock::SetOverride(now);
        Open(ads, saved);
        std::filesystem::remove_all(saved);
    }
    game::TournamentPanel* OpenMap() {
        game::AUIManager* ui = game::AUIManager::Current();
        auto* panel = ui->OpenPanel<game::TournamentPanel>();
        session->Frames(60);  // the territories' statuses, one after another
        return panel;
    }
    void Press(const char* name) {
        ASSERT_TRUE(UiDriver::Press(name)) << name << " is not shown or cannot be pressed";
        session->Frames(3);
    }
    bool Shown(const char* name) const { return UiDriver::Find(name) != nullptr; }
    int nations() const {
        return static_cast<int>(game::ApplicationManager::assets()->listNationInfos.size());
    }
    uint32_t cooldown() const {
        return game::ApplicationManager::config()->game.tournamentCooldown;
    }
    std::unique_ptr<test::PlaySession> session;
};

TEST_F(TournamentScenario, FromTheUnlockThroughAConquestToASkippedCooldownAcrossRestarts) {
    Open(game::PublisherServices::AdMode::Ready);
    game::GameDatas* datas = session->datas();
    ASSERT_TRUE(session->RunUntil([] { return UiDriver::CurrentPanel() == "MainPanel"; }, 10.0));

    // The home nation, chosen in the settings' flag choice.
    session->Frames(60);
    Press("HomeSettingsButton");
    Press("SettingsFlagButton");
    ASSERT_EQ(UiDriver::CurrentPopup(), "SelectFlagPopup");
    Press("FlagSelector0");
    Press("SelectFlagConfirmButton");
    EXPECT_EQ(datas->selectedNationIndex(), 0);

    // Seven levels won: at the next start the home page unlocks tournaments
    // and its dialog leads to the map.
    datas->SetTotalLevelDoneCount(7);
    datas->SetGarageIsUnlocked(true);  // unlocked on the way
    Restart(game::PublisherServices::AdMode::Ready, kNow);
    datas = session->datas();
    ASSERT_TRUE(
        session->RunUntil([] { return UiDriver::CurrentPopup() == "UnlockTournamentPopup"; }, 15.0))
        << "no tournament unlock dialog";
    session->Frames(30);
    Press("UnlockTournamentPopupOkButton");
    ASSERT_TRUE(
        session->RunUntil([] { return UiDriver::CurrentPanel() == "TournamentPanel"; }, 5.0))
        << "the unlock dialog did not lead to the map";
    session->Frames(60);  // the territories' statuses, one after another
    auto* map = game::AUIManager::Current()->GetPanel<game::TournamentPanel>();

    // First visit: no cooldown, an opponent is drawn at once.
    EXPECT_TRUE(map->isCoolDownFinished());
    const int opponent = datas->lastRndOpponentNationIndex();
    ASSERT_GE(opponent, 1) << "no opponent, or the home nation was drawn";
    EXPECT_EQ(map->counterText(), "0/" + std::to_string(nations()));
    EXPECT_TRUE(Shown("TournamentPlayButton"));
    EXPECT_TRUE(Shown("TournamentRerollButton")) << "a video is ready: the reroll is offered";
    EXPECT_FALSE(Shown("TournamentSkipCooldownButton"));
    EXPECT_TRUE(map->territory(opponent)->isSelected());
    EXPECT_EQ(UiDriver::TextOf("RewardCoinsText"), "+550");
    session->Frames(60);
    const game::NationInfo& nation =
        game::ApplicationManager::assets()->listNationInfos[static_cast<size_t>(opponent)];
    EXPECT_NEAR(map->mapScale(), nation.zoomLvl, 0.05f) << "the map did not zoom on the opponent";

    // Play: the start page over the nation's level; start: the race.
    Press("TournamentPlayButton");
    ASSERT_TRUE(session->RunUntil(
        [&] {
            return UiDriver::CurrentPanel() == "TournamentStartPanel" && session->level() &&
                   session->level()->vehicle() && session->level()->name() == nation.level.name();
        },
        10.0))
        << "no start page with the level of " << nation.level.name();
    ASSERT_TRUE(session->RunUntil(
        [] { return !game::FXManager::Instance()->fadeTween().IsActive(); }, 3.0));
    session->Frames(3);
    Press("TournamentStartButton");
    // With a trial video ready the start page offers the car trial first: decline it.
    if (UiDriver::CurrentPanel() == "TryPanel") {
        session->Frames(60);
        Press("TryBackButton");
    }
    ASSERT_TRUE(
        session->RunUntil([&] { return session->gm()->gameState == GameState::InGame; }, 3.0));
    EXPECT_EQ(UiDriver::CurrentPanel(), "GamePanel");
    ASSERT_TRUE(
        session->RunUntil([&] { return session->gm()->gameState == GameState::EndGame; }, 120.0))
        << "the smart bot did not finish " << nation.level.name();
    ASSERT_EQ(datas->nationsDefeated(), (std::vector<int32_t>{opponent})) << "the race was not won";
    EXPECT_EQ(datas->tournamentCooldownRemainingTime(), kNow + cooldown());

    // Back home, as the result does; the map shows the conquest and the
    // cooldown counting down on the skip button.
    datas->SetLastRndOpponentNationIndex(-1);
    game::MainSceneManager::Current()->ReturnHome(true);
    ASSERT_TRUE(session->RunUntil([] { return UiDriver::CurrentPanel() == "MainPanel"; }, 10.0));
    eng::Clock::SetOverride(kNow + 1);
    session->Frames(90);
    Press("TournamentButton");
    ASSERT_TRUE(
        session->RunUntil([] { return UiDriver::CurrentPanel() == "TournamentPanel"; }, 5.0));
    session->Frames(60);
    EXPECT_FALSE(map->isCoolDownFinished());
    EXPECT_EQ(datas->lastRndOpponentNationIndex(), -1)
        << "with a skip video ready no opponent is drawn";
    EXPECT_TRUE(map->territory(opponent)->tickShown());
    EXPECT_FALSE(map->territory(opponent)->flagShown());
    EXPECT_EQ(map->counterText(), "1/" + std::to_string(nations()));
    EXPECT_TRUE(Shown("TournamentSkipCooldownButton"));
    EXPECT_FALSE(Shown("TournamentPlayButton"));
    EXPECT_EQ(UiDriver::TextOf("TournamentSkipCooldownButton"), "07:59:59");

    // The game restarts an hour later: conquests and cooldown are as they were.
    Restart(game::PublisherServices::AdMode::Ready, kNow + 3600);
    datas = session->datas();
    EXPECT_EQ(datas->nationsDefeated(), (std::vector<int32_t>{opponent}));
    ASSERT_TRUE(session->RunUntil([] { return UiDriver::CurrentPanel() == "MainPanel"; }, 10.0));
    session->Frames(90);
    Press("TournamentButton");
    ASSERT_TRUE(
        session->RunUntil([] { return UiDriver::CurrentPanel() == "TournamentPanel"; }, 5.0));
    session->Frames(60);
    map = game::AUIManager::Current()->GetPanel<game::TournamentPanel>();
    EXPECT_EQ(UiDriver::TextOf("TournamentSkipCooldownButton"), "07:00:00");
    EXPECT_TRUE(map->territory(opponent)->tickShown());

    // Skipping by video: the cooldown ends and an opponent is drawn at once,
    // never the home nation nor the conquered one while others remain.
    Press("TournamentSkipCooldownButton");
    ASSERT_TRUE(session->RunUntil([&] { return datas->lastRndOpponentNationIndex() >= 0; }, 10.0))
        << "the video's reward never came";
    EXPECT_EQ(datas->tournamentCooldownRemainingTime(), 0u);
    EXPECT_TRUE(map->isCoolDownFinished());
    const int next = datas->lastRndOpponentNationIndex();
    EXPECT_NE(next, 0);
    EXPECT_NE(next, opponent);
    session->Frames(5);
    EXPECT_TRUE(Shown("TournamentPlayButton"));
    EXPECT_EQ(UiDriver::TextOf("RewardCoinsText"), "+750") << "one conquest so far";

    // And race again.
    Press("TournamentPlayButton");
    ASSERT_TRUE(session->RunUntil(
        [&] { return UiDriver::CurrentPanel() == "TournamentStartPanel" && session->car(); },
        10.0));
}

TEST_F(TournamentScenario, TheRivalsNameIsShownInThePlayersLanguage) {
    Open(game::PublisherServices::AdMode::None);
    game::GameDatas* datas = session->datas();
    const auto& list = game::ApplicationManager::assets()->listNationInfos;
    for (const char* language : {"en", "zh"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(game::Strings::SetLanguage(language));
        OpenMap();
        const int rival = datas->lastRndOpponentNationIndex();
        ASSERT_GE(rival, 0);
        eng::GameObject* label = UiDriver::Find("OpponentName");
        ASSERT_NE(label, nullptr);
        const eng::Text* text = label->GetComponentInChildren<eng::Text>(true);
        ASSERT_NE(text, nullptr);
        const std::string& code = list[static_cast<size_t>(rival)].flagSprite.name;
        EXPECT_EQ(text->text, game::Strings::Get("nation." + code.substr(code.rfind('_') + 1)));
        if (std::string(language) == "en")
            EXPECT_NE(text->text, list[static_cast<size_t>(rival)].name)
                << "the nation list's own name is the Chinese one";
        else
            EXPECT_EQ(text->text, list[static_cast<size_t>(rival)].name);
        game::AUIManager::Current()->OpenPanel<game::MainPanel>();
        session->Frames(10);
    }
}

TEST_F(TournamentScenario, DuringTheCooldownWithoutAVideoAnOpponentIsDrawnAtOnce) {
    Open(game::PublisherServices::AdMode::None);
    game::GameDatas* datas = session->datas();
    datas->SetTournamentCooldownRemainingTime(kNow + 600);
    datas->SetLastRndOpponentNationIndex(-1);
    game::TournamentPanel* map = OpenMap();
    EXPECT_FALSE(map->isCoolDownFinished());
    EXPECT_GE(datas->lastRndOpponentNationIndex(), 0);
    EXPECT_TRUE(Shown("TournamentPlayButton"));
    EXPECT_FALSE(Shown("TournamentRerollButton")) << "no video: no reroll";
    EXPECT_FALSE(Shown("TournamentSkipCooldownButton"));

    // A clock set back across the cooldown does not stretch it.
    eng::Clock::SetOverride(kNow - 86400);
    session->Frames(2);
    EXPECT_LE(datas->tournamentCooldownRemainingTime(), kNow - 86400 + cooldown());
}

}  // namespace

namespace {

TEST_F(TournamentScenario, AnOpponentThatBecameTheHomeNationIsDrawnAgain) {
    Open(game::PublisherServices::AdMode::None);
    game::GameDatas* datas = session->datas();
    datas->SetLastRndOpponentNationIndex(2);
    datas->SetSelectedNationIndex(2);  // chosen in the settings after the draw
    OpenMap();
    EXPECT_GE(datas->lastRndOpponentNationIndex(), 0);
    EXPECT_NE(datas->lastRndOpponentNationIndex(), 2);
    EXPECT_TRUE(Shown("TournamentPlayButton"));
}

}  // namespace
