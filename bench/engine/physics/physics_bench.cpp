// Cost of one fixed step of the physics layer against raw Box2D running the
// same bodies in the same process: five two-wheel cars driven by wheel
// torque on a 4 000-point chain-loop ground. The ratio counter is our
// engine frame (FixedUpdate drive + PhysicsWorld::FixedStep: sync, Box2D
// step, write-back, callbacks) over the raw Box2D step with the same drive.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/core.h"
#include "engine/physics/physics.h"

namespace {

using namespace eng;

// StepRaw passes this to Box2D as the step and the engine receives it as the frame time, so one
// Tick matches one raw step only while the engine's own fixed step is also 1/90 s.
constexpr float kDt = 1.f / 90.f;
constexpr int kCars = 5;
constexpr int kOutlinePoints = 4000;
constexpr float kTorque = 60.f;     // N·m on each wheel
constexpr float kMaxSpin = 900.f;   // deg/s
// 1800 steps at 1/90 s are 20 simulated seconds. At the spin cap (900 deg/s, about 15.7 rad/s) a
// 0.4 wheel rolls about 6.3 units per second, or some 126 units per run, far less than the length
// of the ground.
constexpr int kStepsPerRun = 1800;  // then both scenes are rebuilt (untimed)

float Ground(float x) { return 1.5f * std::sin(x * 0.05f) + 0.4f * std::sin(x * 0.31f); }

// Top profile left to right, then the two bottom corners: 4 000 points.
std::vector<Vec2> Outline() {
    std::vector<Vec2> p;
    // Two of the 4000 points are kept for the bottom corners, leaving 3998 for the top. At 0.5
    // spacing the top runs from x = -20 to x = 1978.5.
    const int top = kOutlinePoints - 2;
    for (int i = 0; i < top; ++i) {
        const float x = -20.f + static_cast<float>(i) * 0.5f;
        p.emplace_back(x, Ground(x));
    }
    // Right corner first, then left, so the closing edge rises back to the first point and the
    // loop winds clockwise. BuildRaw depends on this order when it reverses the points.
    p.emplace_back(p.back().x, -30.f);
    p.emplace_back(-20.f, -30.f);
    return p;
}

// Cars stand 12 units apart. The wheels hang 0.55 below the chassis centre with radius 0.4, so a
// start height of 1.2 leaves about 0.25 of clearance before they drop onto the ground.
Vec2 CarStart(int i) { return {static_cast<float>(i) * 12.f, Ground(static_cast<float>(i) * 12.f) + 1.2f}; }

// ---------------------------------------------------------------- our layer

class Drive : public Component {
public:
    // Must stay the same drive as StepRaw or the ratio compares different work: an impulse of 60 /
    // 90 = 0.67 per step, negative so the car rolls towards +x, then the spin cap, here in
    // degrees.
    void FixedUpdate() override {
        for (Rigidbody2D* w : wheels) {
            w->AddTorque(-kTorque * kDt, ForceMode2D::Impulse);
            w->SetAngularVelocity(Clamp(w->angularVelocity(), -kMaxSpin, kMaxSpin));
        }
    }
    // Not owned: BuildOurs fills this with the bodies of the separate wheel objects.
    std::vector<Rigidbody2D*> wheels;
};

// Needs a live Engine, which the callers create first. Sizes, masses, friction and joint values
// are repeated by hand in BuildRaw, so a change here has to be made there too.
void BuildOurs() {
    GameObject* ground = GameObject::Create("Ground");
    auto* edge = ground->AddComponent<EdgeCollider2D>();
    edge->SetLoop(true);
    edge->SetPoints(Outline());
    edge->SetSharedMaterial(PhysicsMaterial2D::Create("Dirt", 0.8f, 0.f));
    auto tire = PhysicsMaterial2D::Create("Tire", 1.f, 0.f);
    for (int i = 0; i < kCars; ++i) {
        const Vec2 at = CarStart(i);
        GameObject* car = GameObject::Create("Car");
        car->transform()->SetPosition(ToVec3(at));
        car->AddComponent<Rigidbody2D>()->SetMass(35.f);
        car->AddComponent<BoxCollider2D>()->SetSize({2.f, 0.5f});
        auto* drive = car->AddComponent<Drive>();
        for (float side : {1.f, -1.f}) {
            GameObject* w = GameObject::Create("Wheel");
            // The wheel is placed exactly at the joint's anchor, given below in the car's local
            // space, so the suspension starts without an offset.
            w->transform()->SetPosition(ToVec3(at + Vec2(0.8f * side, -0.55f)));
            auto* rb = w->AddComponent<Rigidbody2D>();
            auto* circle = w->AddComponent<CircleCollider2D>();
            circle->SetRadius(0.4f);
            circle->SetSharedMaterial(tire);
            rb->SetMass(15.f);
            auto* joint = car->AddComponent<WheelJoint2D>();
            joint->SetAnchor({0.8f * side, -0.55f});
            joint->SetConnectedBody(rb);
            joint->SetSuspension({4.f, 0.7f});
            drive->wheels.push_back(rb);
        }
    }
}

// ---------------------------------------------------------------- raw Box2D

struct RawScene {
    // The world owns its bodies, so the wheel pointers are valid only as long as it is; assigning
    // a new RawScene replaces both together.
    std::unique_ptr<b2World> world;
    std::vector<b2Body*> wheels;
};

// Call this after the fixtures are created: it divides by the mass they gave, and adding another
// one with density would recompute the mass. Box2D keeps inertia about the body origin, so the
// centre-of-mass part is taken out, scaled, and put back for the new mass. A wheel goes from mass
// 0.503 and inertia 0.040 to 15 and 1.2, which is again half of m * r * r.
void SetMass(b2Body* body, float mass) {
    b2MassData md;
    body->GetMassData(&md);
    const float scale = mass / md.mass;
    const float ic = md.I - md.mass * b2Dot(md.center, md.center);
    md.mass = mass;
    md.I = ic * scale + mass * b2Dot(md.center, md.center);
    body->SetMassData(&md);
}

RawScene BuildRaw() {
    RawScene s;
    s.world = std::make_unique<b2World>(b2Vec2(0.f, -9.81f));
    b2BodyDef groundDef;
    b2Body* ground = s.world->CreateBody(&groundDef);
    std::vector<Vec2> outline = Outline();
    std::vector<b2Vec2> pts;
    // Chain shapes collide on one side only, and a counter-clockwise loop has its solid side
    // facing outwards. In the outline's own clockwise order the cars would fall through the
    // ground.
    for (auto it = outline.rbegin(); it != outline.rend(); ++it) pts.emplace_back(it->x, it->y);  // counter-clockwise
    b2ChainShape chain;
    chain.CreateLoop(pts.data(), static_cast<int32>(pts.size()));
    b2FixtureDef gfd;
    gfd.shape = &chain;
    gfd.friction = 0.8f;
    ground->CreateFixture(&gfd);
    for (int i = 0; i < kCars; ++i) {
        const Vec2 at = CarStart(i);
        b2BodyDef cd;
        cd.type = b2_dynamicBody;
        cd.position.Set(at.x, at.y);
        // BuildOurs sets neither angular damping nor a chassis friction, so the scenes match only
        // while the layer's defaults equal the values written out here.
        cd.angularDamping = 0.05f;
        b2Body* chassis = s.world->CreateBody(&cd);
        b2PolygonShape box;
        // SetAsBox takes half extents: this is the same 2 x 0.5 box as in BuildOurs.
        box.SetAsBox(1.f, 0.25f);
        b2FixtureDef cfd;
        cfd.shape = &box;
        cfd.density = 1.f;
        cfd.friction = 0.2f;
        chassis->CreateFixture(&cfd);
        SetMass(chassis, 35.f);
        for (float side : {1.f, -1.f}) {
            b2BodyDef wd;
            wd.type = b2_dynamicBody;
            wd.position.Set(at.x + 0.8f * side, at.y - 0.55f);
            wd.angularDamping = 0.05f;
            b2Body* wheel = s.world->CreateBody(&wd);
            b2CircleShape circle;
            circle.m_radius = 0.4f;
            b2FixtureDef wfd;
            wfd.shape = &circle;
            wfd.density = 1.f;
            wfd.friction = 1.f;
            wheel->CreateFixture(&wfd);
            SetMass(wheel, 15.f);
            b2WheelJointDef jd;
            jd.Initialize(chassis, wheel, wheel->GetPosition(), b2Vec2(0.f, 1.f));
            // Derives the spring from both masses, so it has to follow the SetMass calls. With 35
            // and 15 the effective mass is 10.5, and 4 Hz at damping ratio 0.7 gives a stiffness
            // of about 6630 and a damping of about 369.
            b2LinearStiffness(jd.stiffness, jd.damping, 4.f, 0.7f, chassis, wheel);
            s.world->CreateJoint(&jd);
            s.wheels.push_back(wheel);
        }
    }
    return s;
}

void StepRaw(RawScene& s) {
    const float maxSpin = kMaxSpin * b2_pi / 180.f;
    for (b2Body* w : s.wheels) {
        w->ApplyAngularImpulse(-kTorque * kDt, true);
        w->SetAngularVelocity(b2Clamp(w->GetAngularVelocity(), -maxSpin, maxSpin));
    }
    s.world->Step(kDt, 8, 3);
}

// ---------------------------------------------------------------- benchmarks

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void BM_RawBox2DStep(benchmark::State& state) {
    RawScene raw = BuildRaw();
    int steps = 0;
    for (auto _ : state) {
        // The count rises before the test, so iteration 1801 rebuilds and then takes step 1 of the
        // new run.
        if (++steps > kStepsPerRun) {
            state.PauseTiming();
            raw = BuildRaw();
            steps = 1;
            state.ResumeTiming();
        }
        StepRaw(raw);
    }
}
BENCHMARK(BM_RawBox2DStep);

void BM_EngineLayerStep(benchmark::State& state) {
    auto engine = std::make_unique<Engine>();
    BuildOurs();
    int steps = 0;
    for (auto _ : state) {
        if (++steps > kStepsPerRun) {
            state.PauseTiming();
            // Destroys the old engine before the next is constructed; assigning directly would
            // have two alive at once.
            engine.reset();
            engine = std::make_unique<Engine>();
            BuildOurs();
            steps = 1;
            state.ResumeTiming();
        }
        engine->Tick(kDt);
    }
}
BENCHMARK(BM_EngineLayerStep);

// Both in one loop, one step of each per iteration, so machine noise hits
// both alike; reports the mean cost of each and their ratio.
void BM_OverheadRatio(benchmark::State& state) {
    auto engine = std::make_unique<Engine>();
    BuildOurs();
    RawScene raw = BuildRaw();
    double rawTime = 0.0, ourTime = 0.0;
    int64_t n = 0;
    int steps = 0;
    for (auto _ : state) {
        if (++steps > kStepsPerRun) {
            // No PauseTiming is needed here: only the time between t0 and t2 is reported, and the
            // rebuild happens before t0.
            engine.reset();
            engine = std::make_unique<Engine>();
            BuildOurs();
            raw = BuildRaw();
            steps = 1;
        }
        const auto t0 = Clock::now();
        StepRaw(raw);
        const auto t1 = Clock::now();
        engine->Tick(kDt);
        const auto t2 = Clock::now();
        rawTime += Seconds(t0, t1);
        ourTime += Seconds(t1, t2);
        ++n;
        // The reported iteration time covers the raw step and the engine frame together; the
        // separate costs are in the counters.
        state.SetIterationTime(Seconds(t0, t2));
    }
    if (n > 0) {
        state.counters["raw_us"] = rawTime / static_cast<double>(n) * 1e6;
        state.counters["ours_us"] = ourTime / static_cast<double>(n) * 1e6;
        state.counters["overhead_ratio"] = rawTime > 0.0 ? ourTime / rawTime : 0.0;
    }
}
BENCHMARK(BM_OverheadRatio)->UseManualTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
