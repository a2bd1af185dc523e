// The podium of a tournament level: where the level puts it, the trophy
// raised out of view, the player's own label at the win, a ceremony that
// stops while the game time is paused, and a race too small for three steps.

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "level/end_level_trigger.h"
#include "race_fixture.h"

namespace {

class PodiumTest : public test::RaceFixture {
  protected:
    game::Podium* PodiumOf(game::Level& level) {
        return level.podium() ? level.podium()->GetComponent<game::Podium>() : nullptr;
    }
    /// The player crosses the line first.
    void Win(game::Level& level) {
        Play();
        engine.RunFrames(10);
        // Ahead of everyone for a frame (the race order sees it), then over the line.
        const eng::Vec3 finish = level.arrival()->transform()->position();
        level.vehicle()->transform()->SetPosition(finish + eng::Vec3(-4.f, 1.5f, 0.f));
        engine.RunFrames(1);
        level.vehicle()->transform()->SetPosition(finish + eng::Vec3(-0.5f, 1.5f, 0.f));
        for (int i = 0; i < 120 && gm->gameState != game::GameState::EndGame; ++i)
            engine.RunFrames(1);
        ASSERT_EQ(gm->gameState, game::GameState::EndGame);
    }
};

TEST_F(PodiumTest, StandsBeyondTheFinishWithItsTrophyRaisedAndThePlayerGetsALabelAtTheWin) {
    game::Level* level = LoadLevel("Fixture_Tournament");
    game::Podium* podium = PodiumOf(*level);
    ASSERT_NE(podium, nullptr);
    const eng::Vec3 finish = level->arrival()->transform()->position();
    EXPECT_LT(glm::length(level->podium()->transform()->position() -
                          (finish + eng::Vec3(25.f, 1.5f, 2.5f))),
              1e-3f);
    EXPECT_NEAR(podium->trophy()->localPosition().y, 4.2f + game::Podium::kTrophyRaise, 1e-3f);
    EXPECT_EQ(podium->podiumVirtualCamera()->priority, 0);
    datas->SetPlayerName("Noor");
    Win(*level);
    auto* label = dynamic_cast<game::FakeId*>(level->vehicle()->fakeId.get());
    ASSERT_NE(label, nullptr) << "a tournament win labels the player's car";
    EXPECT_EQ(label->shownName(), "Noor");
}

TEST_F(PodiumTest, PausingTheGameTimePausesTheCeremony) {
    game::Level* level = LoadLevel("Fixture_Tournament");
    Win(*level);
    game::Podium* podium = PodiumOf(*level);
    ASSERT_TRUE(game::Podium::PlayCeremony(*level));
    engine.RunFrames(150);  // 2.5 s: the cars are dropping
    const eng::Vec3 trophy = podium->trophy()->position();
    const eng::Vec3 third = Opponents(*level)[1]->transform()->position();
    eng::Time::SetTimeScale(0.f);
    engine.RunFrames(120);
    EXPECT_EQ(podium->trophy()->position(), trophy);
    EXPECT_EQ(Opponents(*level)[1]->transform()->position(), third);
    EXPECT_FALSE(podium->effect()->isPlaying());
    eng::Time::SetTimeScale(1.f);
    engine.RunFrames(240);
    EXPECT_TRUE(podium->effect()->isPlaying()) << "the ceremony went on once time ran again";
}

TEST_F(PodiumTest, ARaceOfTwoCarsLeavesTheThirdStepEmpty) {
    config.game.opponentsCount = 1;
    game::Level* level = LoadLevel("Fixture_Tournament");
    ASSERT_EQ(level->cars.size(), 2u);
    Win(*level);
    const auto leaders = game::Podium::LeadingCars(*level);
    EXPECT_EQ(leaders[0], level->vehicle());
    EXPECT_NE(leaders[1], nullptr);
    EXPECT_EQ(leaders[2], nullptr);
    bool ended = false;
    eng::ScopedConnection end = game::Podium::OnCeremonyEnd.Add([&] { ended = true; });
    ASSERT_TRUE(game::Podium::PlayCeremony(*level));
    engine.RunFrames(6 * 60);
    EXPECT_TRUE(ended);
    game::Podium* podium = PodiumOf(*level);
    EXPECT_LT(glm::length(level->vehicle()->transform()->position() -
                          (podium->slot(0)->position() + eng::Vec3(0.f, 0.5f, 0.f))),
              0.01f);
}

}  // namespace
