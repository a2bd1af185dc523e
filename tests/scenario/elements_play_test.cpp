// The environment elements in the real game, headless with real physics: a
// generated level whose pattern pool holds one pattern, driven by the smart
// bot. A breaking bridge drops the car into its gap, logs float at the
// density they are given, a rock fall waits for the car, and a landing after
// a jump thumps and raises dust.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/physics.h"
#include "engine/render/particle_system.h"
#include "play_session.h"
#include "terrain/bridge.h"
#include "terrain/floating_object.h"
#include "terrain/track_triggers.h"
#include "vehicle/tire.h"

namespace {

/// Index of a pattern of the shipped pool whose pieces include `prefab`.
int PatternWith(const std::string& prefab) {
    const auto& pool = game::Authored().assets.obstacles;
    for (size_t i = 0; i < pool.size(); ++i)
        for (const game::PrefabData& piece : pool[i].objectsDatas)
            if (piece.prefab.name() == prefab) return static_cast<int>(i);
    return -1;
}

class ElementsInPlay : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        session = new test::PlaySession({false, "smart", ""});
        session->OpenFromFirstScene();
        ASSERT_TRUE(session->WaitForLevel(20.0));
        shippedPool = game::Authored().assets.obstacles;
    }
    static void TearDownTestSuite() {
        game::Authored().assets.obstacles = shippedPool;
        delete session;
        session = nullptr;
    }
    void TearDown() override { game::Authored().assets.obstacles = shippedPool; }

    /// Generates the list's empty slot with only pattern `index` in the pool,
    /// starts it and calls `watch` every frame until the level ends (or 120 s);
    /// true when it was won.
    bool PlayWithPattern(int index, const std::function<void()>& watch) {
        if (index < 0) {
            ADD_FAILURE() << "the shipped pool has no such pattern";
            return false;
        }
        game::Authored().assets.obstacles = {shippedPool[static_cast<size_t>(index)]};
        const auto& levels = game::Authored().assets.shortLevels;
        int slot = -1;
        for (size_t i = 0; i < levels.size(); ++i)
            if (levels[i].empty()) slot = static_cast<int>(i);
        EXPECT_GE(slot, 0);
        eng::Random::Seed(21);
        const eng::Handle<game::Level> before(session->level());
        session->gm()->LoadLevel(slot);
        EXPECT_TRUE(session->RunUntil([&] { return !before && session->car(); }, 2.0));
        if (!session->car()) return false;
        session->gm()->StartLevel();
        startedAt = eng::Time::timeAsDouble();
        int won = -1;
        eng::ScopedConnection end =
            game::GameManager::OnLevelEnd.Add([&](bool w) { won = w ? 1 : 0; });
        session->RunUntil(
            [&] {
                watch();
                return won >= 0;
            },
            120.0);
        return won == 1;
    }

    static float CarX() { return session->car() ? session->car()->transform()->position().x : 0.f; }
    static float CarY() { return session->car() ? session->car()->transform()->position().y : 0.f; }

    /// Seconds since the level started.
    double Played() const { return eng::Time::timeAsDouble() - startedAt; }

    double startedAt = 0.0;
    static inline test::PlaySession* session = nullptr;
    static inline std::vector<game::ObstacleSO> shippedPool;
};

TEST_F(ElementsInPlay, ACarDrivingOntoABreakingBridgeDropsThroughIt) {
    game::BridgeBreaker* breaker = nullptr;
    float deck = 0.f, dropped = 0.f;
    bool brokeUnderTheCar = false;
    const bool won = PlayWithPattern(PatternWith("Obstacle_Bridge"), [&] {
        if (!breaker) {
            breaker = eng::SceneManager::FindObjectOfType<game::BridgeBreaker>();
            if (breaker) deck = breaker->m_bridge->parts().front()->position().y;
            return;
        }
        const auto planks = breaker->m_bridge->parts();
        const float from = planks.front()->position().x, to = from + 18.f;
        if (breaker->activated() && CarX() > from && CarX() < to) {
            brokeUnderTheCar = true;
            dropped = std::max(dropped, deck - CarY());
        }
    });
    ASSERT_NE(breaker, nullptr) << "the pattern placed no bridge";
    EXPECT_TRUE(brokeUnderTheCar) << "the bridge did not break while the car was on it";
    EXPECT_GT(dropped, 1.5f) << "the car did not drop through the broken bridge";
    EXPECT_TRUE(won) << "the car did not climb out of the gap to the finish";
}

TEST_F(ElementsInPlay, FloatingLogsRestInTheWaterAtTheDensityTheyAreGiven) {
    std::vector<game::FloatingObject*> logs;
    std::vector<eng::Collider2D*> pools;
    float firstLogX = 0.f;
    bool checked = false;
    PlayWithPattern(PatternWith("Obstacle_Log"), [&] {
        if (logs.empty()) {
            logs = eng::SceneManager::FindObjectsOfType<game::FloatingObject>();
            for (auto* c : eng::SceneManager::FindObjectsOfType<eng::BoxCollider2D>())
                if (c->gameObject()->CompareTag(game::kWaterTag)) pools.push_back(c);
            firstLogX = eng::kInfinity;
            for (const auto* log : logs)
                firstLogX = std::min(firstLogX, log->transform()->position().x);
            return;
        }
        // Some seconds after the start and well before the car reaches the first pool.
        if (checked || Played() < 3.5 || CarX() > firstLogX - 8.f) return;
        checked = true;
        for (const game::FloatingObject* log : logs) {
            const eng::Rigidbody2D* body = log->m_rigidbody2D.get();
            const eng::Collider2D* water = nullptr;
            for (const eng::Collider2D* pool : pools)
                if (std::abs(pool->bounds().center.x - body->position().x) <
                    pool->bounds().extents.x)
                    water = pool;
            ASSERT_NE(water, nullptr) << "a log drifted out of its pool";
            const float surface = water->bounds().max().y;
            const float h = log->m_volume.y;
            const float share =
                body->mass() / (log->m_volume.x * log->m_volume.y * log->m_waterDensityMultiplier);
            EXPECT_NEAR(body->position().y, surface + h * 0.5f - share * h, 0.06f)
                << "a log of share " << share << " does not rest where its density puts it ("
                << logs.size() << " logs, at x " << body->position().x << ", surface " << surface
                << ", t " << eng::Time::timeAsDouble() << ")";
            EXPECT_LT(std::abs(body->velocity().y), 0.1f);
        }
    });
    ASSERT_FALSE(logs.empty()) << "the pattern placed no logs";
    EXPECT_TRUE(checked) << "the car reached the pool too early to look at the logs";
}

TEST_F(ElementsInPlay, ATriggerReleasedRockFallsWhenTheCarPassesAndNotBefore) {
    game::PhysicsTrigger* trigger = nullptr;
    std::vector<float> start;
    bool movedEarly = false, fell = false;
    float releasedAt = -1.f;
    PlayWithPattern(PatternWith("Obstacle_RockFall"), [&] {
        if (!trigger) {
            trigger = eng::SceneManager::FindObjectOfType<game::PhysicsTrigger>();
            if (trigger)
                for (const auto& rb : trigger->m_rbs) start.push_back(rb->position().y);
            return;
        }
        const float triggerX = trigger->transform()->position().x;
        for (size_t i = 0; i < trigger->m_rbs.size(); ++i) {
            const eng::Rigidbody2D* rb = trigger->m_rbs[i].get();
            if (!rb) continue;
            const float drop = start[i] - rb->position().y;
            if (!trigger->activated() && (std::abs(drop) > 1e-4f || !rb->isKinematic()))
                movedEarly = true;
            if (drop > 2.f) fell = true;
        }
        if (trigger->activated() && releasedAt < 0.f) releasedAt = CarX() - triggerX;
    });
    ASSERT_NE(trigger, nullptr) << "the pattern placed no rock fall";
    EXPECT_FALSE(movedEarly) << "a rock moved before the car passed the trigger";
    EXPECT_TRUE(trigger->activated());
    EXPECT_GT(releasedAt, -2.5f) << "released while the car was still " << -releasedAt
                                 << " units away";
    EXPECT_TRUE(fell) << "no rock fell after the release";
}

TEST_F(ElementsInPlay, ALandingAfterAJumpPlaysAnImpactSoundAndRaisesDust) {
    // The dust effect is created even though a headless run draws no particle.
    int dust = 0;
    bool impact = false;
    bool airborne = false;
    PlayWithPattern(PatternWith("Obstacle_Ramp"), [&] {
        const game::CarController* car = session->car();
        if (!car) return;
        if (!car->frontTireGrounded && !car->backTireGrounded) airborne = true;
        for (const game::Tire* tire : {car->frontTire(), car->backTire()}) {
            const auto* source =
                tire ? tire->gameObject()->GetComponent<eng::AudioSource>() : nullptr;
            if (source && source->isPlaying() && source->clip() &&
                source->clip()->name().rfind("Car Impact", 0) == 0)
                impact = true;
        }
        int now = 0;
        for (const eng::ParticleSystem* ps :
             eng::SceneManager::FindObjectsOfType<eng::ParticleSystem>())
            if (ps->gameObject()->name == "LandingDust") ++now;
        dust = std::max(dust, now);
    });
    EXPECT_TRUE(airborne) << "the car never left the ground";
    EXPECT_TRUE(impact) << "no landing played an impact sound on a wheel";
    EXPECT_GT(dust, 0) << "no landing raised dust";
}

}  // namespace
