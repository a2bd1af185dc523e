// The player's car on real ground with real physics: the drive model, the
// input gate, the ground probes, the stuck rule, haptics, rank, stopping,
// equipping and the upgrade set-up.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/render/particle_system.h"
#include "vehicle/car_name_plate.h"
#include "vehicle_test_support.h"

namespace {

using eng::Rigidbody2D;
using game::CarController;
using vehicle_test::VehicleTest;

class CarControllerTest : public VehicleTest {
  protected:
    static Rigidbody2D& FrontBody(const CarController* c) { return *c->frontTire()->rigidBody; }
    static Rigidbody2D& BackBody(const CarController* c) { return *c->backTire()->rigidBody; }
};

TEST_F(CarControllerTest, SetUpFromTheCarItem) {
    FlatGround();
    CarController* c = SpawnCar();
    // Masses, torque and spin limit from the car data; drive values and
    // friction from the stats of upgrade level 0.
    EXPECT_FLOAT_EQ(c->rigidBody->mass(), 35.f);
    EXPECT_FLOAT_EQ(FrontBody(c).mass(), 15.f);
    EXPECT_FLOAT_EQ(BackBody(c).mass(), 15.f);
    EXPECT_FLOAT_EQ(c->carTorque(), -100.f);
    EXPECT_FLOAT_EQ(c->maxAngularVelocity(), 2200.f);
    EXPECT_FLOAT_EQ(c->frontSpeed(), 100.f);
    EXPECT_FLOAT_EQ(c->carSpeed(), 250.f);
    EXPECT_FLOAT_EQ(c->frontTire()->tirePhysicsMaterial->friction, 10.f);
    EXPECT_FLOAT_EQ(c->backTire()->tirePhysicsMaterial->friction, 10.f);
    ASSERT_TRUE(c->carBody());
    ASSERT_TRUE(c->flag());
    EXPECT_EQ(c->flag()->rigidBody(), c->rigidBody.get());
    EXPECT_TRUE(c->frontTire()->wheelModel());
    EXPECT_FALSE(host.listenerEnabled);  // the player's car takes over the listener
    EXPECT_EQ(c->gameObject()->tag, "Player");
    Frames(1);
    EXPECT_EQ(c->currentTrails().size(), 2u);
}

TEST_F(CarControllerTest, HoldingDrivesForwardWithinTheSpinLimit) {
    FlatGround();
    CarController* c = SpawnCar();
    Frames(60);  // settle
    const float x0 = c->rigidBody->position().x;
    Hold();
    float fastest = 0.f;
    for (int i = 0; i < 240; ++i) {
        Frames(1);
        for (Rigidbody2D* w : {&FrontBody(c), &BackBody(c)})
            fastest = std::max(fastest, std::fabs(w->angularVelocity()));
    }
    EXPECT_TRUE(c->isMoving);
    EXPECT_GT(c->rigidBody->position().x - x0, 20.f);
    EXPECT_LT(FrontBody(c).angularVelocity(), -100.f);  // rolling forward: negative spin
    EXPECT_LT(BackBody(c).angularVelocity(), -100.f);
    // Clamped in each physics step before the solver, which may add a little.
    EXPECT_LE(fastest, c->maxAngularVelocity() * 1.01f);
    EXPECT_TRUE(c->backTireGrounded);
    EXPECT_TRUE(c->currentTrails()[0]->isEmitting());

    // A cancelled touch leaves the car driving; an ended one stops the drive.
    eng::FakeInput::TouchCancel(0);
    Frames(2);
    EXPECT_TRUE(c->isMoving);
    Hold();
    Frames(1);
    Release();
    Frames(2);
    EXPECT_FALSE(c->isMoving);
    EXPECT_FALSE(c->currentTrails()[0]->isEmitting());
}

TEST_F(CarControllerTest, ClosedInputFreezesTheWheelsAndIgnoresTouches) {
    FlatGround();
    host.inGame = false;
    CarController* c = SpawnCar();
    Hold();
    Frames(30);
    EXPECT_FALSE(c->isMoving);
    EXPECT_TRUE(FrontBody(c).freezeRotation());
    EXPECT_TRUE(BackBody(c).freezeRotation());

    host.inGame = true;
    Release();
    Frames(1);
    Hold();
    Frames(1);
    EXPECT_TRUE(c->isMoving);
    EXPECT_EQ(FrontBody(c).constraints(), eng::RigidbodyConstraints2D::None);
}

TEST_F(CarControllerTest, BehindTheOriginTheDriveIsSixtyPercent) {
    FlatGround(-60.f, 60.f);
    struct Case {
        float x;
        float factor;
    };
    for (const Case& k : {Case{-30.f, 0.6f}, Case{-0.5f, 0.6f}, Case{0.5f, 1.f}, Case{30.f, 1.f}}) {
        CarController* c = SpawnCar({k.x, 0.f});
        Frames(1);
        EXPECT_FLOAT_EQ(c->frontSpeed(), 100.f * k.factor) << k.x;
        EXPECT_FLOAT_EQ(c->backSpeed(), 100.f * k.factor) << k.x;
        EXPECT_FLOAT_EQ(c->carSpeed(), 250.f * k.factor) << k.x;
        eng::DestroyImmediate(c->gameObject());
    }
}

TEST_F(CarControllerTest, ReleasedInTheAirTheWheelsSpinDown) {
    CarController* c = SpawnCar({0.f, 100.f});  // no ground anywhere
    Frames(1);
    FrontBody(c).SetAngularVelocity(-900.f);
    BackBody(c).SetAngularVelocity(-600.f);
    engine.RunFrames(1, 1.f / 90.f);                           // one physics step
    EXPECT_NEAR(FrontBody(c).angularVelocity(), -600.f, 6.f);  // ÷ 1.5 (and a little angular drag)
    EXPECT_NEAR(BackBody(c).angularVelocity(), -400.f, 4.f);

    // Held in the air: air control turns the nose up (counter-clockwise).
    Hold();
    Frames(30);
    EXPECT_GT(c->rigidBody->angularVelocity(), 20.f);
}

TEST_F(CarControllerTest, ReleasedOnTheGroundTheWheelsRollFreely) {
    FlatGround();
    CarController* c = SpawnCar();
    Frames(30);
    Hold();
    Frames(90);
    Release();
    Frames(1);
    const float spin = BackBody(c).angularVelocity();
    engine.RunFrames(1, 1.f / 90.f);
    // Rolling on: nowhere near the 1.5 division of the air case.
    EXPECT_LT(BackBody(c).angularVelocity(), spin * 0.9f);
}

TEST_F(CarControllerTest, GroundProbesAngleAndMisses) {
    // A 30° ramp under the car, nothing further right.
    Outline({{-20.f, 0.f}, {0.f, 0.f}, {20.f, 20.f * std::tan(30.f * eng::kDeg2Rad)}, {21.f, 20.f}},
            -20.f);
    CarController* c = SpawnCar({10.f, 10.f * std::tan(30.f * eng::kDeg2Rad)}, 30.f);
    Frames(1);
    EXPECT_NEAR(c->carAngleToGround(), 0.f, 1.f);  // chassis parallel to the ramp
    EXPECT_FALSE(c->isOnBridge());

    // Over the void: the centre probe misses and the angle keeps its value.
    eng::GameObject* go = c->gameObject();
    go->GetComponent<Rigidbody2D>()->SetPosition({60.f, 5.f});
    go->GetComponent<Rigidbody2D>()->SetRotation(70.f);
    Frames(1);
    EXPECT_NEAR(c->carAngleToGround(), 0.f, 1.f);
    EXPECT_FALSE(c->isOnBridge());
}

TEST_F(CarControllerTest, AWheelProbeThatMissesMakesTheAngleZero) {
    // A ledge: the chassis and back wheel over ground tilted 20°, the front wheel over the void.
    const float rise = std::tan(20.f * eng::kDeg2Rad);
    Outline({{-20.f, -20.f * rise}, {0.3f, 0.3f * rise}, {0.3f, -30.f}}, -40.f);
    CarController* c = SpawnCar({-0.3f, 2.f});
    c->rigidBody->SetGravityScale(0.f);
    FrontBody(c).SetGravityScale(0.f);
    BackBody(c).SetGravityScale(0.f);
    Frames(1);
    EXPECT_FLOAT_EQ(c->carAngleToGround(), 0.f);
}

TEST_F(CarControllerTest, BridgeFlagsFromTheProbes) {
    eng::GameObject* ground = FlatGround();
    ground->tag = "Bridge";
    CarController* c = SpawnCar();
    Frames(1);
    EXPECT_TRUE(c->isOnBridge());
    EXPECT_TRUE(c->isFrontOnBridge());
    EXPECT_TRUE(c->isBackOnBridge());
    ground->tag = "Untagged";
    Frames(1);
    EXPECT_FALSE(c->isOnBridge());
    EXPECT_TRUE(c->isFrontOnBridge());  // the per-wheel flags are never cleared
}

TEST_F(CarControllerTest, AFlippedCarFailsTheLevelAfterALittleOverThreeSeconds) {
    FlatGround();
    CarController* c = SpawnCar({0.f, 0.6f}, 180.f);  // dropped onto its roof; the player lets go
    const float start = eng::Time::time();
    for (int i = 0; i < 60 * 6 && host.failures == 0; ++i) Frames(1);
    ASSERT_EQ(host.failures, 1);
    const float after = host.failedAt - start;
    EXPECT_GT(after, 3.f);
    EXPECT_LT(after, 4.f);
    EXPECT_FALSE(c->enabled());
    Frames(120);
    EXPECT_EQ(host.failures, 1);  // reported once
}

TEST_F(CarControllerTest, HoldingOnTheRoofRollsTheCarBackOntoItsWheels) {
    FlatGround();
    CarController* c = SpawnCar({0.f, 0.6f}, 180.f);
    Hold();  // the stuck torque (eight times the air control) rolls it over
    Frames(60 * 5);
    EXPECT_EQ(host.failures, 0);
    EXPECT_EQ(c->timeStartStay, -1.f);
    EXPECT_LT(std::fabs(eng::WrapAngle180(c->rigidBody->rotation())), 10.f);
    EXPECT_GT(c->rigidBody->velocity().x, 2.f);  // and drives on
}

TEST_F(CarControllerTest, HeldDownOnItsTailTheCarIsRolledOverOrFailsInsteadOfCrawling) {
    // Dropped nose up onto its back wheel and held down from there, the
    // drive tips the car back past standing on its tail, where it rests on
    // the back wheel and the tail's trigger and the drive crawls it along
    // faster than a stuck car may move. It counts as stuck all the same: the
    // stuck torque rolls it over, or the level fails.
    FlatGround(-20.f, 400.f);
    CarController* c = SpawnCar({0.f, 1.f}, 80.f);
    bool held = false, tail = false, stuck = false;
    int crawling = 0;
    for (int i = 0; i < 60 * 8 && host.failures == 0; ++i) {
        Frames(1);
        if (!held && c->backTireGrounded) {
            Hold();
            held = true;
        }
        const bool onTail =
            c->transform()->up().y < 0.f && c->backTireGrounded && !c->frontTireGrounded;
        tail = tail || onTail;
        stuck = stuck || c->timeStartStay != -1.f;
        crawling = onTail ? crawling + 1 : 0;
        ASSERT_LT(crawling, 60 * 4) << "the car crawled on its tail for 4 s to x "
                                    << c->rigidBody->position().x;
    }
    EXPECT_TRUE(tail) << "the car never stood on its tail";
    EXPECT_TRUE(stuck);
    if (host.failures == 0)
        EXPECT_LT(std::fabs(eng::WrapAngle180(c->rigidBody->rotation())), 30.f)
            << "neither back on its wheels nor failed";
}

TEST_F(CarControllerTest, AnUprightCarOnTheGroundIsNeverStuck) {
    FlatGround();
    CarController* c = SpawnCar();
    Frames(60 * 5);
    EXPECT_EQ(host.failures, 0);
    EXPECT_EQ(c->timeStartStay, -1.f);
}

TEST_F(CarControllerTest, OnItsBackInOneSpotTheCarFailsWhateverTheFinger) {
    // Under a roof on the ground layer (its underside 2 over the road, from
    // x −10 to 30) the car cannot roll over: it fails after 3 s. Laid on its
    // back across two posts, its roof hangs between them clear of the ground,
    // so the stuck trigger never touches anything: it fails after 12 s in one
    // spot (before, it lay there for ever).
    enum class Around { Open, Roof, Posts };
    struct Case {
        const char* name;
        Around around;
        bool onItsBack, fingerDown, fails;
        float failsAfter;
    };
    const Case cases[] = {
        // Driving its wheels against the roof rocks the car; it fails all the same.
        {"on its back under the roof, finger down", Around::Roof, true, true, true, 3.f},
        {"on its back under the roof, finger up", Around::Roof, true, false, true, 3.f},
        {"on its back in the open, finger down: it rolls back", Around::Open, true, true, false, 0.f},
        {"upright under the roof, finger down: it drives through", Around::Roof, false, true, false, 0.f},
        {"on its back on two posts, finger up", Around::Posts, true, false, true, 12.f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        eng::GameObject* ground = FlatGround();
        std::vector<eng::GameObject*> around;
        auto block = [&](const char* name, eng::Vec2 size, eng::Vec2 centre) {
            eng::GameObject* go = eng::GameObject::Create(name);
            go->SetLayer(vehicle_test::kGroundLayer);
            auto* box = go->AddComponent<eng::BoxCollider2D>();
            box->SetSize(size);
            box->SetOffset(centre);
            around.push_back(go);
        };
        if (k.around == Around::Roof) block("Roof", {40.f, 1.f}, {10.f, 2.5f});
        if (k.around == Around::Posts) {
            block("PostBehind", {0.2f, 1.f}, {-0.8f, 0.5f});
            block("PostAhead", {0.2f, 1.f}, {0.8f, 0.5f});
        }
        const float high = k.around == Around::Posts ? 1.4f : 0.6f;
        CarController* c = SpawnCar({0.f, k.onItsBack ? high : 0.f}, k.onItsBack ? 180.f : 0.f);
        if (k.fingerDown) Hold();
        const int before = host.failures;
        const float start = eng::Time::time();
        bool trapped = false;
        for (int i = 0; i < 60 * 14 && host.failures == before; ++i) {
            Frames(1);
            trapped = trapped || c->trappedSince() != -1.f;
        }
        EXPECT_EQ(host.failures - before, k.fails ? 1 : 0);
        if (k.fails) {
            EXPECT_GT(host.failedAt - start, k.failsAfter);
            EXPECT_LT(host.failedAt - start, k.failsAfter + 1.f) << "the car rocked on";
        }
        if (!k.onItsBack) EXPECT_FALSE(trapped);
        Release();
        Frames(1);
        for (eng::GameObject* go : around) eng::DestroyImmediate(go);
        for (eng::GameObject* go : {c->gameObject(), ground}) eng::DestroyImmediate(go);
        Frames(1);
    }
}

TEST_F(CarControllerTest, StuckCountStartsOnlyNearRestAndEndsWithTheOverlap) {
    eng::GameObject* ground = FlatGround();
    CarController* c = SpawnCar({0.f, 30.f});
    Frames(1);
    auto& groundCollider = *ground->GetComponent<eng::Collider2D>();
    struct Case {
        float speed;
        bool starts;
    };
    for (const Case& k : {Case{0.25f, false}, Case{0.2f, false}, Case{0.1f, true}}) {
        c->timeStartStay = -1.f;
        c->rigidBody->SetVelocity({k.speed, 0.f});
        c->OnTriggerStay2D(groundCollider);
        EXPECT_EQ(c->timeStartStay != -1.f, k.starts) << k.speed;
    }
    // Once started, moving again does not reset it; only the end of the overlap does.
    c->rigidBody->SetVelocity({5.f, 0.f});
    c->OnTriggerStay2D(groundCollider);
    EXPECT_NE(c->timeStartStay, -1.f);
    c->OnTriggerExit2D(groundCollider);
    EXPECT_EQ(c->timeStartStay, -1.f);

    // Colliders off the ground layers are ignored.
    eng::GameObject* other = eng::GameObject::Create("Checkpoint");
    auto* box = other->AddComponent<eng::BoxCollider2D>();
    c->rigidBody->SetVelocity({0.f, 0.f});
    c->OnTriggerStay2D(*box);
    EXPECT_EQ(c->timeStartStay, -1.f);
}

TEST_F(CarControllerTest, MotorHapticPulses) {
    FlatGround();
    CarController* c = SpawnCar();
    Frames(5);
    eng::Haptics::ClearRecorded();
    c->isMoving = true;  // wheels at rest: a selection pulse every 0.8 s
    c->MotorHaptic();
    ASSERT_EQ(eng::Haptics::Recorded().size(), 1u);
    EXPECT_EQ(eng::Haptics::Recorded()[0], eng::HapticPattern::Selection);
    EXPECT_FALSE(c->motorHapticEnabled());
    c->MotorHaptic();
    EXPECT_EQ(eng::Haptics::Recorded().size(), 1u);  // the pulse is still running

    // A fresh touch cancels the pending pulse and starts one at once.
    Hold();
    Frames(1);
    EXPECT_EQ(eng::Haptics::Recorded().size(), 2u);

    // The pattern by wheel spin (d = min(200 / w, 0.8)).
    struct Case {
        float spin;
        eng::HapticPattern pattern;
    };
    for (const Case& k :
         {Case{-300.f, eng::HapticPattern::Selection},
          Case{-401.f, eng::HapticPattern::LightImpact},
          Case{-1999.f, eng::HapticPattern::LightImpact},
          Case{-2001.f,
               eng::HapticPattern::MediumImpact}}) {  // boundaries ± the deg/rad round trip
        c->SetEnabled(false);                         // no frame handler in between
        FrontBody(c).SetAngularVelocity(k.spin);
        BackBody(c).SetAngularVelocity(k.spin);
        Frames(60);  // let any running pulse end
        eng::Haptics::ClearRecorded();
        FrontBody(c).SetAngularVelocity(k.spin);
        BackBody(c).SetAngularVelocity(k.spin);
        c->MotorHaptic();
        ASSERT_EQ(eng::Haptics::Recorded().size(), 1u) << k.spin;
        EXPECT_EQ(eng::Haptics::Recorded()[0], k.pattern) << k.spin;
    }
}

TEST_F(CarControllerTest, BridgeAssistTiltsTheNoseUpAndSettlesWhenLevel) {
    eng::GameObject* bridge = FlatGround();
    bridge->tag = "Bridge";
    CarController* c = SpawnCar({0.f, 2.f}, 60.f);  // steep against the planks, not touching them
    for (Rigidbody2D* b : {c->rigidBody.get(), &FrontBody(c), &BackBody(c)})
        b->SetGravityScale(0.f);
    Hold();
    Frames(2);  // the touch and the probes land in the first frame, the assist in the next step
    ASSERT_TRUE(c->isOnBridge());
    EXPECT_GT(c->carAngleToGround(), 50.f);
    EXPECT_TRUE(c->bridgeMove());
    EXPECT_GT(c->rigidBody->angularVelocity(), 0.f);  // counter-clockwise: nose up
    const eng::Vec2 right = eng::ToVec2(c->transform()->right());
    EXPECT_GT(glm::dot(FrontBody(c).velocity(), right), 0.f);  // the front wheel is pulled forward

    // Level again: once the probes see it, the next step settles the car:
    // the wheels stop and the chassis's turn halves.
    Release();
    Frames(1);
    c->transform()->SetEulerAngles({0.f, 0.f, 0.f});  // the wheels, its children, come along
    for (Rigidbody2D* b : {c->rigidBody.get(), &FrontBody(c), &BackBody(c)}) {
        b->SetVelocity({0.f, 0.f});
        b->SetAngularVelocity(0.f);
    }
    Frames(1);
    ASSERT_LT(c->carAngleToGround(), 20.f);
    c->rigidBody->SetAngularVelocity(40.f);
    FrontBody(c).SetAngularVelocity(-500.f);
    BackBody(c).SetAngularVelocity(-500.f);
    engine.RunFrames(1, 1.f / 90.f);
    EXPECT_FALSE(c->bridgeMove());
    // Halved to 20 before the solver, which then shares some with the wheels
    // (without the halving the chassis keeps about 28).
    EXPECT_GT(c->rigidBody->angularVelocity(), 8.f);
    EXPECT_LT(c->rigidBody->angularVelocity(), 20.f);
    EXPECT_NEAR(FrontBody(c).angularVelocity(), 0.f, 5.f);
}

TEST_F(CarControllerTest, MotorSoundFollowsTheWheelSpin) {
    FlatGround();
    CarController* c = SpawnCar();
    Frames(30);
    c->SetEnabled(false);  // drive the filters by hand
    const float m = c->maxAngularVelocity();
    struct Case {
        float spin, volume;
        float high, low, pitch, road;
    };
    const Case cases[] = {
        {0.f, 1.f, 0.f, 0.3f, 1.f, 0.f},              // at rest: the low idle only
        {-0.25f * m, 1.f, 0.1f, 0.55f, 1.15f, 0.3f},  // a quarter of the limit
        {-m, 1.f, 0.4f, 0.8f, 1.3f, 0.6f},            // flat out
        {-m, 0.65f, 0.26f, 0.52f, 1.3f, 0.39f},       // an opponent's share
    };
    for (const Case& k : cases) {
        for (int i = 0; i < 240; ++i) {
            FrontBody(c).SetAngularVelocity(k.spin);
            BackBody(c).SetAngularVelocity(k.spin);
            Frames(1);
            c->MotorSound(k.volume);
        }
        SCOPED_TRACE("spin " + std::to_string(k.spin) + " × " + std::to_string(k.volume));
        EXPECT_NEAR(c->audioHigh()->volume(), k.high, 0.01f);
        EXPECT_NEAR(c->audioLow()->volume(), k.low, 0.01f);
        EXPECT_NEAR(c->audioHigh()->pitch(), k.pitch, 0.01f);
        EXPECT_NEAR(c->audioRoadContact()->volume(), k.road, 0.01f);
    }
}

class RecordingPlate : public game::ACarNamePlate {
  public:
    void UpdateRank(int rank) override { ranks.push_back(rank); }
    std::vector<int> ranks;
};

TEST_F(CarControllerTest, RankShowsTheCrownAndReachesTheNamePlateInRaces) {
    CarController* c = SpawnCar({0.f, 50.f});
    auto* plate = eng::GameObject::Create("Plate")->AddComponent<RecordingPlate>();
    c->fakeId = plate;
    for (int rank : {1, 2, 3, 1}) {
        c->UpdateRank(rank);
        EXPECT_EQ(c->crown()->activeSelf(), rank == 1) << rank;
    }
    EXPECT_TRUE(plate->ranks.empty());  // classic level: no name plate updates

    host.tournament = true;
    CarController* race = SpawnCar({10.f, 50.f});
    race->fakeId = plate;
    race->UpdateRank(2);
    EXPECT_EQ(plate->ranks, (std::vector<int>{2}));
    race->fakeId.reset();
    race->UpdateRank(1);  // no plate: skipped
}

TEST_F(CarControllerTest, StopCarHaltsTurnsUprightAndDisables) {
    FlatGround();
    CarController* c = SpawnCar({0.f, 0.f}, 10.f);
    Frames(30);
    Hold();
    Frames(60);
    c->StopCar();
    EXPECT_FALSE(c->isMoving);
    EXPECT_FALSE(c->enabled());
    EXPECT_TRUE(
        eng::HasFlag(c->rigidBody->constraints(), eng::RigidbodyConstraints2D::FreezePositionX));
    EXPECT_TRUE(FrontBody(c).freezeRotation());
    for (const auto& trail : c->currentTrails()) EXPECT_FALSE(trail->isEmitting());
    Frames(75);
    const float z = c->transform()->eulerAngles().z;
    EXPECT_LT(std::min(z, 360.f - z), 1.f);
    EXPECT_FLOAT_EQ(c->audioHigh()->volume(), 0.f);
}

TEST_F(CarControllerTest, LevelFailedHaltsButStaysEnabled) {
    FlatGround();
    CarController* c = SpawnCar();
    Hold();
    Frames(30);
    c->LevelFailed();
    EXPECT_FALSE(c->isMoving);
    EXPECT_TRUE(c->enabled());
    EXPECT_TRUE(
        eng::HasFlag(c->rigidBody->constraints(), eng::RigidbodyConstraints2D::FreezePositionX));
}

TEST_F(CarControllerTest, KinematicOnThePodium) {
    FlatGround();
    CarController* c = SpawnCar();
    Hold();
    Frames(60);
    c->SetCarKinematic();
    for (Rigidbody2D* b : {c->rigidBody.get(), &FrontBody(c), &BackBody(c)}) {
        EXPECT_TRUE(b->isKinematic());
        EXPECT_EQ(b->velocity(), eng::Vec2(0.f));
        EXPECT_EQ(b->angularVelocity(), 0.f);
    }
    EXPECT_FLOAT_EQ(c->frontTire()->transform()->localPosition().y, -0.4f);
    EXPECT_NEAR(c->frontTire()->transform()->localPosition().x, 0.88f, 1e-3f);
}

TEST_F(CarControllerTest, UpgradesUseTheSelectedCarsLevel) {
    game::GameDatas& datas = *game::ApplicationManager::datas();
    datas.SetCarLevels({1});
    CarController* c = SpawnCar({0.f, 50.f});
    EXPECT_FLOAT_EQ(c->frontSpeed(), 120.f);  // the midpoint of 100 and 140
    EXPECT_FLOAT_EQ(c->frontTire()->tirePhysicsMaterial->friction, 11.f);

    // Another car item is applied at the selected car's level too.
    auto other = vehicle_test::Item(game::UnlockableContentType::CAR, "Other", "Test_CarModel");
    auto& d = std::const_pointer_cast<game::UnlockableContentScriptable>(other)->carDatas;
    d = vehicle_test::BuggyDatas();
    d.listCarStats[1].wheelSpeed = 300.f;
    d.carMass = 50.f;
    c->SetupCarUpgrades(other);
    EXPECT_FLOAT_EQ(c->frontSpeed(), 200.f);
    EXPECT_FLOAT_EQ(c->rigidBody->mass(), 50.f);

    // Incomplete data is refused with a line naming the car; the values stay.
    d.listCarStats.pop_back();
    eng::LogCapture log;
    c->SetupCarUpgrades(other);
    EXPECT_TRUE(log.Contains("Car 'Other': incomplete carDatas"));
    EXPECT_FLOAT_EQ(c->frontSpeed(), 200.f);
}

TEST_F(CarControllerTest, EquipReactions) {
    FlatGround();
    CarController* c = SpawnCar();
    Frames(30);
    game::Tire* front = c->frontTire();
    const int contacts = front->contactCount;
    ASSERT_EQ(contacts, 1);
    const eng::Handle<eng::GameObject> oldWheel = front->wheelModel();
    const eng::Handle<game::Flag> oldFlag = c->flag();

    game::GameDatas& datas = *game::ApplicationManager::datas();
    datas.SetCurrentUnlockableContent(game::UnlockableContentType::WHEEL, 1);
    EXPECT_FALSE(oldWheel);  // replaced
    EXPECT_EQ(front->wheelModel()->name, "Wheel_Offroad");
    EXPECT_EQ(front->contactCount, contacts);  // the count survives the swap
    EXPECT_EQ(front->sectors().size(), 20u);

    datas.SetCurrentUnlockableContent(game::UnlockableContentType::FLAG, 0);
    Frames(1);
    EXPECT_FALSE(oldFlag);
    ASSERT_TRUE(c->flag());
    EXPECT_EQ(c->flag()->transform()->parent(), c->carBody()->flagTransform.get());

    // A new car model: the flag rides over to the new anchor.
    game::Flag* keptFlag = c->flag();
    const eng::Handle<game::CarBody> oldBody = c->carBody();
    datas.SetCurrentUnlockableContent(game::UnlockableContentType::CAR, 0);
    Frames(1);
    EXPECT_FALSE(oldBody);
    ASSERT_TRUE(c->carBody());
    EXPECT_EQ(c->flag(), keptFlag);
    EXPECT_EQ(c->flag()->transform()->parent(), c->carBody()->flagTransform.get());
    EXPECT_EQ(c->flag()->transform()->localPosition(), eng::Vec3(0.f));
}

}  // namespace
