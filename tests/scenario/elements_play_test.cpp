// The environment elements in the real game, headless with real physics: a
// generated level whose pattern pool holds one pattern, driven by the smart
// bot. A breaking bridge drops the car into its gap, logs float at the
// density they are given, a rock fall waits for the car, and a landing after
// a jump thumps and raises dust. A cave roof lets an upright car through and
// holds a car that lands on its back until the stuck rule fails the level.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/particle_system.h"
#include "level/driving_bot.h"
#include "play_session.h"
#include "terrain/bridge.h"
#include "terrain/element_layers.h"
#include "terrain/enviro_spawner.h"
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

    /// Starts the generated level of the pool's pattern `index` and plays it
    /// for `seconds` (the bot drives); false when no car came.
    bool StartWithPattern(int index, double seconds) {
        game::Authored().assets.obstacles = {shippedPool[static_cast<size_t>(index)]};
        const auto& levels = game::Authored().assets.shortLevels;
        int slot = -1;
        for (size_t i = 0; i < levels.size(); ++i)
            if (levels[i].empty()) slot = static_cast<int>(i);
        eng::Random::Seed(21);
        const eng::Handle<game::Level> before(session->level());
        session->gm()->LoadLevel(slot);
        if (!session->RunUntil([&] { return !before && session->car(); }, 2.0)) return false;
        session->gm()->StartLevel();
        startedAt = eng::Time::timeAsDouble();
        session->RunUntil([] { return false; }, seconds);
        return session->car() != nullptr;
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

/// The underside of the first cave roof of the live level, in world units:
/// where it starts and ends and its lowest point, and where its pattern starts.
struct RoofSpan {
    float patternStart = 0.f;
    float from = 0.f, to = 0.f;
    eng::Vec2 lowest{0.f, 1e9f};
};

RoofSpan FindRoof(game::Level* level, const game::ObstacleSO& pattern) {
    RoofSpan roof;
    const game::PrefabData* piece = nullptr;
    for (const game::PrefabData& p : pattern.objectsDatas)
        if (p.prefab.name() == "Obstacle_Ceiling") piece = &p;
    game::EnviroSpawner* spawner = level ? level->enviroSpawner() : nullptr;
    if (!piece || !spawner) return roof;
    for (const auto& placed : spawner->placements()) {
        if (placed.name != "Obstacle_Ceiling") continue;
        const eng::Vec2 at{placed.position.x, placed.position.y};
        const auto& points = piece->colliderPoints;
        roof.patternStart = at.x - piece->position.x;
        roof.from = at.x + points.front().x;
        roof.to = roof.from;
        for (size_t i = 0; i < points.size() && at.x + points[i].x >= roof.to; ++i) {
            roof.to = at.x + points[i].x;
            if (at.y + points[i].y < roof.lowest.y) roof.lowest = at + points[i];
        }
        break;
    }
    return roof;
}

TEST_F(ElementsInPlay, AnUprightCarDrivesUnderACaveRoofWithoutMeetingTheStuckRule) {
    const int index = PatternWith("Obstacle_Ceiling");
    ASSERT_GE(index, 0) << "the shipped pool has no cave roof";
    RoofSpan roof;
    bool under = false, stuck = false, upsideDown = false;
    float slowest = 1e9f;
    const bool won = PlayWithPattern(index, [&] {
        if (roof.to <= roof.from) roof = FindRoof(session->level(), shippedPool[index]);
        const game::CarController* car = session->car();
        if (!car || roof.to <= roof.from || CarX() < roof.from || CarX() > roof.to) return;
        under = true;
        stuck = stuck || car->timeStartStay != -1.f;
        upsideDown = upsideDown || std::abs(eng::WrapAngle180(car->rigidBody->rotation())) > 90.f;
        slowest = std::min(slowest, glm::length(car->rigidBody->velocity()));
    });
    ASSERT_GT(roof.to, roof.from) << "the pattern placed no cave roof";
    EXPECT_TRUE(won);
    EXPECT_TRUE(under) << "the car never drove under the roof";
    EXPECT_FALSE(upsideDown);
    EXPECT_FALSE(stuck) << "the stuck count started under the roof";
    EXPECT_GT(slowest, 0.2f) << "the car came nearly to rest under the roof";
}

TEST_F(ElementsInPlay, ACarThatKeepsTiltingInTheAirEndsOnItsBackUnderACaveRoofAndFails) {
    // Holding the finger down all the way tilts the car over in the canyon's
    // jump; it slides in on its back under the roof and cannot roll free there.
    const int index = PatternWith("Obstacle_Ceiling");
    ASSERT_GE(index, 0) << "the shipped pool has no cave roof";
    game::DrivingBot* bot = eng::SceneManager::FindObjectOfType<game::DrivingBot>();
    ASSERT_NE(bot, nullptr);
    bot->mode = game::BotMode::Hold;
    RoofSpan roof;
    bool onItsBackUnder = false, rightedUnder = false;
    const bool won = PlayWithPattern(index, [&] {
        if (roof.to <= roof.from) roof = FindRoof(session->level(), shippedPool[index]);
        const game::CarController* car = session->car();
        if (!car || roof.to <= roof.from || CarX() < roof.from || CarX() > roof.to) return;
        const float angle = std::abs(eng::WrapAngle180(car->rigidBody->rotation()));
        if (angle > 120.f) onItsBackUnder = true;
        // At the cave's mouth the roof rises: a car that slid back out there
        // on its back may turn over, as in the open.
        constexpr float kMouth = 3.f;
        const bool deepUnder = CarX() > roof.from + kMouth && CarX() < roof.to - kMouth;
        if (onItsBackUnder && deepUnder && angle < 30.f &&
            (car->frontTireGrounded || car->backTireGrounded))
            rightedUnder = true;
    });
    bot->mode = game::BotMode::Smart;
    EXPECT_FALSE(won) << "holding alone won the canyon";
    EXPECT_TRUE(onItsBackUnder) << "the car never lay on its back under the roof";
    EXPECT_FALSE(rightedUnder) << "the car rolled back on its wheels under the roof";
}

TEST_F(ElementsInPlay, ACarOnItsBackRollsBackInTheOpenAndFailsAtRestUnderACaveRoof) {
    const int index = PatternWith("Obstacle_Ceiling");
    ASSERT_GE(index, 0) << "the shipped pool has no cave roof";
    struct Case {
        const char* name;
        bool underTheRoof;  // else on the plain road before the pattern
        bool fingerDown;
        float along;  // where under the roof: share of the underside's run (else its lowest point)
        double latest;  // s after the drop by which the level has failed
    };
    const Case cases[] = {
        {"in the open, finger down: it rolls back on its wheels", false, true, -1.f, 0.0},
        {"under the roof at its lowest, finger up: the stuck rule fails the level", true, false,
         -1.f, 5.0},
        // Dropped up the canyon's slope it slides down and rocks on its back
        // while the finger drives its wheels against the roof; that does not
        // put the count back: the level fails soon after the car settles.
        {"under the roof up the slope, finger down: the level fails", true, true, 0.29f, 6.0},
    };
    game::DrivingBot* bot = eng::SceneManager::FindObjectOfType<game::DrivingBot>();
    ASSERT_NE(bot, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bot->mode = game::BotMode::Hold;
        ASSERT_TRUE(StartWithPattern(index, 0.5));
        const RoofSpan roof = FindRoof(session->level(), shippedPool[index]);
        ASSERT_GT(roof.to, roof.from);
        const float x = !c.underTheRoof ? roof.patternStart - 8.f
                        : c.along < 0.f ? roof.lowest.x
                                        : roof.from + (roof.to - roof.from) * c.along;
        const float from = c.underTheRoof ? roof.lowest.y - 0.1f : roof.lowest.y + 80.f;
        const eng::RaycastHit2D ground =
            eng::Physics2D::Raycast({x, from}, {0.f, -1.f}, 200.f, 1 << game::kElementGroundLayer);
        ASSERT_TRUE(ground);
        game::CarController* car = session->car();
        car->transform()->SetPositionAndRotation(
            {x, ground.point.y + 0.8f, car->transform()->position().z},
            eng::EulerToQuat({0.f, 0.f, 180.f}));
        for (eng::Rigidbody2D* body : {car->rigidBody.get(), car->frontTire()->rigidBody.get(),
                                       car->backTire()->rigidBody.get()}) {
            body->SetVelocity({0.f, 0.f});
            body->SetAngularVelocity(0.f);
        }
        bot->SetEnabled(c.fingerDown);
        const double dropped = eng::Time::timeAsDouble();
        int won = -1;
        bool righted = false;
        eng::ScopedConnection end =
            game::GameManager::OnLevelEnd.Add([&](bool w) { won = w ? 1 : 0; });
        // The bodies take the new pose at the next physics step.
        session->RunUntil([] { return false; }, 0.1);
        session->RunUntil(
            [&] {
                const game::CarController* now = session->car();
                if (now && (now->frontTireGrounded || now->backTireGrounded) &&
                    std::abs(eng::WrapAngle180(now->rigidBody->rotation())) < 30.f)
                    righted = true;
                return won >= 0 || (!c.underTheRoof && righted);
            },
            8.0);
        const double seconds = eng::Time::timeAsDouble() - dropped;
        bot->SetEnabled(true);
        if (!c.underTheRoof) {
            EXPECT_EQ(won, -1) << "the level ended";
            EXPECT_TRUE(righted) << "the car did not roll back on its wheels";
            continue;
        }
        EXPECT_EQ(won, 0) << "the level did not fail";
        EXPECT_FALSE(righted) << "the car rolled back on its wheels under the roof";
        EXPECT_GT(seconds, 3.0) << "the level failed before 3 s on the back";
        EXPECT_LT(seconds, c.latest) << "a car trapped on its back failed late";
    }
    bot->mode = game::BotMode::Smart;
}

}  // namespace
