// How driving feels, pinned on fixed ground with the catalogue's own car
// data (data/catalogue.json): holding the touch finishes a gentle first
// level quickly, the ground's small steps do not unsettle the chassis, air
// control can save a nose-down landing, holding through a long flight flips
// the car, and a driver who lets go in the air keeps every car on its wheels
// over steep hills. Also a golden hash of one fixed drive, so any change to
// the drive model or the tuning is a visible decision.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "vehicle_test_support.h"

namespace {

using game::CarController;
using vehicle_test::VehicleTest;

/// The car data of every catalogue car, read from the shipped catalogue.
std::vector<std::pair<std::string, game::CarDatas>> CatalogueCars() {
    std::ifstream in(std::string(CRESTLINE_DATA_DIR) + "/catalogue.json");
    const nlohmann::json j = nlohmann::json::parse(in);
    auto stats = [](const nlohmann::json& s) {
        return game::CarStats{s["wheelSpeed"], s["acceleration"], s["friction"], s["listStats"]};
    };
    std::vector<std::pair<std::string, game::CarDatas>> cars;
    for (const auto& car : j["cars"]) {
        const auto& d = car["carDatas"];
        game::CarDatas datas;
        for (const auto& s : d["listCarStats"]) datas.listCarStats.push_back(stats(s));
        datas.wheelFrontMass = d["wheelFrontMass"];
        datas.wheelBackMass = d["wheelBackMass"];
        datas.carMass = d["carMass"];
        datas.carTorque = d["carTorque"];
        datas.maxSpeed = d["maxSpeed"];
        datas.tryCarStas = stats(d["tryCarStas"]);
        cars.emplace_back(car["contentToLoad"]["template"], datas);
    }
    return cars;
}

enum class Ground { GentleClimb, SmallSteps, Hills, Ramps };

/// Fixed ground profiles, flat up to x = 0. Small steps are the ground
/// generator's height jitter (±0.15 on every fifth 1-unit sample).
std::vector<eng::Vec2> Profile(Ground kind, float length) {
    std::vector<eng::Vec2> p;
    for (float x = -20.f; x <= length; x += 1.f) {
        float y = 0.f;
        if (x > 0.f) switch (kind) {
                case Ground::GentleClimb:
                    y = 1.5f * (1.f - std::cos(2.f * eng::kPi * x / 50.f)) + 0.1f * x;
                    break;
                case Ground::SmallSteps: {
                    const int j = static_cast<int>(x);
                    const uint32_t h = static_cast<uint32_t>(j) * 2654435761u;
                    y = j % 5 == 0 ? static_cast<float>((h >> 8) % 1000) / 1000.f * 0.3f - 0.15f
                                   : 0.f;
                    break;
                }
                case Ground::Hills:  // 25° slopes, crests that throw a fast car
                    y = 3.f * (1.f - std::cos(2.f * eng::kPi * x / 40.f));
                    break;
                case Ground::Ramps: {  // 20° ramps up and down
                    const float m = std::fmod(x, 60.f);
                    y = m < 20.f ? m * 0.36f : (m < 40.f ? 7.2f - (m - 20.f) * 0.36f : 0.f);
                    break;
                }
            }
        p.emplace_back(x, y);
    }
    return p;
}

struct DriveResult {
    float seconds = 0.f;  ///< to reach the goal, or the time limit
    bool reached = false;
    float maxTilt = 0.f;  ///< largest |chassis angle|, degrees
};

class CarFeelTest : public VehicleTest {
  protected:
    /// Removes one run's ground and car and lifts the finger.
    struct Scope {
        CarFeelTest* test;
        eng::GameObject* ground;
        CarController* car;
        ~Scope() {
            eng::DestroyImmediate(car->gameObject());
            eng::DestroyImmediate(ground);
            test->Release();
            test->Frames(2);
        }
    };

    void UseCar(const game::CarDatas& datas) {
        std::const_pointer_cast<game::UnlockableContentScriptable>(car)->carDatas = datas;
    }

    /// Holds the touch from the start; a careful driver (`letGoInAir`)
    /// lifts the finger while both wheels are off the ground and the nose
    /// points up by more than 15°.
    DriveResult Drive(Ground kind, float goalX, float limitSeconds, bool letGoInAir) {
        eng::GameObject* ground = Outline(Profile(kind, goalX + 100.f), -60.f);
        CarController* c = SpawnCar({-10.f, 0.f});
        Scope scope{this, ground, c};
        Frames(30);
        Hold();
        bool holding = true;
        DriveResult run;
        const int frames = static_cast<int>(limitSeconds * 60.f);
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            const float tilt = eng::WrapAngle180(c->rigidBody->rotation());
            run.maxTilt = std::max(run.maxTilt, std::fabs(tilt));
            if (letGoInAir) {
                const bool airborne = !c->backTireGrounded && !c->frontTireGrounded;
                const bool hold = !(airborne && tilt > 15.f);
                if (hold != holding) hold ? Hold() : Release();
                holding = hold;
            }
            if (c->rigidBody->position().x >= goalX) {
                run.reached = true;
                run.seconds = static_cast<float>(i + 1) / 60.f;
                return run;
            }
        }
        run.seconds = limitSeconds;
        return run;
    }

    /// Drops the car from `height` with a forward speed and a pitch; returns
    /// its angle when it first touches down.
    float LandingAngle(float pitch, float height, bool hold) {
        eng::GameObject* ground = FlatGround(-50.f, 300.f);
        CarController* c = SpawnCar({0.f, height}, pitch);
        Scope scope{this, ground, c};
        for (eng::Rigidbody2D* b :
             {c->rigidBody.get(), c->frontTire()->rigidBody.get(), c->backTire()->rigidBody.get()})
            b->SetVelocity({8.f, 3.f});
        if (hold) Hold();
        for (int i = 0; i < 300; ++i) {
            Frames(1);
            if (i > 3 && (c->backTireGrounded || c->frontTireGrounded || c->timeStartStay != -1.f))
                return eng::WrapAngle180(c->rigidBody->rotation());
        }
        ADD_FAILURE() << "the car never landed";
        return 0.f;
    }
};

TEST_F(CarFeelTest, HoldingFinishesAGentleFirstLevelQuickly) {
    for (const auto& [name, datas] : CatalogueCars()) {
        SCOPED_TRACE(name);
        UseCar(datas);
        const DriveResult run = Drive(Ground::GentleClimb, 300.f, 30.f, false);
        EXPECT_TRUE(run.reached) << "300 units in " << run.seconds << " s";
        EXPECT_LT(run.seconds, 25.f);
        EXPECT_LT(run.maxTilt, 30.f);
    }
}

TEST_F(CarFeelTest, SmallStepsDoNotUnsettleTheChassis) {
    const DriveResult run = Drive(Ground::SmallSteps, 250.f, 30.f, false);
    EXPECT_TRUE(run.reached);
    EXPECT_LT(run.maxTilt, 15.f);
}

TEST_F(CarFeelTest, AirControlSavesANoseDownLanding) {
    // About a second of flight, nose down by 45°.
    const float left = LandingAngle(-45.f, 2.f, false);
    EXPECT_LT(left, -35.f) << "without help it lands on its nose";
    const float saved = LandingAngle(-45.f, 2.f, true);
    EXPECT_GT(saved, -20.f);
    EXPECT_LT(saved, 35.f);
}

TEST_F(CarFeelTest, HoldingThroughALongFlightFlipsTheCar) {
    const float landed = LandingAngle(0.f, 5.f, true);  // 1.3 s in the air, held all along
    EXPECT_GT(landed, 80.f);
}

TEST_F(CarFeelTest, LettingGoInTheAirKeepsEveryCarOnItsWheels) {
    for (const auto& [name, datas] : CatalogueCars())
        for (Ground kind : {Ground::Hills, Ground::Ramps}) {
            SCOPED_TRACE(name + (kind == Ground::Hills ? " on hills" : " on ramps"));
            UseCar(datas);
            const DriveResult run = Drive(kind, 300.f, 40.f, true);
            EXPECT_TRUE(run.reached);
            EXPECT_LT(run.maxTilt, 70.f);
        }
}

uint64_t Fnv1a(uint64_t h, int64_t v) {
    for (int i = 0; i < 8; ++i) {
        h ^= static_cast<uint64_t>(v >> (8 * i)) & 0xFFu;
        h *= 0x100000001b3ull;
    }
    return h;
}

// The player's car held on the gentle climb for 900 physics steps (one
// per frame) must end exactly where it ended when the value was recorded.
// A change to the drive model, the template or the tuning moves it: check
// the feel tests above, then record the new value the failure prints.
TEST_F(CarFeelTest, GoldenHashOfAFixedDrive) {
    UseCar(CatalogueCars().front().second);
    Outline(Profile(Ground::GentleClimb, 400.f), -60.f);
    CarController* c = SpawnCar({-10.f, 0.f});
    Hold();
    engine.RunFrames(900, 1.f / 90.f);
    uint64_t h = 0xcbf29ce484222325ull;
    for (const eng::Rigidbody2D* rb :
         {c->rigidBody.get(), c->frontTire()->rigidBody.get(), c->backTire()->rigidBody.get()}) {
        h = Fnv1a(h, std::llround(rb->position().x * 1e4));
        h = Fnv1a(h, std::llround(rb->position().y * 1e4));
        h = Fnv1a(h, std::llround(rb->rotation() * 1e4));
        h = Fnv1a(h, std::llround(rb->angularVelocity() * 1e2));
    }
    constexpr uint64_t kGolden = 0xc3410f836d86ce35ull;
    EXPECT_EQ(h, kGolden) << "new hash 0x" << std::hex << h << std::dec << ", chassis at ("
                          << c->rigidBody->position().x << ", " << c->rigidBody->position().y
                          << ") turned " << c->rigidBody->rotation();
}

}  // namespace
