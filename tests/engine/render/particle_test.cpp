/*
 * Tests particle emission, lifetime, motion, play state and appearance by comparing particle
 * counts and values with hand-worked figures. The fixture keeps an Engine alive and makes systems
 * whose particles outlast the test, so a count normally equals the number emitted. Time moves in
 * one of two ways: Simulate advances a single system directly, while engine.RunFrames drives
 * systems through the frame loop. Tests that need deaths, looping or automatic play override the
 * fixture's settings.
 */
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/render/particle_system.h"

namespace eng {
namespace {

class ParticleTest : public ::testing::Test {
protected:
    // AddComponent has already started the system by the time playOnAwake is cleared, so the
    // result may still be playing; a test that needs it idle must call Stop. The 100 s lifetime
    // makes particleCount a tally of emissions.
    ParticleSystem* Make(const char* name = "FX", Transform* parent = nullptr) {
        ParticleSystem* ps = GameObject::Create(name, parent)->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        ps->startLifetime = 100.f;  // nothing dies unless a test says so
        ps->looping = false;
        return ps;
    }
    // Advances in steps of dt until `seconds` have passed.
    static void Run(ParticleSystem* ps, float seconds, float dt) {
        // Rounds rather than truncates, since a float quotient such as 2.5 / (1/60) may fall just
        // under 150 and lose a step.
        const int steps = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < steps; ++i) ps->Simulate(dt);
    }
    Engine engine;
};

// Fractions of a particle must carry over between steps: 3/s at 0.1 s is 0.3 per step, yet ten
// steps give 3. The 100/s case needs 10 particles from one step. The 5 s duration outlasts the
// longest run, so no cycle end interferes.
TEST_F(ParticleTest, RateOverTimeEmitsRateTimesTime) {
    struct Case {
        float rate, seconds, dt;
        int expected;
    };
    const Case cases[] = {
        {10.f, 1.f, 1.f / 60.f, 10}, {10.f, 2.5f, 1.f / 60.f, 25}, {30.f, 0.5f, 1.f / 90.f, 15},
        {3.f, 1.f, 0.1f, 3},         {100.f, 0.1f, 0.1f, 10},       {0.f, 1.f, 1.f / 60.f, 0},
    };
    for (const Case& c : cases) {
        ParticleSystem* ps = Make();
        ps->rateOverTime = c.rate;
        ps->duration = 5.f;
        ps->Play();
        Run(ps, c.seconds, c.dt);
        EXPECT_EQ(ps->particleCount(), c.expected) << c.rate << "/s for " << c.seconds << " s";
    }
}

// A burst lists its start time, particles per shot, number of shots and interval. {0, 10, 8, 0.05}
// fires from 0 to 0.35 s, 80 in all; by 0.21 s five shots have fired, giving 50. With a count of 0
// and a 2 s cycle, shots fall at 0, 0.5, 1 and 1.5 s, so 4, although the run lasts 3 s.
TEST_F(ParticleTest, BurstsRepeatCycleCountTimesAtTheirInterval) {
    struct Case {
        const char* name;
        std::vector<ParticleBurst> bursts;
        float seconds;
        int expected;
    };
    const Case cases[] = {
        {"coins: 10 × 8 at 0.05 s", {{0.f, 10, 8, 0.05f}}, 1.f, 80},
        {"coins after 0.21 s: shots at 0 .. 0.2", {{0.f, 10, 8, 0.05f}}, 0.21f, 50},
        {"rewarded: two bursts of 20 × 8", {{0.f, 20, 8, 0.05f}, {0.25f, 20, 8, 0.05f}}, 1.f, 320},
        {"a single shot", {{0.5f, 7, 1, 0.01f}}, 1.f, 7},
        {"not reached yet", {{0.5f, 7, 1, 0.01f}}, 0.4f, 0},
        {"cycleCount 0 repeats until the cycle ends", {{0.f, 1, 0, 0.5f}}, 3.f, 4},
    };
    for (const Case& c : cases) {
        ParticleSystem* ps = Make();
        ps->rateOverTime = 0.f;
        ps->duration = 2.f;
        ps->bursts = c.bursts;
        ps->Play();
        Run(ps, c.seconds, 0.01f);
        EXPECT_EQ(ps->particleCount(), c.expected) << c.name;
    }
}

TEST_F(ParticleTest, LoopingRepeatsTheCycleAndANonLoopingSystemStops) {
    ParticleSystem* loop = Make();
    loop->rateOverTime = 0.f;
    loop->duration = 1.f;
    loop->looping = true;
    loop->bursts = {{0.f, 5, 1, 0.01f}};
    loop->Play();
    Run(loop, 3.5f, 0.05f);
    EXPECT_EQ(loop->particleCount(), 20);  // cycles starting at 0, 1, 2 and 3 s
    EXPECT_TRUE(loop->isEmitting());

    ParticleSystem* once = Make();
    once->rateOverTime = 10.f;
    once->duration = 1.f;
    once->startLifetime = 0.5f;
    once->Play();
    Run(once, 1.f, 0.05f);
    EXPECT_FALSE(once->isEmitting());
    EXPECT_TRUE(once->isPlaying());  // its particles still live
    // The last particles are born by 1 s and live 0.5 s, so all are gone by 1.6 s; only then does
    // isPlaying turn false.
    Run(once, 0.6f, 0.05f);
    EXPECT_EQ(once->particleCount(), 0);
    EXPECT_FALSE(once->isPlaying());
}

// Zero start speed leaves gravity as the only source of velocity: 50 steps of 9.81 * 0.01 give
// −4.905. The second run brings the age to 1.01 s, just past the lifetime, so the check does not
// hang on an exact tie.
TEST_F(ParticleTest, ParticlesDieAtTheirLifetimeAndFallWithGravity) {
    ParticleSystem* ps = Make();
    ps->rateOverTime = 0.f;
    ps->startLifetime = 1.f;
    ps->startSpeed = 0.f;
    ps->gravityModifier = 1.f;
    ps->simulationSpace = ParticleSimulationSpace::World;
    ps->Emit(3);
    Run(ps, 0.5f, 0.01f);
    ASSERT_EQ(ps->particleCount(), 3);
    EXPECT_NEAR(ps->particles()[0].velocity.y, -9.81f * 0.5f, 1e-3f);
    Run(ps, 0.51f, 0.01f);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleTest, MaxParticlesCapsEmissionAndEmissionCanBeSwitchedOff) {
    ParticleSystem* ps = Make();
    ps->maxParticles = 25;
    ps->bursts = {{0.f, 100, 1, 0.01f}};
    ps->Play();
    ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 25);

    ParticleSystem* off = Make();
    off->emissionEnabled = false;
    off->bursts = {{0.f, 100, 1, 0.01f}};
    off->Play();
    Run(off, 1.f, 0.1f);
    EXPECT_EQ(off->particleCount(), 0);
    // Switching emission off does not change the play state: the system runs its cycle without
    // producing particles.
    EXPECT_TRUE(off->isPlaying());
}

TEST_F(ParticleTest, PlayStopAndClearReachChildSystems) {
    ParticleSystem* parent = Make("Parent");
    ParticleSystem* child = Make("Child", parent->transform());
    for (ParticleSystem* ps : {parent, child}) {
        ps->rateOverTime = 0.f;
        ps->bursts = {{0.f, 4, 1, 0.01f}};
    }
    parent->Play();  // with children by default
    parent->Simulate(0.1f);
    child->Simulate(0.1f);
    EXPECT_EQ(parent->particleCount(), 4);
    EXPECT_EQ(child->particleCount(), 4);

    // Stop ends emission in parent and child, but live particles keep the child playing. Clear
    // removes them, which leaves it stopped.
    parent->Stop();
    EXPECT_FALSE(child->isEmitting());
    EXPECT_TRUE(child->isPlaying());
    parent->Clear();
    EXPECT_EQ(child->particleCount(), 0);
    EXPECT_TRUE(child->isStopped());

    parent->Play(false);
    EXPECT_TRUE(parent->isEmitting());
    EXPECT_FALSE(child->isEmitting());
}

// Skips Make so that playOnAwake keeps its default. The rate set after creation still applies: 60
// frames of 1/60 s at 10/s give 10.
TEST_F(ParticleTest, PlayOnAwakeRunsInTheFrameLoop) {
    ParticleSystem* ps = GameObject::Create("Sparkle")->AddComponent<ParticleSystem>();
    ps->rateOverTime = 10.f;
    ps->startLifetime = 100.f;
    EXPECT_TRUE(ps->isEmitting());
    engine.RunFrames(60, 1.f / 60.f);
    EXPECT_EQ(ps->particleCount(), 10);
}

// totalEmitted adds up across plays and hand-made bursts: 3 from Emit, 10 from a full one-second
// cycle, then 5 from half a cycle, giving 13 and then 18. Emit alone does not start the rate, so
// its 3 particles live at 20 frames (0.33 s) and are gone at 40 (0.67 s).
TEST_F(ParticleTest, AnIdleSystemWakesOnPlayAndOnEmit) {
    ParticleSystem* ps = Make();
    ps->startLifetime = 0.5f;
    ps->rateOverTime = 10.f;
    ps->duration = 1.f;
    ps->Stop();  // created playing, before playOnAwake was switched off
    engine.RunFrames(30, 1.f / 60.f);  // stopped: nothing happens
    EXPECT_EQ(ps->totalEmitted(), 0);

    ps->Emit(3);  // a burst by hand lives out its half second in the frame loop
    engine.RunFrames(20, 1.f / 60.f);
    EXPECT_EQ(ps->particleCount(), 3);
    engine.RunFrames(20, 1.f / 60.f);
    EXPECT_EQ(ps->particleCount(), 0);

    ps->Play();  // a cycle of a second at 10/s
    // One frame more than a second, so rounding in the summed steps cannot leave the cycle
    // unfinished.
    engine.RunFrames(61, 1.f / 60.f);
    EXPECT_EQ(ps->totalEmitted(), 13);
    EXPECT_FALSE(ps->isEmitting());
    engine.RunFrames(60, 1.f / 60.f);
    EXPECT_TRUE(ps->isStopped());
    ps->Play();
    engine.RunFrames(30, 1.f / 60.f);
    EXPECT_EQ(ps->totalEmitted(), 18);
}

TEST_F(ParticleTest, TheSameSeedGivesTheSameParticles) {
    auto positions = [&](uint64_t seed) {
        // Seeded before the system exists, so whatever is drawn during creation or emission starts
        // from the same state. The results are then compared exactly, without a tolerance.
        Random::Seed(seed);
        ParticleSystem* ps = Make();
        ps->shape = ParticleShape::Sphere;
        ps->startSpeed = ParticleRange(1.f, 3.f);
        ps->startSize = ParticleRange(0.1f, 0.5f);
        ps->Emit(16);
        ps->Simulate(0.25f);
        std::vector<float> out;
        for (const Particle& p : ps->particles()) out.insert(out.end(), {p.position.x, p.position.y, p.position.z, p.startSize});
        return out;
    };
    EXPECT_EQ(positions(7), positions(7));
    EXPECT_NE(positions(7), positions(8));
}

// Positions are read straight after Emit with no Simulate between, so they are spawn points. A
// cone with zero angle and radius shrinks to a beam along +z. shapeBoxSize holds full extents, so
// {2, 4, 6} allows ±1, ±2 and ±3.
TEST_F(ParticleTest, ShapesEmitWhereTheySay) {
    ParticleSystem* cone = Make();
    cone->shape = ParticleShape::Cone;
    cone->shapeAngle = 0.f;
    cone->shapeRadius = 0.f;
    cone->startSpeed = 2.f;
    cone->Emit(5);
    for (const Particle& p : cone->particles()) EXPECT_NEAR(glm::distance(p.velocity, Vec3(0, 0, 2)), 0.f, 1e-5f);

    ParticleSystem* sphere = Make();
    sphere->shape = ParticleShape::Sphere;
    sphere->shapeRadius = 2.f;
    sphere->Emit(50);
    for (const Particle& p : sphere->particles()) {
        EXPECT_LE(glm::length(p.position), 2.f + 1e-4f);
        EXPECT_NEAR(glm::length(p.velocity), 5.f, 1e-3f);
    }

    ParticleSystem* box = Make();
    box->shape = ParticleShape::Box;
    box->shapeBoxSize = {2.f, 4.f, 6.f};
    box->Emit(50);
    for (const Particle& p : box->particles()) {
        EXPECT_LE(std::abs(p.position.x), 1.f);
        EXPECT_LE(std::abs(p.position.y), 2.f);
        EXPECT_LE(std::abs(p.position.z), 3.f);
    }
}

// Both modules scale the start values. At half life the size curve gives 0.5, so 2 * 0.5 = 1; the
// gradient is white with alpha 0.5, so green stays 0.5 and alpha becomes 0.5.
TEST_F(ParticleTest, SizeAndColourOverLifetime) {
    ParticleSystem* ps = Make();
    ps->startLifetime = 2.f;
    ps->startSize = 2.f;
    ps->startColor = {1.f, 0.5f, 0.f, 1.f};
    ps->sizeOverLifetimeEnabled = true;
    ps->sizeOverLifetime = Curve({{0.f, 1.f, -1.f, -1.f}, {1.f, 0.f, -1.f, -1.f}});
    ps->colorOverLifetimeEnabled = true;
    ps->colorOverLifetime = Gradient::FromTo({1, 1, 1, 1}, {1, 1, 1, 0});
    ps->Emit(1);
    ps->Simulate(1.f);  // half its life
    const Particle& p = ps->particles().at(0);
    EXPECT_NEAR(ps->CurrentSize(p), 1.f, 1e-4f);
    const Color c = ps->CurrentColor(p);
    EXPECT_NEAR(c.g, 0.5f, 1e-5f);
    EXPECT_NEAR(c.a, 0.5f, 1e-5f);
}

}  // namespace
}  // namespace eng
