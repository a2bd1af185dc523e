/*
 * Checks collider shapes and surface materials, from the polygon code up to simulated contacts.
 * Outlines are first cleaned and cut into convex pieces directly through the internal functions,
 * then given to a PolygonCollider2D whose point queries are compared with Inside, a plain
 * reference that shares no code with the collider. Further tests replace paths at run time, feed
 * in bad outlines, sizes and NaN values, and watch the log for the refusal. The last one lets
 * boxes slide and a ball bounce to see how materials combine.
 */
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/internal/polygon_decomposition.h"
#include "physics_test_util.h"

namespace {

using namespace eng;
using physics_test::PhysicsTest;

// Signed: positive for counter-clockwise outlines, negative for clockwise ones, so callers that
// want a size take the absolute value.
double Area(const std::vector<Vec2>& p) { return 0.5 * internal::SignedArea2(p); }

// Crossing-number point-in-polygon: the reference the collider must match.
bool Inside(const std::vector<Vec2>& poly, Vec2 q) {
    // The flag flips at each edge crossed by a ray from q towards larger x, and an odd count means
    // inside. An empty outline never enters the loop and gives false.
    bool in = false;
    // j trails i by one and starts at the last point, so the closing edge is tested as well.
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vec2 a = poly[i], b = poly[j];
        // Comparing both ends with the same > counts a vertex at the ray's height once and skips
        // horizontal edges, so the division never sees b.y equal to a.y. For the unit square and
        // (0.5, 0.5) only the side at x = 1 flips the flag.
        if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

// Neighbouring points must differ, or the projection divides 0 by 0. An empty outline returns
// kInfinity.
float DistanceToOutline(const std::vector<Vec2>& poly, Vec2 q) {
    float best = kInfinity;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        // Clamping keeps the nearest point on the edge; without it, points beyond an end would be
        // measured to the endless line.
        const float t = Clamp01(glm::dot(q - a, b - a) / glm::dot(b - a, b - a));
        best = std::min(best, glm::length(q - (a + (b - a) * t)));
    }
    return best;
}

// A ground profile as the terrain builds it: a wavy top from left to right,
// closed by a flat bottom.
std::vector<Vec2> TerrainOutline(int n) {
    // Running left to right along the top and back along the bottom makes the outline clockwise.
    // The top stays between 0.4 and 5.6, so it cannot meet the bottom at -2.
    std::vector<Vec2> p;
    for (int i = 0; i <= n; ++i) {
        const float x = static_cast<float>(i) * 0.5f;
        p.emplace_back(x, 3.f + 2.f * std::sin(x * 0.35f) + 0.6f * std::sin(x * 1.7f));
    }
    p.emplace_back(static_cast<float>(n) * 0.5f, -2.f);
    p.emplace_back(0.f, -2.f);
    return p;
}

struct OutlineCase {
    const char* name;
    std::vector<Vec2> points;
};

std::vector<OutlineCase> Outlines() {
    std::vector<OutlineCase> cases = {
        {"convex square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"L shape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}},
        {"clockwise L with a closing duplicate", {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}, {0, 0}}},
        {"collinear points on the sides", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {1.5f, 1}, {0, 1}}},
        {"convex 12-gon (more than 8 points)", {}},
        {"star", {}},
        {"comb", {}},
        {"terrain profile, 402 points", TerrainOutline(400)},
    };
    // The shapes left empty above are filled by position: 4 is the 12-gon, 5 the star, 6 the comb.
    // A row inserted before them shifts these indices.
    for (int i = 0; i < 12; ++i) {
        const float a = static_cast<float>(i) * 30.f * kDeg2Rad;
        cases[4].points.emplace_back(std::cos(a), std::sin(a));
    }
    for (int i = 0; i < 10; ++i) {
        // Even points are tips at radius 1, odd ones notches at 0.4. A straight line between two
        // tips passes at 0.81, so each notch is a concave corner.
        const float a = static_cast<float>(i) * 36.f * kDeg2Rad, r = i % 2 ? 0.4f : 1.f;
        cases[5].points.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    for (int t = 0; t < 6; ++t) {  // six teeth pointing up
        const float x = static_cast<float>(t);
        cases[6].points.insert(cases[6].points.end(), {{x, 1}, {x + 0.5f, 3}, {x + 0.5f, 1}});
    }
    // Closes the comb with a strip 1 high under the teeth: 6 for the strip and 6 · 0.5 for the
    // teeth make an area of 9.
    cases[6].points.insert(cases[6].points.end(), {{6, 1}, {6, 0}, {0, 0}});
    return cases;
}

TEST(PolygonDecomposition, ConvexPiecesOfAtMostEightCoverTheOutline) {
    for (const OutlineCase& c : Outlines()) {
        SCOPED_TRACE(c.name);
        std::vector<Vec2> clean = c.points;
        // CleanOutline works in place, so the copy changes and c.points keeps the original for the
        // area check below.
        ASSERT_EQ(internal::CleanOutline(clean), internal::PolygonIssue::None);
        EXPECT_GT(internal::SignedArea2(clean), 0.0);  // counter-clockwise now
        const auto pieces = internal::DecomposeConvex(clean, 8);
        double area = 0.0;
        for (const auto& piece : pieces) {
            EXPECT_GE(piece.size(), 3u);
            EXPECT_LE(piece.size(), 8u);
            EXPECT_TRUE(internal::IsConvex(piece));
            area += Area(piece);
        }
        // A gap would make the sum too small and an overlap too large. The tolerance is relative,
        // so it suits the unit square as well as the long terrain.
        EXPECT_NEAR(area, std::abs(Area(c.points)), 1e-4 * std::abs(Area(c.points)));
        // Merging keeps the count near the optimum: far fewer than triangles.
        if (clean.size() > 8) {
            // Cutting n points into triangles gives n - 2 of them, so the 12-gon has to come out
            // in fewer than 10 pieces.
            EXPECT_LT(pieces.size(), clean.size() - 2);
        }
    }
}

using PolygonColliderTest = PhysicsTest;

TEST_F(PolygonColliderTest, ConcaveOutlineAnswersPointQueriesLikeThePolygon) {
    const std::vector<Vec2> outline = TerrainOutline(160);
    GameObject* go = GameObject::Create("Terrain");
    auto* poly = go->AddComponent<PolygonCollider2D>();
    // The object stays at the origin, unscaled, so outline points and world points can be compared
    // directly.
    ASSERT_TRUE(poly->SetPoints(outline));
    EXPECT_EQ(poly->shapeCount(), poly->pieceCount());
    EXPECT_NEAR(poly->bounds().min().x, 0.f, 1e-4f);
    EXPECT_NEAR(poly->bounds().max().x, 80.f, 1e-4f);
    EXPECT_NEAR(poly->bounds().min().y, -2.f, 1e-4f);
    // The fixed seed repeats the same points on each run, so a failure can be reproduced.
    std::mt19937 rng(7);
    // The ranges reach past the outline on all sides, so both answers, inside and outside, get
    // tested.
    std::uniform_real_distribution<float> x(-1.f, 81.f), y(-3.f, 7.f);
    int checked = 0;
    for (int i = 0; i < 3000; ++i) {
        const Vec2 q(x(rng), y(rng));
        if (DistanceToOutline(outline, q) < 0.02f) continue;  // too close to call
        ++checked;
        ASSERT_EQ(poly->OverlapPoint(q), Inside(outline, q)) << q.x << ", " << q.y;
    }
    // Guards against a test that passes because nearly all points were skipped.
    EXPECT_GT(checked, 2500);
}

TEST_F(PolygonColliderTest, PathsAreReplaceableAtRunTime) {
    GameObject* go = GameObject::Create("Shape");
    go->transform()->SetPosition({10.f, 0.f, 0.f});
    auto* poly = go->AddComponent<PolygonCollider2D>();
    poly->SetPoints({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
    EXPECT_TRUE(poly->OverlapPoint({10.f, 0.f}));
    // With the object at x = 10 the triangle spans 12 to 14, so the old centre at 10 is free and
    // the new one is 13.
    poly->SetPath(0, {{2, 0}, {4, 0}, {3, 2}});
    EXPECT_FALSE(poly->OverlapPoint({10.f, 0.f}));
    EXPECT_TRUE(poly->OverlapPoint({13.f, 0.5f}));
    EXPECT_NEAR(poly->bounds().center.x, 13.f, 1e-4f);
    // A second path is a second solid.
    poly->SetPath(1, {{-1, -1}, {1, -1}, {0, 1}});
    EXPECT_EQ(poly->pathCount(), 2);
    EXPECT_TRUE(poly->OverlapPoint({10.f, 0.f}));
    // Dropping to one path removes the solid that was added last and keeps path 0.
    poly->SetPathCount(1);
    EXPECT_FALSE(poly->OverlapPoint({10.f, 0.f}));

    // A scaled object scales its outline: the 2 × 2 square becomes 4 × 4,
    // and a body falling on it lands on its top at y = 2.
    poly->SetPoints({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
    go->transform()->SetLocalScale({2.f, 2.f, 1.f});
    Step();
    // In local space this point is (0.95, 0.95), inside only if the scale of 2 has reached the
    // shape.
    EXPECT_TRUE(poly->OverlapPoint({11.9f, 1.9f}));
    GameObject* box = MakeBox("Box", {11.f, 6.f}, {0.5f, 0.5f});
    Step(120);
    EXPECT_NEAR(box->transform()->position().y, 2.25f, 0.03f);
}

// Bad outlines are refused with an error that names the object, and add no
// shape at all (Box2D would quietly make a 2 × 2 box of them).
TEST_F(PolygonColliderTest, BadOutlinesAreRefusedNotBoxed) {
    struct Bad {
        std::vector<Vec2> points;
        const char* words;
    };
    // In the second row the repeated point and the one 0.0001 from the start count as duplicates,
    // which leaves two distinct points.
    const Bad cases[] = {
        {{{0, 0}, {1, 0}}, "fewer than 3 distinct points"},
        {{{0, 0}, {1, 0}, {1, 0}, {0.0001f, 0}}, "fewer than 3 distinct points"},
        {{{0, 0}, {1, 1}, {2, 2}, {3, 3}}, "zero area"},
        {{{0, 0}, {2, 0}, {0, 2}, {2, 2}}, "intersects itself"},                  // bow tie
        {{{0, 0}, {4, 0}, {4, 4}, {2, 0}, {0, 4}}, "intersects itself"},          // vertex on an edge
        {{{0, 0}, {NAN, 0}, {1, 1}}, "NaN"},
    };
    GameObject* go = GameObject::Create("Bad Rock");
    auto* poly = go->AddComponent<PolygonCollider2D>();
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.words);
        // A new capture per row, so the count below covers this refusal alone.
        LogCapture log;
        EXPECT_FALSE(poly->SetPoints(c.points));
        EXPECT_EQ(log.CountContaining("'Bad Rock'"), 1);
        EXPECT_TRUE(log.Contains(c.words));
        EXPECT_EQ(log.lines().front().level, LogLevel::Error);
        EXPECT_EQ(poly->shapeCount(), 0);
        // Both points lie inside a 2 × 2 box around the origin, so a fallback box would be
        // noticed.
        EXPECT_FALSE(poly->OverlapPoint({0.5f, 0.5f}));
        EXPECT_FALSE(poly->OverlapPoint({-0.5f, -0.5f}));
    }
    // A good path afterwards works again.
    EXPECT_TRUE(poly->SetPoints({{0, 0}, {1, 0}, {0, 1}}));
    EXPECT_EQ(poly->shapeCount(), 1);
}

TEST_F(PolygonColliderTest, OtherShapesRefuseBadSizes) {
    GameObject* go = GameObject::Create("Thing");
    auto* box = go->AddComponent<BoxCollider2D>();
    auto* circle = go->AddComponent<CircleCollider2D>();
    auto* edge = go->AddComponent<EdgeCollider2D>();
    LogCapture log;
    box->SetSize({0.f, 1.f});
    circle->SetRadius(-1.f);
    EXPECT_FALSE(edge->SetPoints({{1, 1}}));
    edge->SetLoop(true);
    EXPECT_FALSE(edge->SetPoints({{0, 0}, {1, 0}}));
    // One message for each refused call: box, circle, the single point and the loop of two points.
    // Box and circle must keep their default sizes.
    EXPECT_EQ(log.CountContaining("'Thing'"), 4);
    EXPECT_EQ(box->size(), Vec2(1.f, 1.f));
    EXPECT_EQ(circle->radius(), 0.5f);
    EXPECT_EQ(edge->shapeCount(), 0);
}

using BadInputTest = PhysicsTest;

// NaN positions and forces are programmer errors: a debug build stops at
// the call; a release build ignores it and says so once.
TEST_F(BadInputTest, NanPositionOrForceAssertsInDebugAndIsIgnoredInRelease) {
    GameObject* go = MakeBox("Crate", {0.f, 5.f}, {1.f, 1.f});
    auto* rb = go->GetComponent<Rigidbody2D>();
    Step();
#ifndef NDEBUG
    // EXPECT_DEATH runs the call in a child process, so the box here stays untouched and the next
    // check can go on.
    EXPECT_DEATH(rb->AddForce({NAN, 0.f}), "AddForce on 'Crate' got a NaN");
    EXPECT_DEATH(rb->SetPosition({0.f, INFINITY}), "SetPosition on 'Crate' got a NaN or infinite");
    EXPECT_DEATH(rb->AddTorque(NAN, ForceMode2D::Impulse), "AddTorque");
    EXPECT_DEATH(rb->MovePosition({NAN, NAN}), "MovePosition");
#else
    LogCapture log;
    const Vec2 before = rb->position();
    rb->AddForce({NAN, 0.f});
    rb->AddForce({NAN, 0.f}, ForceMode2D::Impulse);
    rb->SetPosition({0.f, INFINITY});
    rb->MovePosition({NAN, NAN});
    rb->AddTorque(NAN);
    Step();
    // Two bad forces were given above, one in each mode, yet only one message may appear.
    EXPECT_EQ(log.CountContaining("AddForce on 'Crate'"), 1);
    EXPECT_EQ(log.CountContaining("SetPosition on 'Crate'"), 1);
    EXPECT_TRUE(IsFinite(rb->position()));
    EXPECT_TRUE(std::isfinite(rb->angularVelocity()));
    EXPECT_LT(rb->position().y, before.y);  // still just falling
    EXPECT_NEAR(rb->position().x, before.x, 1e-6f);
#endif
}

}  // namespace

namespace {

using namespace eng;
using physics_test::PhysicsTest;

using MaterialTest = PhysicsTest;

TEST_F(MaterialTest, FrictionAndBouncinessAreReplaceableAndEditable) {
    // A 20° ramp: tan 20° = 0.36, so friction sqrt(a·b) above that holds a box.
    GameObject* ramp = MakeBox("Ramp", {0.f, 0.f}, {40.f, 1.f}, RigidbodyType2D::Static, false);
    ramp->transform()->SetEulerAngles({0.f, 0.f, 20.f});
    auto rough = PhysicsMaterial2D::Create("Rough", 1.f, 0.f);
    ramp->GetComponent<BoxCollider2D>()->SetSharedMaterial(rough);
    // Half the ramp's thickness and half the box make 0.75, and 0.01 more is a small gap. Turning
    // the offset by 20° puts the box right above the tilted surface.
    const Vec2 onRamp = Rotate({0.f, 0.76f}, 20.f);
    GameObject* box = MakeBox("Box", onRamp, {0.5f, 0.5f});
    box->transform()->SetEulerAngles({0.f, 0.f, 20.f});
    auto* collider = box->GetComponent<BoxCollider2D>();
    auto* rb = box->GetComponent<Rigidbody2D>();
    EXPECT_FLOAT_EQ(collider->friction(), PhysicsMaterial2D::kDefaultFriction);
    Step(60);  // default 0.2 on the box: sqrt(0.2 · 1) = 0.45 holds
    EXPECT_LT(glm::length(rb->velocity()), 0.05f);

    // The body's material applies to its colliders that have none.
    auto ice = PhysicsMaterial2D::Create("Ice", 0.f, 0.f);
    rb->SetSharedMaterial(ice);
    Step(60);
    // The mix is now sqrt(0 · 1) = 0, so the box gains 9.81 · sin 20° = 3.36 m/s² and reaches
    // about 2.2 m/s in 60 steps.
    EXPECT_GT(glm::length(rb->velocity()), 1.f);  // sliding now
    // Editing a shared material reaches touching contacts at the next step.
    rb->SetVelocity({0.f, 0.f});
    // sqrt(2 · 1) = 1.41 is far above 0.36. The speed was zeroed first, so the box only has to be
    // held, not braked.
    ice->friction = 2.f;
    Step(30);
    EXPECT_LT(glm::length(rb->velocity()), 0.05f);
    EXPECT_FLOAT_EQ(collider->friction(), 2.f);

    // Bounciness mixes as max(a, b): a bouncy ball comes back up.
    GameObject* ball = GameObject::Create("Ball");
    ball->transform()->SetPosition({30.f, 5.f, 0.f});
    ball->AddComponent<Rigidbody2D>();
    ball->AddComponent<CircleCollider2D>()->SetSharedMaterial(PhysicsMaterial2D::Create("Rubber", 0.2f, 0.9f));
    MakeBox("Floor", {30.f, -0.5f}, {4.f, 1.f}, RigidbodyType2D::Static, false);
    float lowest = 10.f, peakAfter = 0.f;
    // 180 steps are two seconds: about 0.96 s to fall and 0.86 s to rise again, so the first peak
    // falls within the loop.
    for (int i = 0; i < 180; ++i) {
        Step();
        const float y = ball->transform()->position().y;
        if (y < lowest) lowest = y;
        // The ball's centre is at 0.5 when it touches the floor, so the peak counts only once it
        // has come below 0.6; otherwise the drop height itself would pass.
        if (lowest < 0.6f) peakAfter = std::max(peakAfter, y);
    }
    // A bounce at 0.9 of the speed returns 0.81 of the 4.5 m drop, so the centre climbs to about
    // 4.1.
    EXPECT_GT(peakAfter, 3.f);
}

}  // namespace
