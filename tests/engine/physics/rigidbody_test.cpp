/*
 * Checks how a Rigidbody2D answers to forces, drag, constraints, body types, sleep, scene changes
 * and moves made through its transform. Rules that come down to a few numbers sit in a table:
 * RigidbodySemantics receives a row index, makes a box, runs the row's arrange, then alternates
 * act and Step, and hands the body to check. Longer sequences, or those with several objects, are
 * separate tests on the same fixture. The expected numbers rest on a step of 1/90 s, so 90 steps
 * are one second.
 */
#include <cmath>
#include <functional>

#include "physics_test_util.h"

namespace {

using namespace eng;
using physics_test::kStep;
using physics_test::PhysicsTest;

// The rigid-body semantics of the engine API, one row per rule: set up a
// free 1 × 1 box of 2 kg, act on it, step, and check the one number the
// rule is about.
struct SemanticsCase {
    // Shown through SCOPED_TRACE when a check fails, since the test's own parameter is only a row
    // number.
    const char* rule;
    std::function<void(Rigidbody2D&)> arrange;  // before any step
    // May be null; the runner tests it before the call.
    std::function<void(Rigidbody2D&)> act;      // each step, before it
    // Zero runs check straight after arrange, so such a row proves that the effect needs no step.
    int steps;
    // start is taken before arrange runs, so a shift caused by arrange itself would show up too.
    std::function<void(Rigidbody2D&, Vec2 start)> check;
};

// The parameter is an index into SemanticsCases(), not the row itself.
class RigidbodySemantics : public PhysicsTest, public ::testing::WithParamInterface<int> {};

// Built on the first call and kept until the program ends, so the reference a test takes into the
// table stays valid.
const std::vector<SemanticsCase>& SemanticsCases() {
    static const std::vector<SemanticsCase> cases = {
        {"impulse of m·v changes the velocity by v",
         [](Rigidbody2D& rb) {
             rb.SetGravityScale(0.f);
             // An impulse is divided by the mass: (6, -3) N·s on 2 kg gives (3, -1.5) m/s.
             rb.AddForce({2.f * 3.f, 2.f * -1.5f}, ForceMode2D::Impulse);
         },
         nullptr, 0,
         [](Rigidbody2D& rb, Vec2) {
             EXPECT_NEAR(rb.velocity().x, 3.f, 1e-5f);
             EXPECT_NEAR(rb.velocity().y, -1.5f, 1e-5f);
         }},
        {"impulse torque of I·ω·π/180 changes the angular velocity by ω deg/s",
         [](Rigidbody2D& rb) {
             rb.SetGravityScale(0.f);
             rb.SetAngularDrag(0.f);
             // inertia() is read after the runner has set 2 kg, so I = 2 · (1 + 1)/12 = 1/3. The
             // factor π/180 turns 90 deg/s into 1.571 rad/s, which makes the impulse about 0.524.
             rb.AddTorque(rb.inertia() * 90.f * kPi / 180.f, ForceMode2D::Impulse);
         },
         nullptr, 0, [](Rigidbody2D& rb, Vec2) { EXPECT_NEAR(rb.angularVelocity(), 90.f, 1e-3f); }},
        {"a positive impulse torque turns counter-clockwise, and the pose follows",
         [](Rigidbody2D& rb) {
             rb.SetGravityScale(0.f);
             rb.SetAngularDrag(0.f);
             rb.SetAngularVelocity(90.f);
         },
         nullptr, 90,
         [](Rigidbody2D& rb, Vec2) {
             // 90 deg/s over 90 steps of 1/90 s is a quarter turn. Angular drag is off, or the
             // body would stop short of it.
             EXPECT_NEAR(rb.rotation(), 90.f, 0.05f);
             // The transform must show the same angle, which proves that the step writes the pose
             // back to the object.
             EXPECT_NEAR(rb.transform()->eulerAngles().z, 90.f, 0.05f);
         }},
        {"drag 1 at dt 1/90 scales the velocity by 1/(1 + 1/90) per step",
         [](Rigidbody2D& rb) {
             rb.SetGravityScale(0.f);
             rb.SetDrag(1.f);
             rb.SetVelocity({10.f, 0.f});
         },
         nullptr, 3,
         [](Rigidbody2D& rb, Vec2) {
             // Three steps leave 10 · (90/91)³, about 9.674. A true exponential decay would leave
             // 9.672, and the tolerance of 1e-4 tells the two apart.
             EXPECT_NEAR(rb.velocity().x, 10.f * std::pow(1.f / (1.f + kStep), 3.f), 1e-4f);
         }},
        {"angular drag 1 scales the angular velocity the same way",
         [](Rigidbody2D& rb) {
             rb.SetGravityScale(0.f);
             rb.SetAngularDrag(1.f);
             // One step leaves 180 · 90/91, about 178.02 deg/s.
             rb.SetAngularVelocity(180.f);
         },
         nullptr, 1, [](Rigidbody2D& rb, Vec2) { EXPECT_NEAR(rb.angularVelocity(), 180.f / (1.f + kStep), 1e-3f); }},
        {"gravity accelerates at 9.81 m/s² times the gravity scale",
         [](Rigidbody2D& rb) { rb.SetGravityScale(2.f); }, nullptr, 9,
         [](Rigidbody2D& rb, Vec2) { EXPECT_NEAR(rb.velocity().y, -9.81f * 2.f * 9.f * kStep, 1e-4f); }},
        {"a force acts over the step: F·dt/m",
         [](Rigidbody2D& rb) { rb.SetGravityScale(0.f); },
         [](Rigidbody2D& rb) { rb.AddForce({180.f, 0.f}); }, 1,
         [](Rigidbody2D& rb, Vec2) { EXPECT_NEAR(rb.velocity().x, 180.f * kStep / 2.f, 1e-4f); }},
        {"freeze x keeps x under a sideways push while y falls",
         [](Rigidbody2D& rb) { rb.SetConstraints(RigidbodyConstraints2D::FreezePositionX); },
         [](Rigidbody2D& rb) { rb.AddForce({500.f, 0.f}); }, 45,
         [](Rigidbody2D& rb, Vec2 start) {
             EXPECT_NEAR(rb.position().x, start.x, 1e-3f);
             EXPECT_NEAR(rb.velocity().x, 0.f, 1e-3f);
             // 45 steps are half a second, in which a free fall covers about 1.2 m, so the limit
             // of 0.5 m has room to spare.
             EXPECT_LT(rb.position().y, start.y - 0.5f);
         }},
        {"freeze y keeps y against gravity and lets x move",
         [](Rigidbody2D& rb) { rb.SetConstraints(RigidbodyConstraints2D::FreezePositionY); },
         [](Rigidbody2D& rb) { rb.AddForce({20.f, 0.f}); }, 45,
         [](Rigidbody2D& rb, Vec2 start) {
             EXPECT_NEAR(rb.position().y, start.y, 1e-3f);
             // 20 N on 2 kg is 10 m/s², which without drag makes about 1.25 m in half a second.
             EXPECT_GT(rb.position().x, start.x + 0.5f);
         }},
        {"freeze x and y pins the body but it still turns",
         [](Rigidbody2D& rb) {
             rb.SetConstraints(RigidbodyConstraints2D::FreezePosition);
             // Drag would slow the spin and hide whether the position constraint had touched it.
             rb.SetAngularDrag(0.f);
             rb.SetAngularVelocity(45.f);
         },
         [](Rigidbody2D& rb) { rb.AddForce({50.f, 50.f}); }, 30,
         [](Rigidbody2D& rb, Vec2 start) {
             EXPECT_NEAR(glm::length(rb.position() - start), 0.f, 1e-3f);
             EXPECT_NEAR(rb.angularVelocity(), 45.f, 0.5f);
         }},
        {"freeze rotation ignores torque",
         [](Rigidbody2D& rb) {
             rb.SetGravityScale(0.f);
             rb.SetFreezeRotation(true);
         },
         [](Rigidbody2D& rb) { rb.AddTorque(100.f, ForceMode2D::Impulse); }, 10,
         [](Rigidbody2D& rb, Vec2) {
             // Exact zero instead of a tolerance: not even a trace of the ten impulses may reach
             // the body.
             EXPECT_EQ(rb.angularVelocity(), 0.f);
             EXPECT_EQ(rb.rotation(), 0.f);
         }},
        {"constraints None after a freeze lets the body fall again",
         [](Rigidbody2D& rb) {
             // Freezing first gives the next call something to undo. Ten steps of free fall are
             // about 0.067 m, enough to show that gravity acts again.
             rb.SetConstraints(RigidbodyConstraints2D::FreezeAll);
             rb.SetConstraints(RigidbodyConstraints2D::None);
         },
         nullptr, 10, [](Rigidbody2D& rb, Vec2 start) { EXPECT_LT(rb.position().y, start.y - 0.01f); }},
        {"a kinematic body ignores gravity and forces",
         [](Rigidbody2D& rb) { rb.SetBodyType(RigidbodyType2D::Kinematic); },
         [](Rigidbody2D& rb) { rb.AddForce({100.f, 100.f}); }, 60,
         [](Rigidbody2D& rb, Vec2 start) {
             // Compared exactly, so even a tiny drift from gravity or the pushes fails the row.
             EXPECT_EQ(rb.position(), start);
             EXPECT_EQ(rb.velocity(), Vec2(0.f));
         }},
        {"a kinematic body moves at its set velocity",
         [](Rigidbody2D& rb) {
             rb.SetBodyType(RigidbodyType2D::Kinematic);
             // 9 m/s over ten steps of 1/90 s is 1 m. Gravity needs no switching off here, as a
             // kinematic body ignores it.
             rb.SetVelocity({0.f, 9.f});
         },
         nullptr, 10, [](Rigidbody2D& rb, Vec2 start) { EXPECT_NEAR(rb.position().y, start.y + 1.f, 1e-4f); }},
        {"MovePosition reaches the target in one step and stops there",
         [](Rigidbody2D& rb) {
             rb.SetBodyType(RigidbodyType2D::Kinematic);
             // The target is about 1.12 m from the start at (1, 5), so a single step can cover it.
             // The second step shows that the speed of the move does not carry the body past the
             // target.
             rb.MovePosition({2.f, 4.5f});
         },
         nullptr, 2,
         [](Rigidbody2D& rb, Vec2) {
             EXPECT_NEAR(rb.position().x, 2.f, 1e-4f);
             EXPECT_NEAR(rb.position().y, 4.5f, 1e-4f);
             EXPECT_EQ(rb.velocity(), Vec2(0.f));
         }},
        {"a MovePosition longer than Box2D's 2 m per step cap arrives over several steps",
         [](Rigidbody2D& rb) {
             rb.SetBodyType(RigidbodyType2D::Kinematic);
             // There are 5 m to go at 2 m per step, so x runs 1, 3, 5, 6. Three steps arrive, and
             // after the fourth the velocity must be back at zero.
             rb.MovePosition({6.f, 5.f});
         },
         nullptr, 4,
         [](Rigidbody2D& rb, Vec2) {
             EXPECT_NEAR(rb.position().x, 6.f, 1e-4f);
             EXPECT_EQ(rb.velocity(), Vec2(0.f));
         }},
        {"MoveRotation turns the shortest way in one step",
         [](Rigidbody2D& rb) {
             rb.SetBodyType(RigidbodyType2D::Kinematic);
             // From 0° the short way is 30° clockwise, and the angle must read -30, not 330.
             rb.MoveRotation(-30.f);
         },
         nullptr, 1, [](Rigidbody2D& rb, Vec2) { EXPECT_NEAR(rb.rotation(), -30.f, 1e-3f); }},
        {"a static body never moves",
         [](Rigidbody2D& rb) { rb.SetBodyType(RigidbodyType2D::Static); }, nullptr, 30,
         [](Rigidbody2D& rb, Vec2 start) { EXPECT_EQ(rb.position(), start); }},
        {"a body that is not simulated stays put",
         [](Rigidbody2D& rb) { rb.SetSimulated(false); }, nullptr, 30,
         [](Rigidbody2D& rb, Vec2 start) { EXPECT_EQ(rb.position(), start); }},
    };
    return cases;
}

TEST_P(RigidbodySemantics, Rule) {
    const SemanticsCase& c = SemanticsCases()[static_cast<size_t>(GetParam())];
    SCOPED_TRACE(c.rule);
    GameObject* go = MakeBox("Box", {1.f, 5.f}, {1.f, 1.f});
    auto* rb = go->GetComponent<Rigidbody2D>();
    // Set before arrange, because rows work out their impulses from 2 kg or read inertia().
    rb->SetMass(2.f);
    const Vec2 start = rb->position();
    c.arrange(*rb);
    for (int i = 0; i < c.steps; ++i) {
        // Calling an empty std::function throws, so rows without an act have to be skipped here.
        if (c.act) c.act(*rb);
        Step();
    }
    c.check(*rb, start);
}

// Range leaves out its end, so the indices run from 0 to size - 1 and a new row is picked up
// without a change here.
INSTANTIATE_TEST_SUITE_P(Table, RigidbodySemantics,
                         ::testing::Range(0, static_cast<int>(SemanticsCases().size())));

using RigidbodyTest = PhysicsTest;

// Mass is a setting of its own, while inertia and centre of mass follow from the colliders until
// code sets the centre by hand.
TEST_F(RigidbodyTest, MassIsSetDirectlyAndInertiaScalesWithIt) {
    GameObject* go = MakeBox("Box", {0.f, 0.f}, {1.f, 2.f});
    auto* rb = go->GetComponent<Rigidbody2D>();
    EXPECT_FLOAT_EQ(rb->mass(), 1.f);
    // Box of 1 kg, 1 × 2 m: I = m(w² + h²)/12.
    EXPECT_NEAR(rb->inertia(), 5.f / 12.f, 1e-5f);
    rb->SetMass(6.f);
    EXPECT_NEAR(rb->inertia(), 6.f * 5.f / 12.f, 1e-4f);
    // A second collider shifts the centre of mass; the mass stays as set.
    go->AddComponent<CircleCollider2D>()->SetOffset({2.f, 0.f});
    EXPECT_FLOAT_EQ(rb->mass(), 6.f);
    // Weighted by area, a circle of radius 0.5 at x = 2 beside the 2 m² box would pull the centre
    // to about 0.56.
    EXPECT_GT(rb->centerOfMass().x, 0.1f);
    rb->SetCenterOfMass({-1.f, 0.f});
    EXPECT_EQ(rb->centerOfMass(), Vec2(-1.f, 0.f));
    // Local and world centre agree because no step has run and the body still stands unturned at
    // the origin.
    EXPECT_EQ(rb->worldCenterOfMass(), Vec2(-1.f, 0.f));
    // Zero or negative mass is bad input: refused, logged.
    LogCapture log;
    rb->SetMass(0.f);
    EXPECT_FLOAT_EQ(rb->mass(), 6.f);
    EXPECT_TRUE(log.Contains("is not positive"));
}

TEST_F(RigidbodyTest, TransformFollowsBodyAndCodeMovesTeleportTheBody) {
    MakeGround();
    GameObject* go = MakeBox("Box", {0.f, 3.f}, {1.f, 1.f});
    auto* rb = go->GetComponent<Rigidbody2D>();
    // The 2D body has no z, so the depth must live in the transform and survive the write-back of
    // each step.
    go->transform()->SetPosition({0.f, 3.f, 2.5f});
    Step(120);
    // Came to rest on the ground (top at 0): centre at 0.5, z untouched.
    EXPECT_NEAR(go->transform()->position().y, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(go->transform()->position().z, 2.5f);
    EXPECT_FALSE(go->transform()->hasChanged);

    // Both setters come before a single Step, so position and angle have to reach the body
    // together.
    go->transform()->SetPosition({10.f, 8.f, 2.5f});
    go->transform()->SetEulerAngles({0.f, 0.f, 30.f});
    Step();
    EXPECT_NEAR(rb->position().x, 10.f, 1e-4f);
    // One step of gravity from rest takes off about a millimetre, so anything above 7.9 means the
    // body jumped to the new place.
    EXPECT_GT(rb->position().y, 7.9f);
    EXPECT_NEAR(rb->rotation(), 30.f, 1e-3f);
}

TEST_F(RigidbodyTest, BodyTypeSwitchesAtRunTime) {
    MakeGround();
    GameObject* go = MakeBox("Box", {0.f, 3.f}, {1.f, 1.f}, RigidbodyType2D::Kinematic);
    auto* rb = go->GetComponent<Rigidbody2D>();
    rb->SetMass(3.f);
    Step(30);
    EXPECT_FLOAT_EQ(rb->position().y, 3.f);
    rb->SetBodyType(RigidbodyType2D::Dynamic);
    // Box2D gives a kinematic body no mass, so the value set earlier has to be kept and applied
    // again on the switch.
    EXPECT_FLOAT_EQ(rb->mass(), 3.f);
    Step(120);
    EXPECT_NEAR(rb->position().y, 0.5f, 0.02f);
    rb->SetBodyType(RigidbodyType2D::Static);
    // On a dynamic body of 3 kg this would mean 333 m/s; a static one must not react at all.
    rb->AddForce({0.f, 1000.f}, ForceMode2D::Impulse);
    Step(10);
    EXPECT_NEAR(rb->position().y, 0.5f, 0.02f);
}

TEST_F(RigidbodyTest, ChildCollidersBelongToTheParentBody) {
    GameObject* car = GameObject::Create("Car");
    car->transform()->SetPosition({0.f, 10.f, 0.f});
    auto* rb = car->AddComponent<Rigidbody2D>();
    GameObject* part = GameObject::Create("Part", car->transform());
    part->transform()->SetLocalPosition({2.f, 0.f, 0.f});
    auto* box = part->AddComponent<BoxCollider2D>();
    EXPECT_EQ(box->attachedRigidbody(), rb);
    EXPECT_EQ(rb->attachedColliders().size(), 1u);
    // The part's collider sits 2 m to the right of the body origin.
    EXPECT_NEAR(box->bounds().center.x, 2.f, 1e-5f);
    // With one collider the centre of mass is that collider's centre, so gravity causes no turn
    // and x stays at 2 during the fall.
    EXPECT_NEAR(rb->centerOfMass().x, 2.f, 1e-5f);
    Step(10);
    // The child moves with its parent's body, it is not simulated on its own.
    EXPECT_LT(part->transform()->position().y, 10.f);
    EXPECT_NEAR(part->transform()->position().x, 2.f, 1e-4f);

    // Removing the body leaves a static collider where the part is.
    DestroyImmediate(rb);
    // From here on rb points to a destroyed component and must not be used.
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    // The shape has to move over to its static home, neither lost nor doubled.
    EXPECT_EQ(box->shapeCount(), 1);
    const float y = part->transform()->position().y;
    Step(10);
    EXPECT_FLOAT_EQ(part->transform()->position().y, y);
}

TEST_F(RigidbodyTest, StepsClearHasChangedAndCodeMovesStillReachColliders) {
    MakeGround();
    GameObject* car = GameObject::Create("Car");
    car->transform()->SetPosition({0.f, 3.f, 0.f});
    car->AddComponent<Rigidbody2D>();
    GameObject* part = GameObject::Create("Part", car->transform());
    part->transform()->SetLocalPosition({1.f, 0.f, 0.f});
    auto* box = part->AddComponent<BoxCollider2D>();
    // A static collider under a plain (body-less) parent.
    GameObject* holder = GameObject::Create("Holder");
    holder->transform()->SetPosition({20.f, 5.f, 0.f});
    GameObject* post = GameObject::Create("Post", holder->transform());
    auto* postBox = post->AddComponent<BoxCollider2D>();

    Step(3);  // falling: the body's write-back moves the part every step
    // The write-back itself moves transforms, so a flag left set would look like a move made by
    // code.
    EXPECT_FALSE(car->transform()->hasChanged);
    EXPECT_FALSE(part->transform()->hasChanged);
    EXPECT_FALSE(post->transform()->hasChanged);

    // Code moves the part on the moving body: its shape follows next step.
    part->transform()->SetLocalPosition({3.f, 0.f, 0.f});
    Step();
    EXPECT_FALSE(part->transform()->hasChanged);
    // Measured against the car, which keeps falling, so that only the new local offset counts.
    EXPECT_NEAR(box->bounds().center.x - car->transform()->position().x, 3.f, 1e-3f);

    // Code moves the static collider's parent: the collider follows, for good.
    holder->transform()->SetPosition({30.f, 5.f, 0.f});
    Step();
    EXPECT_NEAR(postBox->bounds().center.x, 30.f, 1e-4f);
    EXPECT_FALSE(post->transform()->hasChanged);
    // Asking the world proves that the shape itself moved, not just the reported bounds. The next
    // query proves that nothing stayed behind.
    EXPECT_EQ(World().OverlapPoint({30.f, 5.f}), postBox);
    EXPECT_EQ(World().OverlapPoint({20.f, 5.f}), nullptr);
    // Further steps must not bring back the old place from a stale pose.
    Step(5);
    EXPECT_NEAR(postBox->bounds().center.x, 30.f, 1e-4f);
}

TEST_F(RigidbodyTest, SleepingAndWaking) {
    MakeGround();
    GameObject* go = MakeBox("Box", {0.f, 0.5f}, {1.f, 1.f});
    auto* rb = go->GetComponent<Rigidbody2D>();
    // About 2.2 s, well beyond the half second of rest after which Box2D puts a body to sleep.
    Step(200);
    EXPECT_TRUE(rb->IsSleeping());
    rb->AddForce({0.f, 50.f}, ForceMode2D::Impulse);
    // No step lies between, so the impulse itself has to wake the body.
    EXPECT_TRUE(rb->IsAwake());
    rb->SetSleepingAllowed(false);
    Step(400);
    EXPECT_TRUE(rb->IsAwake());
}

}  // namespace

namespace {

using namespace eng;

TEST_F(RigidbodyTest, BodiesOutliveTheWorldOfTheSceneTheyLeft) {
    MakeGround();
    GameObject* keeper = MakeBox("Keeper", {0.f, 3.f}, {1.f, 1.f});
    SceneManager::DontDestroyOnLoad(keeper);
    // The scene function adds nothing, so the kept object finds no ground in the new scene.
    SceneManager::Register("Next", [](Scene&) {});
    Step(5);
    SceneManager::LoadScene("Next");
    Step(5);  // the old scene and its world are gone; nothing may dangle
    auto* rb = keeper->GetComponent<Rigidbody2D>();
    // The component survives with a null body instead of a pointer into the destroyed world, so
    // code must expect null until the object is enabled again.
    EXPECT_EQ(rb->body(), nullptr);
    // Enabled again, the object lives in its new scene's world.
    keeper->SetActive(false);
    keeper->SetActive(true);
    // ASSERT ends the test here on failure, as the position read further down needs a body.
    ASSERT_NE(rb->body(), nullptr);
    EXPECT_EQ(keeper->GetComponent<BoxCollider2D>()->attachedRigidbody(), rb);
    const float y = rb->position().y;
    Step(10);
    EXPECT_LT(rb->position().y, y);  // falling: there is no ground in this world
}

}  // namespace
