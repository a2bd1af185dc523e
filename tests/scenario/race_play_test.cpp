// Races in the real game headless, from the first scene, with the shipped
// content and three opponents: a player who holds still is beaten and ranks
// fourth; the smart bot wins and its rank goes into the run report; on a
// tournament level the drivers finish in the order of their speed caps
// whatever the player does; and after a tournament win the podium ceremony
// puts the three leading cars on their steps in its order.

#include <gtest/gtest.h>

#include <algorithm>

#include "app/authored_content.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/virtual_camera.h"
#include "level/end_level_trigger.h"
#include "level/run_report.h"
#include "opponents/opponents.h"
#include "play_session.h"

namespace {

using game::GameState;

// Each test opens a session through Open(), which also hooks up the two observers that outlast
// level changes: the list of level results and the run report. Tests then start the level, run
// frames until a condition or a time limit, and read those observers.
class RaceScenario : public ::testing::Test {
  protected:
    // The settings object is shared by the whole program, so the old value is kept here and put
    // back in TearDown; otherwise later tests would inherit race mode.
    void SetUp() override {
        test::EnsureContent();
        game::GameSettings& settings = game::Authored().config.game;
        m_savedFakeMulti = settings.cohortFakeMulti;
        settings.cohortFakeMulti = 1;  // every classic level is a race
    }
    // The session goes first, so it is destroyed while the race setting is still in force.
    void TearDown() override {
        session.reset();
        game::Authored().config.game.cohortFakeMulti = m_savedFakeMulti;
    }
    void Open(game::LevelPlaySetup setup) {
        session = std::make_unique<test::PlaySession>(setup);
        session->OpenFromFirstScene();
        ASSERT_TRUE(session->WaitForLevel(20.0)) << "the main scene never loaded a level";
        // The handler is added only after the first level has loaded, so the list holds results
        // from that point on. Comparing the whole list later also proves that the level ended
        // exactly once.
        levelEnds = game::GameManager::OnLevelEnd.Add([this](bool won) { ends.push_back(won); });
        eng::GameObject* go = eng::GameObject::Create("TestReport");
        // Keeps the report alive across scene loads, since the tests read it after the race.
        eng::SceneManager::DontDestroyOnLoad(go);
        report = go->AddComponent<game::RunReport>();
    }
    /// Loads a tournament level as the tournament start does.
    void LoadTournament(int nation) {
        // The nation index is stored before LoadLevel, so it is already in place while the level
        // is built. The wait then needs both the new level's name and a car, because the previous
        // level could still be the live one.
        game::GameAssets* assets = game::ApplicationManager::assets();
        session->datas()->SetLastRndOpponentNationIndex(nation);
        const game::NamedTemplate level =
            assets->listNationInfos[static_cast<size_t>(nation)].level;
        session->gm()->LoadLevel(level, game::kTemplateLevelIndex);
        ASSERT_TRUE(session->RunUntil(
            [&] {
                return session->level() && session->level()->displayName() == level.name() &&
                       session->car();
            },
            5.0));
    }
    // Gives the opponents by aiRank (0 to 2), not by their place in level->cars, which follows the
    // race order and changes during play. The player's car fails the cast and is skipped. A rank
    // nobody holds stays null, and a rank outside 0 to 2 makes at() throw.
    std::vector<game::AutomatedCarController*> Opponents() const {
        std::vector<game::AutomatedCarController*> out(3, nullptr);
        for (const auto& handle : session->level()->cars)
            if (auto* ai = dynamic_cast<game::AutomatedCarController*>(handle.get()))
                out.at(static_cast<size_t>(ai->aiRank())) = ai;
        return out;
    }
    // Returns false when the time runs out before the level has a result, whether a win or a loss.
    bool RunToTheEnd(double seconds) {
        return session->RunUntil([&] { return session->gm()->gameState == GameState::EndGame; },
                                 seconds);
    }

    std::unique_ptr<test::PlaySession> session;
    eng::ScopedConnection levelEnds;
    // One entry for each level result: true for a win, false for a loss.
    std::vector<bool> ends;
    game::RunReport* report = nullptr;

  private:
    int32_t m_savedFakeMulti = 0;
};

TEST_F(RaceScenario, APlayerWhoHoldsStillIsBeatenAndRanksFourth) {
    Open({false, "", ""});
    game::Level* level = session->level();
    ASSERT_TRUE(level->isRaceMode());
    ASSERT_EQ(level->cars.size(), 4u) << "three opponents race the player";
    for (game::AutomatedCarController* ai : Opponents()) {
        ASSERT_NE(ai, nullptr);
        EXPECT_NE(ai->flag(), nullptr) << "each opponent carries a flag";
        EXPECT_NE(ai->fakeId.get(), nullptr) << "each opponent has its label";
    }
    session->gm()->StartLevel();
    ASSERT_TRUE(RunToTheEnd(600.0)) << "no opponent reached the finish";
    EXPECT_EQ(ends, std::vector<bool>{false}) << "an opponent first at the finish fails the level";

    const game::RunReportData data = report->Snapshot();
    EXPECT_EQ(data.raceRank, 4);
    ASSERT_EQ(data.opponents.size(), 3u);
    const int nations =
        static_cast<int>(game::ApplicationManager::assets()->listNationInfos.size());
    for (size_t i = 0; i < 3; ++i) {
        const game::OpponentReportData& o = data.opponents[i];
        // The report lists opponents in finishing order. With the player fourth, they hold ranks
        // 1, 2 and 3.
        EXPECT_EQ(o.rank, static_cast<int>(i) + 1);
        // Upper-casing the name again must change nothing, so it has to be upper case already.
        EXPECT_EQ(o.nickname, game::ToUpperInvariant(o.nickname));
        EXPECT_TRUE(o.nation >= 0 && o.nation < nations) << o.nation;
    }
    EXPECT_TRUE(data.opponents[0].finished) << "the winner crossed the line";
    const std::string json = data.ToJson();
    // The match is on exact text, including the space after the colon, so a change of JSON layout
    // fails here too.
    EXPECT_NE(json.find("\"raceRank\": 4"), std::string::npos) << json;
    EXPECT_NE(json.find("\"finished\": true"), std::string::npos) << json;
}

TEST_F(RaceScenario, TheSmartBotWinsTheRaceAndItsRankIsReported) {
    // The first field is true here, and the level starts without a StartLevel call from the test.
    Open({true, "smart", ""});
    const uint64_t pointsBefore = session->datas()->playerRank();
    ASSERT_TRUE(RunToTheEnd(120.0)) << "the race did not end";
    EXPECT_EQ(ends, std::vector<bool>{true});
    EXPECT_EQ(session->datas()->playerRank(), pointsBefore + 1);
    const game::RunReportData data = report->Snapshot();
    EXPECT_EQ(data.raceRank, 1);
    ASSERT_EQ(data.opponents.size(), 3u);
    // The player holds rank 1, so the opponents move down to ranks 2 to 4.
    EXPECT_EQ(data.opponents[0].rank, 2);
    EXPECT_EQ(data.opponents[2].rank, 4);
    EXPECT_TRUE(session->car()->crown()->activeSelf()) << "the winner wears the crown";
}

TEST_F(RaceScenario, TournamentDriversFinishInTheOrderOfTheirSpeedCaps) {
    Open({false, "", ""});
    LoadTournament(0);
    game::Level* level = session->level();
    ASSERT_EQ(level->levelType(), game::LevelType::Tournament);
    const auto opponents = Opponents();
    for (size_t k = 0; k < 3; ++k) {
        ASSERT_NE(dynamic_cast<game::TournamentAutomatedCarController*>(opponents[k]), nullptr);
        // The caps are 10, 11 and 12 for aiRank 0, 1 and 2, so the highest aiRank should win.
        EXPECT_FLOAT_EQ(opponents[k]->maxSpeed(), 10.f + static_cast<float>(k));
    }
    session->gm()->StartLevel();
    bool bandFree = true;
    ASSERT_TRUE(session->RunUntil(
        [&] {
            for (const auto* ai : opponents) {
                const float f = ai->aiSpeed();
                // Checked on every frame, and once false it stays false. The comparison is exact:
                // a blended factor such as 0.8 fails the test even if it lasts a single frame.
                bandFree = bandFree && (f == 1.f || f == 0.6f || f == 1.5f);
            }
            return session->gm()->gameState == GameState::EndGame;
        },
        300.0))
        << "no tournament opponent reached the finish";
    EXPECT_TRUE(bandFree) << "a tournament driver took a rubber-band factor";
    EXPECT_EQ(ends, std::vector<bool>{false});
    // Race order at the end, leader first: the fastest cap ahead.
    const size_t n = level->cars.size();
    ASSERT_EQ(n, 4u);
    // The list runs from last to first. With four cars, index 3 is the driver capped at 12, index
    // 2 the one at 11, index 1 the one at 10, and index 0 the player who never moved off.
    EXPECT_EQ(level->cars[n - 1].get(), opponents[2]);
    EXPECT_EQ(level->cars[n - 2].get(), opponents[1]);
    EXPECT_EQ(level->cars[n - 3].get(), opponents[0]);
    EXPECT_EQ(level->cars[0].get(), session->car());
    EXPECT_TRUE(opponents[2]->hasFinished());
}

TEST_F(RaceScenario, ThePodiumCeremonyPutsTheLeadersOnTheStepsInItsOrder) {
    Open({false, "", ""});
    LoadTournament(1);
    game::Level* level = session->level();
    auto* podium = level->podium() ? level->podium()->GetComponent<game::Podium>() : nullptr;
    ASSERT_NE(podium, nullptr) << "a tournament level has its podium";
    const eng::Vec3 finish = level->arrival()->transform()->position();
    EXPECT_NEAR(level->podium()->transform()->position().x, finish.x + 25.f, 1e-3f);
    session->gm()->StartLevel();
    session->Frames(90);

    // The player crosses the line first; one opponent ends on its roof.
    game::CarController* player = session->car();
    const auto opponents = Opponents();
    // Placed 2.5 units short of the line and 1.5 above it, so the win has to come from the running
    // game and is not set by the test.
    player->transform()->SetPosition(finish + eng::Vec3(-2.5f, 1.5f, 0.f));
    ASSERT_TRUE(session->RunUntil([&] { return !ends.empty(); }, 10.0)) << "the win never came";
    ASSERT_EQ(ends, std::vector<bool>{true});
    // If this car is among the three leaders, the ceremony has to turn it upright again for the
    // up-vector check below to hold.
    opponents[1]->transform()->SetRotation(eng::RotationZ(180.f));
    session->Frames(2);
    ASSERT_EQ(level->cars.back().get(), player) << "the winner leads the race order";
    // Taken before the ceremony and used for all later checks; index 0 is the winner, so index i
    // stands for place i + 1.
    const auto leaders = game::Podium::LeadingCars(*level);
    ASSERT_EQ(leaders[0], player);

    // Read before the ceremony starts, while the trophy hangs 15 units above its final place.
    const eng::Vec3 trophyAt = podium->trophy()->position() - eng::Vec3(0.f, 15.f, 0.f);
    bool ended = false;
    // Connected before PlayCeremony so that the end signal cannot be missed.
    eng::ScopedConnection end = game::Podium::OnCeremonyEnd.Add([&] { ended = true; });
    ASSERT_TRUE(game::Podium::PlayCeremony(*level));
    EXPECT_EQ(podium->podiumVirtualCamera()->priority, game::Podium::kPodiumCameraPriority);

    // The moment each car leaves physics marks its drop.
    const double start = eng::Time::timeAsDouble();
    // Minus one means the car has not dropped yet. Only the first frame on which a car is
    // kinematic is stored, so later frames leave the time alone.
    double dropAt[3] = {-1.0, -1.0, -1.0};
    ASSERT_TRUE(session->RunUntil(
        [&] {
            for (int i = 0; i < 3; ++i)
                if (dropAt[i] < 0.0 && leaders[static_cast<size_t>(i)]->rigidBody->isKinematic())
                    dropAt[i] = eng::Time::timeAsDouble() - start;
            return ended;
        },
        8.0))
        << "the ceremony never ended";
    // Places drop in reverse order, 0.25 s apart: third at 2.0, second at 2.25, first at 2.5. The
    // 0.05 s margin allows for the drop being noticed only on a frame.
    EXPECT_NEAR(dropAt[2], 2.0, 0.05) << "the third place drops 0.5 s after the trophy";
    EXPECT_NEAR(dropAt[1], 2.25, 0.05);
    EXPECT_NEAR(dropAt[0], 2.5, 0.05) << "the winner comes last";
    // The end comes 3 s after the winner's drop, well inside the 8 s limit.
    EXPECT_NEAR(eng::Time::timeAsDouble() - start, 5.5, 0.05);

    for (int i = 0; i < 3; ++i) {
        const game::CarController* car = leaders[static_cast<size_t>(i)];
        // Cars rest with their origin half a unit above the slot.
        const eng::Vec3 slot = podium->slot(i)->position() + eng::Vec3(0.f, 0.5f, 0.f);
        EXPECT_LT(glm::length(car->transform()->position() - slot), 0.01f) << "place " << i + 1;
        const eng::Vec3 up = car->transform()->up();
        // An up.y of 0.999 allows a tilt of about 2.5 degrees.
        EXPECT_GT(up.y, 0.999f) << "place " << i + 1 << " stands upright";
        EXPECT_NEAR(car->transform()->eulerAngles().y, 90.f, 0.5f);
    }
    EXPECT_LT(glm::length(podium->trophy()->position() - trophyAt), 0.01f)
        << "the trophy ends where it was authored";
    EXPECT_TRUE(podium->effect()->isPlaying());
}

}  // namespace
