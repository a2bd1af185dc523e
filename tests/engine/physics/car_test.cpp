#include <cmath>
#include <cstdint>
#include <vector>

#include "physics_test_util.h"

namespace {

using namespace eng;
using physics_test::PhysicsTest;

// Ground profile: flat from x = −20 to 20, a smooth 6 m cosine hill up to
// x = 60, flat again to 200; a vertex every 0.5 m, closed 10 m below.
float HillHeight(float x) {
    if (x <= 20.f || x >= 60.f) return x >= 60.f ? 6.f : 0.f;
    return 3.f * (1.f - std::cos(kPi * (x - 20.f) / 40.f));
}

std::vector<Vec2> HillLoop() {
    std::vector<Vec2> p{{-20.f, -10.f}, {200.f, -10.f}};
    for (float x = 200.f; x >= -20.f; x -= 0.5f) p.emplace_back(x, HillHeight(x));
    return p;
}

// Drives like the game's car: an impulse torque on both wheels each physics
// step, with the wheel spin clamped.
class Drive : public Component {
public:
    void FixedUpdate() override {
        const float dt = Time::fixedDeltaTime();
        for (Rigidbody2D* w : wheels) {
            w->AddTorque(-torque * dt, ForceMode2D::Impulse);
            w->SetAngularVelocity(Clamp(w->angularVelocity(), -maxSpin, maxSpin));
        }
    }
    std::vector<Rigidbody2D*> wheels;
    float torque = 60.f;     ///< N·m
    float maxSpin = 1500.f;  ///< deg/s
};

struct Car {
    Rigidbody2D* chassis;
    Rigidbody2D* front;
    Rigidbody2D* back;
    Drive* drive;
};

// Chassis 2 × 0.5 m of 35 kg on two 0.4 m wheels of 15 kg, each held by a
// wheel joint with a 4 Hz suspension; tires of friction 1.
Car MakeCar(Vec2 at) {
    GameObject* body = GameObject::Create("Car");
    body->transform()->SetPosition(ToVec3(at));
    auto* chassis = body->AddComponent<Rigidbody2D>();
    body->AddComponent<BoxCollider2D>()->SetSize({2.f, 0.5f});
    chassis->SetMass(35.f);
    auto tire = PhysicsMaterial2D::Create("Tire", 1.f, 0.f);
    Car car{chassis, nullptr, nullptr, body->AddComponent<Drive>()};
    for (float side : {1.f, -1.f}) {
        GameObject* w = GameObject::Create(side > 0 ? "FrontWheel" : "BackWheel");
        w->transform()->SetPosition(ToVec3(at + Vec2(0.8f * side, -0.55f)));
        auto* rb = w->AddComponent<Rigidbody2D>();
        auto* circle = w->AddComponent<CircleCollider2D>();
        circle->SetRadius(0.4f);
        circle->SetSharedMaterial(tire);
        rb->SetMass(15.f);
        auto* joint = body->AddComponent<WheelJoint2D>();
        joint->SetAnchor({0.8f * side, -0.55f});
        joint->SetConnectedBody(rb);
        joint->SetSuspension({4.f, 0.7f});
        (side > 0 ? car.front : car.back) = rb;
        car.drive->wheels.push_back(rb);
    }
    return car;
}

class CarTest : public PhysicsTest {
protected:
    CarTest() {
        GameObject* ground = GameObject::Create("Ground");
        auto* edge = ground->AddComponent<EdgeCollider2D>();
        edge->SetLoop(true);
        edge->SetPoints(HillLoop());
        edge->SetSharedMaterial(PhysicsMaterial2D::Create("Dirt", 0.8f, 0.f));
    }
};

TEST_F(CarTest, ClimbsTheChainHillWithoutBumpsAtVertices) {
    Car car = MakeCar({-15.f, 1.f});
    Step(90);  // settle on the flat
    float maxFlatVy = 0.f, maxJump = 0.f, prevVy[2] = {car.front->velocity().y, car.back->velocity().y};
    float crest = -kInfinity;
    for (int i = 0; i < 900; ++i) {
        Step();
        const Rigidbody2D* wheels[2] = {car.front, car.back};
        for (int k = 0; k < 2; ++k) {
            const Vec2 p = wheels[k]->position(), v = wheels[k]->velocity();
            if (p.x < 18.f) maxFlatVy = std::max(maxFlatVy, std::abs(v.y));
            // Gravity alone changes vy by 0.11 m/s per step; the hill's bend
            // by up to about 0.2 at these speeds; a ghost bump by far more.
            maxJump = std::max(maxJump, std::abs(v.y - prevVy[k]));
            prevVy[k] = v.y;
        }
        crest = std::max(crest, car.chassis->position().x);
    }
    EXPECT_GT(crest, 62.f) << "the car did not make it over the hill";
    EXPECT_LT(maxFlatVy, 0.05f) << "vertical motion on flat ground: ghost bumps at vertices";
    EXPECT_LT(maxJump, 0.5f) << "a vertical velocity spike";
    EXPECT_LT(std::abs(car.chassis->rotation()), 45.f);
}

TEST_F(CarTest, ABoxSlidesAcrossChainVerticesWithoutCatching) {
    for (bool loop : {true, false}) {
        SCOPED_TRACE(loop ? "loop" : "open chain with ghost points");
        GameObject* floor = GameObject::Create("Floor");
        floor->transform()->SetPosition({0.f, 20.f, 0.f});
        auto* edge = floor->AddComponent<EdgeCollider2D>();
        std::vector<Vec2> flat;
        for (float x = -10.f; x <= 40.f; x += 0.25f) flat.emplace_back(x, 0.f);
        if (loop) {
            flat.emplace_back(40.f, -1.f);
            flat.emplace_back(-10.f, -1.f);
        }
        edge->SetLoop(loop);
        ASSERT_TRUE(edge->SetPoints(flat));
        edge->SetSharedMaterial(PhysicsMaterial2D::Create("Ice", 0.f, 0.f));
        GameObject* box = MakeBox("Box", {-8.f, 20.26f}, {0.5f, 0.5f});
        auto* rb = box->GetComponent<Rigidbody2D>();
        box->GetComponent<BoxCollider2D>()->SetSharedMaterial(PhysicsMaterial2D::Create("Ice", 0.f, 0.f));
        rb->SetFreezeRotation(true);
        Step(30);
        rb->SetVelocity({8.f, 0.f});
        float maxVy = 0.f;
        for (int i = 0; i < 300; ++i) {
            Step();
            maxVy = std::max(maxVy, std::abs(rb->velocity().y));
        }
        EXPECT_GT(rb->position().x, 15.f);  // 26 m along, across about 100 vertices
        EXPECT_NEAR(rb->velocity().x, 8.f, 0.01f);
        EXPECT_LT(maxVy, 0.01f);
        DestroyImmediate(floor);
        DestroyImmediate(box);
    }
}

uint64_t Fnv1a(uint64_t h, int64_t v) {
    for (int i = 0; i < 8; ++i) {
        h ^= static_cast<uint64_t>(v >> (8 * i)) & 0xFFu;
        h *= 0x100000001b3ull;
    }
    return h;
}

// The car on the fixed hill for 900 physics steps must end exactly where it
// ended when this value was recorded. Any change to the physics (solver
// settings, mass or joint mapping, sync order, Box2D version) moves it: that
// is meant to be a visible decision — check the car still behaves, then
// record the new value printed by the failure here.
TEST_F(CarTest, GoldenHashAfter900Steps) {
    Car car = MakeCar({-15.f, 1.f});
    Step(900);
    uint64_t h = 0xcbf29ce484222325ull;
    for (const Rigidbody2D* rb : {car.chassis, car.front, car.back}) {
        const Vec3 p = rb->transform()->position();
        h = Fnv1a(h, std::llround(p.x * 1e4));
        h = Fnv1a(h, std::llround(p.y * 1e4));
        h = Fnv1a(h, std::llround(rb->rotation() * 1e4));
    }
    constexpr uint64_t kGolden = 0x8ef0c5ea79f1cbeeull;
    EXPECT_EQ(h, kGolden) << "new hash 0x" << std::hex << h << std::dec << ", chassis at ("
                          << car.chassis->position().x << ", " << car.chassis->position().y << ")";
}

}  // namespace
