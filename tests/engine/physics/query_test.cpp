/*
 * Checks the 2D physics queries against small scenes whose answers can be worked out by hand:
 * closest hit along a ray, point overlap, touching, and the layer masks that filter them. The ray
 * tests share one row of boxes on the x axis, each box on its own layer, so the mask decides which
 * box answers. Batched rays are checked against the same rays cast singly, first over many filter
 * settings and then after each of a series of edits to the scene. The remaining tests build their
 * own ramp, loop or pair of boxes. World-wide query flags are changed inside tests, so the order
 * of statements there matters.
 */
#include <array>
#include <cmath>

#include "physics_test_util.h"

namespace {

using namespace eng;
using physics_test::PhysicsTest;

// Three boxes in a row along +x, on layers Ground (9), Water (4) and Default,
// with a trigger in front of them; rays go from the left.
class RaycastTest : public PhysicsTest {
protected:
    // All four objects are made without a rigid body, so a hit on them reports a null rigidbody.
    // Each box is 1 m wide and centred on y = 0: Near covers x 1.5 to 2.5, Middle 4.5 to 5.5 and
    // Far 7.5 to 8.5. Tests below rely on these edges.
    RaycastTest() {
        LayerMask::SetLayerName(9, "Ground");
        near = MakeBox("Near", {2.f, 0.f}, {1.f, 1.f}, RigidbodyType2D::Static, false);
        near->SetLayer(9);
        middle = MakeBox("Middle", {5.f, 0.f}, {1.f, 1.f}, RigidbodyType2D::Static, false);
        middle->SetLayer(LayerMask::NameToLayer("Water"));
        far = MakeBox("Far", {8.f, 0.f}, {1.f, 1.f}, RigidbodyType2D::Static, false);
        trigger = MakeBox("Trigger", {0.5f, 0.f}, {0.5f, 4.f}, RigidbodyType2D::Static, false);
        // Layer 3 is in none of the Ground, Water and Default masks, so tests using those masks
        // pass through the trigger, while a ray with the default mask meets it first, at x = 0.25.
        trigger->SetLayer(LayerMask::NameToLayer("Ignore Raycast") + 1);  // layer 3
        trigger->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
    }
    GameObject *near, *middle, *far, *trigger;
};

// Narrowing the mask must uncover the next box behind, not turn the whole ray into a miss. An
// empty mask matches no layer and so hits nothing.
TEST_F(RaycastTest, ClosestHitWithLayerMasks) {
    struct Case {
        int mask;
        const char* expected;  // nullptr: a miss
    };
    const int ground = LayerMask::GetMask("Ground"), water = LayerMask::GetMask("Water");
    const int def = LayerMask::GetMask("Default");
    const Case cases[] = {
        {ground | water | def, "Near"}, {water | def, "Middle"}, {def, "Far"}, {water, "Middle"}, {0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        const RaycastHit2D hit = Physics2D::Raycast({-1.f, 0.f}, {1.f, 0.f}, 20.f, c.mask);
        if (!c.expected) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit.collider->name(), c.expected);
    }
    // The distance is in metres, not in multiples of the direction's length: from x = -1 to Near's
    // left face at 1.5 is 2.5 m, and the fraction is 2.5 / 20 = 0.125, although the direction is 2
    // long.
    const RaycastHit2D hit = Physics2D::Raycast({-1.f, 0.f}, {2.f, 0.f}, 20.f, ground);  // direction need not be unit
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.point.x, 1.5f, 1e-4f);
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
    EXPECT_NEAR(hit.fraction, 2.5f / 20.f, 1e-5f);
    EXPECT_NEAR(hit.normal.x, -1.f, 1e-5f);
    EXPECT_EQ(hit.transform(), near->transform());
    EXPECT_TRUE(hit.collider->gameObject()->CompareTag("Untagged"));
    EXPECT_EQ(hit.rigidbody(), nullptr);
}

TEST_F(RaycastTest, TriggersAreHitUnlessTheWorldSaysNo) {
    // Default: queries see triggers (the trigger stands first in the way).
    RaycastHit2D hit = Physics2D::Raycast({-1.f, 0.f}, {1.f, 0.f});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->name(), "Trigger");
    // The flag belongs to the world, so it governs rays and point overlaps alike. The point (0.5,
    // 0) lies in the trigger alone, since Near starts at 1.5; with triggers hidden the overlap
    // must find nothing.
    World().queriesHitTriggers = false;
    hit = Physics2D::Raycast({-1.f, 0.f}, {1.f, 0.f});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->name(), "Near");
    EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 0.f}), nullptr);
    World().queriesHitTriggers = true;
    EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 0.f}), trigger->GetComponent<BoxCollider2D>());
}

TEST_F(RaycastTest, MissesShortRaysWrongDirectionsAndBadInput) {
    // The ray ends at x = 0, short of Near's face at 1.5.
    EXPECT_FALSE(Physics2D::Raycast({-1.f, 0.f}, {1.f, 0.f}, 1.f, LayerMask::GetMask("Ground")));
    EXPECT_FALSE(Physics2D::Raycast({-1.f, 0.f}, {-1.f, 0.f}));
    // A zero vector gives no direction to cast in, and the result is a plain miss.
    EXPECT_FALSE(Physics2D::Raycast({-1.f, 0.f}, {0.f, 0.f}));
    LogCapture log;
    EXPECT_FALSE(Physics2D::Raycast({NAN, 0.f}, {1.f, 0.f}));
    EXPECT_TRUE(log.Contains("NaN"));
    // An infinite distance reaches them all.
    EXPECT_TRUE(Physics2D::Raycast({-1.f, 0.f}, {1.f, 0.f}, kInfinity, LayerMask::GetMask("Default")));
}

// The origin (5.2, 0.1) is inside Middle, so there is no surface crossing to report. The hit then
// takes the origin as its point, zero as its distance and the reversed ray direction as its
// normal: a ray going (0, -1) gives (0, 1).
TEST_F(RaycastTest, RayStartingInsideHitsAtFractionZero) {
    const RaycastHit2D hit = Physics2D::Raycast({5.2f, 0.1f}, {0.f, -1.f}, 10.f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->name(), "Middle");
    EXPECT_EQ(hit.fraction, 0.f);
    EXPECT_EQ(hit.distance, 0.f);
    EXPECT_EQ(hit.point, Vec2(5.2f, 0.1f));
    EXPECT_EQ(hit.normal, Vec2(0.f, 1.f));
    // With this off, the collider around the origin is passed over. The Water mask leaves Middle
    // as the sole candidate, so the ray has to miss altogether.
    World().queriesStartInColliders = false;
    EXPECT_FALSE(Physics2D::Raycast({5.2f, 0.1f}, {0.f, -1.f}, 10.f, LayerMask::GetMask("Water")));
}

TEST_F(RaycastTest, ABatchAnswersAsOneRayAtATime) {
    // A ground chain under the boxes, and a rigid body over it.
    GameObject* ground = GameObject::Create("Ground");
    ground->SetLayer(9);
    ASSERT_TRUE(ground->AddComponent<EdgeCollider2D>()->SetPoints(
        {{-10.f, -3.f}, {-2.f, -2.5f}, {3.f, -3.5f}, {7.f, -2.f}, {12.f, -3.f}}));
    MakeBox("Car", {3.f, -1.f}, {1.f, 0.5f}, RigidbodyType2D::Dynamic, false);
    Step();
    const Ray2D rays[] = {
        {{-1.f, 0.f}, {1.f, 0.f}, 20.f},    // along the row
        {{5.2f, 0.1f}, {0.f, -1.f}, 10.f},  // from inside Middle
        {{3.f, 5.f}, {0.f, -2.f}, 5.f},     // down onto the car, not unit length
        {{-4.f, 5.f}, {0.f, -1.f}, 50.f},   // down onto the chain
        {{-4.f, 5.f}, {0.f, -1.f}, 1.f},    // too short
        {{0.f, 0.f}, {0.f, 0.f}, 5.f},      // no direction
        {{1.f, 0.f}, {1.f, 0.f}, 0.f},      // zero length, from the trigger
        {{-20.f, -2.f}, {1.f, 0.f}, kInfinity},
    };
    // These cover the default layers, a single layer, two layers together, every bit set (-1) and
    // no bit set (0).
    const int masks[] = {LayerMask::kDefaultRaycastLayers, LayerMask::GetMask("Ground"),
                         LayerMask::GetMask("Water", "Default"), -1, 0};
    // Two flags with two values each and five masks make 20 settings; with eight rays that is 160
    // comparisons, of which more than 40 must be real hits.
    int answered = 0;  // rays that hit something: the comparison is not only of misses
    for (const bool hitTriggers : {true, false})
        for (const bool startInside : {true, false})
            for (const int mask : masks) {
                SCOPED_TRACE(testing::Message() << "mask " << mask << " triggers " << hitTriggers << " inside " << startInside);
                World().queriesHitTriggers = hitTriggers;
                World().queriesStartInColliders = startInside;
                RaycastHit2D hits[std::size(rays)];
                World().Raycasts(rays, hits, mask);
                for (size_t i = 0; i < std::size(rays); ++i) {
                    SCOPED_TRACE(i);
                    // The single ray runs under the same flags and mask and serves as the
                    // reference. The fields are compared for equality without a tolerance, so a
                    // batch may not take a shortcut that rounds differently.
                    const RaycastHit2D one = World().Raycast(rays[i].origin, rays[i].direction, rays[i].distance, mask);
                    EXPECT_EQ(hits[i].collider, one.collider);
                    EXPECT_EQ(hits[i].point, one.point);
                    EXPECT_EQ(hits[i].normal, one.normal);
                    EXPECT_EQ(hits[i].distance, one.distance);
                    EXPECT_EQ(hits[i].fraction, one.fraction);
                    answered += one ? 1 : 0;
                }
            }
    EXPECT_GT(answered, 40);
}

// Repeated batches in one place (as a car's probes make each frame) stay
// exact while the world around them changes.
TEST_F(RaycastTest, RepeatedBatchesFollowEveryChangeOfTheWorld) {
    // The three rays drop from y = 1 at x = -1, 0 and 1. At first they meet the plank, the floor
    // (top at y = -2.5) and the step, which covers x 0.5 to 1.5. Most edits below concern the
    // middle ray, at index 1.
    const int ground = LayerMask::GetMask("Ground");
    GameObject* floor = MakeBox("Floor", {0.f, -3.f}, {30.f, 1.f}, RigidbodyType2D::Static, false);
    floor->SetLayer(9);
    GameObject* step = MakeBox("Step", {1.f, -2.f}, {1.f, 1.f}, RigidbodyType2D::Static, false);
    step->SetLayer(9);
    GameObject* plank = MakeBox("Plank", {-1.f, -1.5f}, {1.f, 0.2f}, RigidbodyType2D::Kinematic);
    plank->SetLayer(9);
    Step();
    const Ray2D rays[] = {{{-1.f, 1.f}, {0.f, -1.f}, 6.f}, {{0.f, 1.f}, {0.f, -1.f}, 6.f}, {{1.f, 1.f}, {0.f, -1.f}, 6.f}};
    // Casts the batch, checks each ray against a single cast, and returns the batch's hits so that
    // the caller can also name the collider it expects. Agreement alone would not show that both
    // kinds of query had seen the edit.
    auto expectSame = [&](const char* when) {
        SCOPED_TRACE(when);
        RaycastHit2D hits[3];
        World().Raycasts(rays, hits, ground);
        for (size_t i = 0; i < 3; ++i) {
            const RaycastHit2D one = World().Raycast(rays[i].origin, rays[i].direction, rays[i].distance, ground);
            EXPECT_EQ(hits[i].collider, one.collider) << "ray " << i;
            EXPECT_EQ(hits[i].point, one.point) << "ray " << i;
        }
        return std::array<RaycastHit2D, 3>{hits[0], hits[1], hits[2]};
    };
    auto first = expectSame("at first");
    EXPECT_EQ(first[0].collider->name(), "Plank");
    EXPECT_EQ(first[1].collider->name(), "Floor");
    EXPECT_EQ(first[2].collider->name(), "Step");

    // Moving the step to x = 0 puts it at -0.5 to 0.5, under the middle ray. This move through the
    // transform is followed by a physics step, whereas the layer, enabled, size, trigger, destroy
    // and create edits below are queried at once and must already count.
    step->transform()->SetPosition({0.f, -2.f, 0.f});  // a static collider moved by code
    Step();
    EXPECT_EQ(expectSame("moved")[1].collider->name(), "Step");
    step->SetLayer(0);  // out of the mask
    EXPECT_EQ(expectSame("other layer")[1].collider->name(), "Floor");
    step->SetLayer(9);
    step->GetComponent<BoxCollider2D>()->SetEnabled(false);
    EXPECT_EQ(expectSame("disabled")[1].collider->name(), "Floor");
    step->GetComponent<BoxCollider2D>()->SetEnabled(true);
    EXPECT_EQ(expectSame("enabled again")[1].collider->name(), "Step");
    // The box grows about its centre at y = -2, so a height of 3 spans -3.5 to -0.5.
    step->GetComponent<BoxCollider2D>()->SetSize({1.f, 3.f});  // now reaches up to y -0.5
    EXPECT_NEAR(expectSame("resized")[1].point.y, -0.5f, 1e-4f);
    World().queriesHitTriggers = false;
    step->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
    EXPECT_EQ(expectSame("a trigger now")[1].collider->name(), "Floor");
    World().queriesHitTriggers = true;
    EXPECT_EQ(expectSame("triggers seen")[1].collider->name(), "Step");
    // The pointer is dead from here on; later edits use a new object.
    eng::DestroyImmediate(step);
    EXPECT_EQ(expectSame("destroyed")[1].collider->name(), "Floor");
    GameObject* fresh = MakeBox("Fresh", {0.f, -1.f}, {1.f, 1.f}, RigidbodyType2D::Static, false);
    fresh->SetLayer(9);
    EXPECT_EQ(expectSame("created")[1].collider->name(), "Fresh");

    // A moving body is seen where it is after each step.
    plank->GetComponent<Rigidbody2D>()->SetVelocity({3.f, 0.f});
    // 30 steps of 1/90 s at 3 m/s carry the plank about 1 m, from x = -1 to 0, out from under the
    // first ray.
    Step(30);
    expectSame("the plank moved");
    // A body turned static, and moved by code as a static body.
    plank->GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);
    // No physics step follows, so the first ray must find the plank at its new position straight
    // away.
    plank->GetComponent<Rigidbody2D>()->SetPosition({-1.f, -1.5f});
    EXPECT_EQ(expectSame("static plank back")[0].collider->name(), "Plank");
    // Far away and back: the kept shapes are rebuilt around the new place.
    const Ray2D far[] = {{{20.f, 1.f}, {0.f, -1.f}, 6.f}};
    RaycastHit2D farHit[1];
    World().Raycasts(far, farHit, ground);
    EXPECT_EQ(farHit[0].collider, nullptr);  // past the floor's end at x 15
    expectSame("back again");
}

using QueryTest = PhysicsTest;

TEST_F(QueryTest, NormalOfASlopedPolygon) {
    // A 30° ramp: the ray down onto it meets the slope's normal (−sin 30°, cos 30°).
    GameObject* ramp = GameObject::Create("Ramp");
    // The slope rises to h = 10 · tan 30° ≈ 5.77 at x = 10, so at x = 5 the ray lands at h / 2 ≈
    // 2.89.
    const float h = std::tan(30.f * kDeg2Rad) * 10.f;
    ramp->AddComponent<PolygonCollider2D>()->SetPoints({{0.f, 0.f}, {10.f, 0.f}, {10.f, h}});
    const RaycastHit2D hit = Physics2D::Raycast({5.f, 10.f}, {0.f, -1.f});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.normal.x, -0.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, std::sqrt(3.f) / 2.f, 1e-4f);
    EXPECT_NEAR(hit.point.y, h / 2.f, 1e-3f);
    // Rotating the object rotates the collider: 30° counter-clockwise more
    // makes the slope 60°.
    ramp->transform()->SetEulerAngles({0.f, 0.f, 30.f});
    Step();
    // The ramp turns about its corner at the origin, so the slope now passes through (2, 2 · tan
    // 60°) ≈ (2, 3.46), below the ray's start. Its normal is (-sin 60°, cos 60°).
    const RaycastHit2D steeper = Physics2D::Raycast({2.f, 10.f}, {0.f, -1.f});
    ASSERT_TRUE(steeper);
    EXPECT_NEAR(steeper.normal.x, -std::sqrt(3.f) / 2.f, 1e-3f);
}

// A loop is an outline and not a filled shape: its centre overlaps nothing, and a ray from there
// travels the full 5 m to the bottom edge.
TEST_F(QueryTest, ChainsHaveNoInside) {
    GameObject* go = GameObject::Create("Loop");
    auto* loop = go->AddComponent<EdgeCollider2D>();
    loop->SetLoop(true);
    ASSERT_TRUE(loop->SetPoints({{-5.f, -5.f}, {5.f, -5.f}, {5.f, 5.f}, {-5.f, 5.f}}));
    EXPECT_EQ(Physics2D::OverlapPoint({0.f, 0.f}), nullptr);
    // No hit at fraction 0 from inside: the ray meets the outline itself
    // (Box2D casts rays against chain segments from both sides).
    const RaycastHit2D inside = Physics2D::Raycast({0.f, 0.f}, {0.f, -1.f}, 20.f);
    ASSERT_TRUE(inside);
    EXPECT_NEAR(inside.distance, 5.f, 1e-4f);
    EXPECT_NEAR(inside.normal.y, 1.f, 1e-5f);  // faces the ray
    const RaycastHit2D hit = Physics2D::Raycast({0.f, 10.f}, {0.f, -1.f});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.point.y, 5.f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.f, 1e-5f);
}

TEST_F(QueryTest, OverlapPointAndTouching) {
    GameObject* a = MakeBox("A", {0.f, 0.f}, {2.f, 2.f}, RigidbodyType2D::Static, false);
    GameObject* b = MakeBox("B", {1.5f, 0.f}, {2.f, 2.f});
    // Without gravity B stays where it was placed, overlapping A between x = 0.5 and 1, so the
    // touching checks don't depend on a fall.
    b->GetComponent<Rigidbody2D>()->SetGravityScale(0.f);
    EXPECT_EQ(Physics2D::OverlapPoint({-0.5f, 0.f}), a->GetComponent<BoxCollider2D>());
    EXPECT_EQ(Physics2D::OverlapPoint({5.f, 0.f}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({-0.5f, 0.f}, LayerMask::GetMask("Water")), nullptr);
    EXPECT_TRUE(a->GetComponent<BoxCollider2D>()->OverlapPoint({0.9f, 0.9f}));
    // Contacts are found during a physics step, so the touching checks must come after one. The
    // point overlaps above need none.
    Step();
    auto* ca = a->GetComponent<BoxCollider2D>();
    auto* cb = b->GetComponent<BoxCollider2D>();
    EXPECT_TRUE(ca->IsTouching(*cb));
    EXPECT_TRUE(cb->IsTouchingLayers(LayerMask::GetMask("Default")));
    EXPECT_FALSE(cb->IsTouchingLayers(LayerMask::GetMask("Water")));
}

TEST_F(QueryTest, LayerNamesAndMasks) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Water"), 4);
    EXPECT_EQ(LayerMask::NameToLayer("Nowhere"), -1);
    LayerMask::SetLayerName(9, "Ground");
    LayerMask::SetLayerName(15, "AIGround");
    // Each name contributes the bit of its layer number: 512 for layer 9 and 32768 for layer 15.
    EXPECT_EQ(LayerMask::GetMask("Ground", "AIGround"), (1 << 9) | (1 << 15));
    EXPECT_EQ(LayerMask::LayerToName(15), "AIGround");
    EXPECT_EQ(LayerMask::HighestLayer((1 << 9) | (1 << 15)), 15);
    // An empty mask has no highest layer, and -1 says so, as it does for an unknown name above.
    EXPECT_EQ(LayerMask::HighestLayer(0), -1);
    EXPECT_EQ(LayerMask::HighestLayer(LayerMask::kAllLayers), 31);
    LogCapture log;
    // An unknown name adds no bit and is logged, while the known names in the same call still
    // count.
    EXPECT_EQ(LayerMask::GetMask("Ground", "Grund"), 1 << 9);
    EXPECT_TRUE(log.Contains("'Grund'"));
}

}  // namespace
