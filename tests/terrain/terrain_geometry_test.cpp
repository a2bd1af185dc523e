// The terrain's plain geometry: outline, jitter rule, road strips, bound
// boxes and tree spots, checked against the numbers of the terrain rules.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/curve.h"
#include "engine/core/random.h"
#include "terrain/internal/ground_outline.h"
#include "terrain/internal/road_mesh.h"
#include "terrain/internal/terrain_bounds.h"

namespace game {
namespace {

using eng::Vec2;
using eng::Vec3;

// A hill: value 1 at the start, 3 in the middle, 2 at the end (flat tangents).
eng::Curve HillCurve() {
    eng::Curve c;
    c.AddKey(0.f, 1.f);
    c.AddKey(0.5f, 3.f);
    c.AddKey(1.f, 2.f);
    return c;
}

TerrainShape Shape(const eng::Curve& curve, int n = 200, float xOffset = 0.f, float yOffset = 0.f,
                   float xScale = 1000.f, float yScale = 10.f) {
    // The shape holds the address of `curve`, so pass a named curve that outlives it, not a
    // temporary. By default 200 subdivisions over 1000 units put the samples 5 units apart.
    return TerrainShape{&curve, n, xOffset, yOffset, xScale, yScale};
}

// Classic mode is handed a start zone of 100 and a width of 5 as well, yet must ignore them for
// its fixed 50 and 0.
TerrainMode Classic() { return TerrainMode::Make(false, 100.f, 5.f); }
TerrainMode Race(float e = 100.f, float w = 5.f) { return TerrainMode::Make(true, e, w); }

TEST(TerrainModeTest, RaceModeUsesStartZoneAndWidthOtherwiseFiftyAndZero) {
    const TerrainMode classic = Classic(), race = Race(120.f, 4.f);
    EXPECT_FALSE(classic.raceMode);
    EXPECT_FLOAT_EQ(classic.startZone, 50.f);
    EXPECT_FLOAT_EQ(classic.widening, 0.f);
    EXPECT_TRUE(race.raceMode);
    EXPECT_FLOAT_EQ(race.startZone, 120.f);
    EXPECT_FLOAT_EQ(race.widening, 4.f);
}

// --- jitter -------------------------------------------------------------------

TEST(JitterRuleTest, OnlyMultiplesOfFiveAwayFromBothEnds) {
    struct Case {
        int j, n;
        bool applies;
    };
    // The cases pin a multiple of 5 with 10 <= j <= n - 10. With n 200 that admits 190 but not
    // 195; with n 20 it leaves just j 10, and with n 19 nothing, since 10 is already above 9.
    const Case cases[] = {
        {0, 200, false},  {5, 200, false},  {9, 200, false},   {10, 200, true},  {11, 200, false},
        {15, 200, true},  {100, 200, true}, {101, 200, false}, {190, 200, true}, {191, 200, false},
        {195, 200, false}, {200, 200, false}, {10, 20, true},  {10, 19, false},  {10, 11, false},
    };
    for (const Case& c : cases) EXPECT_EQ(JitterApplies(c.j, c.n), c.applies) << "j " << c.j << " n " << c.n;
}

TEST(JitterRuleTest, DrawsOneNumberPerSampleAndAddsOnlyWhereTheRuleSays) {
    const eng::Curve curve = HillCurve();
    const TerrainShape shape = Shape(curve, 60);
    const float s = 0.15f;

    eng::Random::Seed(42);
    const GroundOutline outline = BuildGroundOutline(shape, Classic(), s);
    // The next number marks where the source stands after the build. The replay below must arrive
    // at the same one, which shows how many draws the build made.
    const uint32_t after = eng::Random::NextU32();

    // Replaying n + 1 draws from the same seed gives the same numbers and
    // leaves the source at the same place.
    eng::Random::Seed(42);
    std::vector<float> draws;
    // A number is drawn for samples without jitter too, so whether the rule applies at j does not
    // shift the numbers of later samples.
    for (int j = 0; j <= shape.nbSubDiv; ++j) draws.push_back(eng::Random::Range(-s, s));
    EXPECT_EQ(eng::Random::NextU32(), after);

    ASSERT_EQ(outline.topCount(), shape.nbSubDiv + 1);
    int jittered = 0;
    for (int j = 0; j <= shape.nbSubDiv; ++j) {
        const float expected = JitterApplies(j, shape.nbSubDiv) ? draws[static_cast<size_t>(j)] : 0.f;
        EXPECT_FLOAT_EQ(outline.jitter[static_cast<size_t>(j)], expected) << "j " << j;
        // HeightAt already contains the y offset and scale; the jitter is added afterwards in
        // world units, so the y scale doesn't enlarge it.
        EXPECT_FLOAT_EQ(outline.top(j).y, shape.HeightAt(shape.SampleTime(j)) + expected) << "j " << j;
        EXPECT_LE(std::fabs(outline.jitter[static_cast<size_t>(j)]), s);
        if (expected != 0.f) ++jittered;
    }
    EXPECT_EQ(jittered, 9);  // j = 10, 15, ..., 50
}

TEST(JitterRuleTest, ZeroScaleFollowsTheCurveExactly) {
    const eng::Curve curve = HillCurve();
    // With offsets and scales unlike the defaults, a dropped or swapped one shows up: sample 50
    // must lie at x 3 + 0.5 * 500 = 253 and y -4 + 3 * 7 = 17.
    const TerrainShape shape = Shape(curve, 100, 3.f, -4.f, 500.f, 7.f);
    // In race mode two start zone points come before the track, and top(j) skips them, so j 0 is
    // still the track's start.
    const GroundOutline outline = BuildGroundOutline(shape, Race(), 0.f);
    for (int j = 0; j <= shape.nbSubDiv; ++j) {
        const float t = static_cast<float>(j) / 100.f;
        EXPECT_FLOAT_EQ(outline.top(j).x, 3.f + t * 500.f);
        EXPECT_FLOAT_EQ(outline.top(j).y, -4.f + curve.Evaluate(t) * 7.f);
    }
}

// --- outline ------------------------------------------------------------------

TEST(GroundOutlineTest, ClassicOutlineRunsOverTheTrackAndBackUnderIt) {
    const eng::Curve curve = HillCurve();
    const TerrainShape shape = Shape(curve);
    const GroundOutline o = BuildGroundOutline(shape, Classic(), 0.f);
    ASSERT_EQ(o.points.size(), 2u * 201u);
    EXPECT_EQ(o.topStart, 0);
    EXPECT_EQ(o.points.front(), Vec2(0.f, 10.f));
    EXPECT_EQ(o.points[200], Vec2(1000.f, 20.f));
    // Every height is above 0, so the bottom lies at −2, not 2 under the lowest point.
    EXPECT_FLOAT_EQ(o.minY, 0.f);
    EXPECT_EQ(o.points[201], Vec2(1000.f, -2.f));
    EXPECT_EQ(o.points.back(), Vec2(0.f, -2.f));
    for (size_t i = 201; i < o.points.size(); ++i) {
        EXPECT_FLOAT_EQ(o.points[i].y, -2.f);
        // The bottom mirrors the top: index 201 lies under 200 and index 401 under 0, so the two
        // indices sum to 401.
        EXPECT_FLOAT_EQ(o.points[i].x, o.points[401 - i].x) << "bottom point " << i;  // x_j without r
    }
}

TEST(GroundOutlineTest, BottomFollowsTheLowestTopPoint) {
    eng::Curve valley;
    valley.AddKey(0.f, 0.f);
    valley.AddKey(0.5f, -3.f);
    valley.AddKey(1.f, 0.f);
    const TerrainShape shape = Shape(valley, 200, 0.f, 2.f);
    const GroundOutline o = BuildGroundOutline(shape, Classic(), 0.f);
    // Sample 100 hits the valley floor at t 0.5 exactly: 2 + (-3 * 10) = -28. As this is below 0
    // it becomes minY, and the bottom lies 2 deeper at -30.
    EXPECT_FLOAT_EQ(o.minY, 2.f - 30.f);
    EXPECT_FLOAT_EQ(o.points.back().y, -30.f);
}

TEST(GroundOutlineTest, RaceOutlineAddsTheStartZoneBeforeTheTrackAndUnderIt) {
    const eng::Curve curve = HillCurve();
    struct Case {
        float e, xOffset, yOffset;
    };
    for (const Case c : {Case{100.f, 0.f, 0.f}, Case{100.f, 10.f, 3.f}, Case{150.f, 0.f, -5.f}}) {
        const TerrainShape shape = Shape(curve, 200, c.xOffset, c.yOffset);
        const GroundOutline o = BuildGroundOutline(shape, Race(c.e), 0.f);
        const float y0 = c.yOffset + 10.f;
        // The four extra points are two ahead of the top and two after the bottom, so the outline
        // still ends under the point where it began.
        ASSERT_EQ(o.points.size(), 2u * 201u + 4u);
        EXPECT_EQ(o.topStart, 2);
        // The zone does not include xOffset.
        EXPECT_EQ(o.points[0], Vec2(50.f - c.e, y0 - 25.f)) << "E " << c.e;
        // With E 100 the zone's top edge runs from x -50 to -42.5, which is 7.5 units wide and 25
        // under the track's start.
        EXPECT_EQ(o.points[1], Vec2(57.5f - c.e, y0 - 25.f));
        EXPECT_EQ(o.points[2], Vec2(c.xOffset, y0));
        // minY already holds yOffset; the zone bottom counts it once more.
        const float bottom = o.minY + c.yOffset - 27.f;
        // Without a y offset and with minY 0 this is -27, which is 25 under the track's own bottom
        // at -2.
        EXPECT_EQ(o.points[o.points.size() - 2], Vec2(57.5f - c.e, bottom));
        EXPECT_EQ(o.points.back(), Vec2(50.f - c.e, bottom));
        EXPECT_EQ(o.points[o.points.size() - 3], Vec2(c.xOffset, o.minY - 2.f));
    }
}

// --- road mesh ----------------------------------------------------------------

RoadMesh Road(const TerrainShape& shape, const TerrainMode& mode) {
    // The jitter scale is 0, so the road heights can be checked against the plain curve. The order
    // is fixed: the profile is taken from the outline, and the strips are built from the profile.
    const GroundOutline o = BuildGroundOutline(shape, mode, 0.f);
    return BuildRoadMesh(BuildRoadProfile(shape, mode, o), mode.widening);
}

TEST(RoadMeshTest, VertexCountsAndApronsForClassicAndRaceBuilds) {
    const eng::Curve curve = HillCurve();
    struct Case {
        std::string name;
        TerrainMode mode;
        float xOffset;
        float firstX, secondX, lastX, beforeLastX;
    };
    const Case cases[] = {
        // x 0 … 1000, n 200: the road runs from −50 to 1050.
        {"classic", Classic(), 0.f, -50.f, 0.f, 1050.f, 1000.f},
        {"classic offset", Classic(), 10.f, -40.f, 10.f, 1060.f, 1010.f},
        // Race, E 100: the road begins at −100; P0 lies at −50 without xOffset;
        // the loop stops at j = n, so the last track position is T_(n−2).
        {"race", Race(), 0.f, -100.f, -50.f, 1050.f, 990.f},
        {"race offset", Race(), 10.f, -90.f, -50.f, 1060.f, 1000.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TerrainShape shape = Shape(curve, 200, c.xOffset);
        const RoadMesh road = Road(shape, c.mode);
        // There are n + 1 outline positions plus one apron at each end, 203 in both modes: race
        // gives up the last two track samples for P0 and P1.
        ASSERT_EQ(road.profile.size(), 203u);
        for (const RoadStrip& strip : road.strips) {
            // A strip has two vertices per profile point. The 203 points span 202 quads of two
            // triangles, hence 404 triangles with three indices each.
            EXPECT_EQ(strip.vertices.size(), 406u);
            EXPECT_EQ(strip.uv.size(), 406u);
            EXPECT_EQ(strip.triangles.size(), 3u * 404u);
        }
        EXPECT_EQ(road.Vertices().size(), 10u * 203u);
        EXPECT_FLOAT_EQ(road.profile.front().x, c.firstX);
        EXPECT_FLOAT_EQ(road.profile[1].x, c.secondX);
        EXPECT_FLOAT_EQ(road.profile.back().x, c.lastX);
        EXPECT_FLOAT_EQ(road.profile[201].x, c.beforeLastX);
        // Aprons keep the height of the first and last outline position.
        EXPECT_FLOAT_EQ(road.profile.front().y, road.profile[1].y);
        EXPECT_FLOAT_EQ(road.profile.back().y, road.profile[201].y);
        EXPECT_FLOAT_EQ(road.strips[0].vertices.front().x, c.firstX);
        EXPECT_FLOAT_EQ(road.strips[4].vertices.back().x, c.lastX);
    }
}

TEST(RoadMeshTest, RaceProfileFollowsStartZoneThenTopPoints) {
    const eng::Curve curve = HillCurve();
    const TerrainShape shape = Shape(curve, 200);
    const TerrainMode mode = Race();
    const GroundOutline o = BuildGroundOutline(shape, mode, 0.f);
    const std::vector<Vec2> profile = BuildRoadProfile(shape, mode, o);
    EXPECT_EQ(profile[1], o.points[0]);  // P0
    EXPECT_EQ(profile[2], o.points[1]);  // P1
    EXPECT_EQ(profile[3], o.top(0));     // T_0
    // The left apron and two start zone points push the track back: j 3 checks profile[4] against
    // T_1, and j 200 checks profile[201] against T_198.
    for (int j = 3; j <= 200; ++j) {
        EXPECT_FLOAT_EQ(profile[static_cast<size_t>(j + 1)].x, shape.XAt(shape.SampleTime(j - 2)));
        EXPECT_FLOAT_EQ(profile[static_cast<size_t>(j + 1)].y, o.top(j - 2).y);
    }
    EXPECT_FLOAT_EQ(profile.back().y, o.top(198).y);
}

TEST(RoadMeshTest, StripVertexPairsDepthsAndDrops) {
    const eng::Curve curve = HillCurve();
    const TerrainShape shape = Shape(curve, 20);
    const float w = 5.f;
    const RoadMesh road = Road(shape, Race(100.f, w));
    // Profile point i owns vertices 2i and 2i + 1 in each strip, so point 5 is checked at 10 and
    // 11.
    const Vec2 p = road.profile[5];
    struct Case {
        int strip;
        Vec3 first, second;
    };
    // Neighbouring strips share an edge: the second vertex of strip 1 is the first of strip 3, and
    // the second of strip 3 is the first of strip 4. If one depth or drop changes without its
    // neighbour, a gap opens. The widening moves the back edges alone.
    const Case cases[] = {
        {0, {p.x, p.y, -1.6f}, {p.x, p.y, w + 1.6f}},
        {1, {p.x, p.y, -1.6f}, {p.x, p.y - 0.5f, -2.6f}},
        {2, {p.x, p.y, w + 1.6f}, {p.x, p.y - 0.5f, w + 2.6f}},
        {3, {p.x, p.y - 0.5f, -2.6f}, {p.x, p.y - 3.5f, -5.6f}},
        {4, {p.x, p.y - 3.5f, -5.6f}, {p.x, p.y - 23.5f, -10.6f}},
    };
    for (const Case& c : cases) {
        const auto& v = road.strips[static_cast<size_t>(c.strip)].vertices;
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(v[10][i], c.first[i]) << "strip " << c.strip << " axis " << i;
            EXPECT_FLOAT_EQ(v[11][i], c.second[i]) << "strip " << c.strip << " axis " << i;
        }
    }
}

TEST(RoadMeshTest, TrianglesIndexTheirOwnStripAndFaceOutwards) {
    const eng::Curve curve = HillCurve();
    const RoadMesh road = Road(Shape(curve, 30), Classic());
    // Triangle indices count through the vertices of the strips laid end to end, so strip k starts
    // at k times the vertex count of one strip.
    const std::vector<Vec3> all = road.Vertices();
    const int n = static_cast<int>(road.strips[0].vertices.size());
    struct Case {
        int strip;
        std::vector<int> firstQuad;  // relative to the strip's base
        float normalZSign;           // along z: −1 faces the camera, +1 faces away, 0 straight up
    };
    // Winding depends on the side the second row lies on. In strip 0 it lies at larger z, and the
    // edges (0, 0, 3.2) and (dx, dy, 0) give a normal with y = 3.2 * dx, which points up. In
    // strips 1, 3 and 4 the second row lies at smaller z, so two corners are swapped to keep the
    // normal upwards.
    const Case cases[] = {
        {0, {0, 1, 2, 1, 3, 2}, 0.f},
        {1, {0, 2, 1, 1, 2, 3}, -1.f},
        {2, {0, 1, 2, 1, 3, 2}, 1.f},
        {3, {0, 2, 1, 1, 2, 3}, -1.f},
        {4, {0, 2, 1, 1, 2, 3}, -1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("strip " + std::to_string(c.strip));
        const auto& tris = road.strips[static_cast<size_t>(c.strip)].triangles;
        const int base = c.strip * n;
        for (size_t i = 0; i < c.firstQuad.size(); ++i) EXPECT_EQ(tris[i], base + c.firstQuad[i]);
        int lo = tris[0], hi = tris[0];
        for (int idx : tris) lo = std::min(lo, idx), hi = std::max(hi, idx);
        // The lowest and highest index must be the strip's own first and last vertex, so no
        // triangle reaches into a neighbouring strip.
        EXPECT_EQ(lo, base);
        EXPECT_EQ(hi, base + n - 1);
        // Normal = cross(b − a, c − a) of every triangle: up, and towards the
        // side the part faces.
        for (size_t t = 0; t < tris.size(); t += 3) {
            const Vec3 a = all[static_cast<size_t>(tris[t])], b = all[static_cast<size_t>(tris[t + 1])],
                       d = all[static_cast<size_t>(tris[t + 2])];
            const Vec3 normal = glm::cross(b - a, d - a);
            ASSERT_GT(normal.y, 0.f) << "triangle " << t / 3;
            if (c.normalZSign == 0.f) {
                ASSERT_NEAR(normal.z, 0.f, 1e-4f) << "triangle " << t / 3;
            } else {
                ASSERT_GT(normal.z * c.normalZSign, 0.f) << "triangle " << t / 3;
            }
        }
    }
}

TEST(RoadMeshTest, TextureCoordinatesAddTheMinimumPerStrip) {
    const eng::Curve curve = HillCurve();
    // The expected coordinate is (position + minimum) / extent. Here u runs from -100/1100 at the
    // left end to 1000/1100 at the right, a span of 1.
    const RoadMesh road = Road(Shape(curve), Classic());  // x −50 … 1050, W 0
    struct Case {
        int strip, vertex;
        float u, v;
    };
    // Strip 0 spans z −1.6 … 1.6, strip 4 z −10.6 … −5.6; x −50 … 1050.
    const Case cases[] = {
        {0, 0, (-50.f - 50.f) / 1100.f, (-1.6f - 1.6f) / 3.2f},
        {0, 1, (-50.f - 50.f) / 1100.f, (-1.6f + 1.6f) / 3.2f},
        {0, 2, (-50.f + 0.f) / 1100.f, (-1.6f - 1.6f) / 3.2f},
        {0, 405, (-50.f + 1050.f) / 1100.f, 0.f},
        {4, 0, (-50.f - 50.f) / 1100.f, (-10.6f - 5.6f) / 5.f},
        {4, 1, (-50.f - 50.f) / 1100.f, (-10.6f - 10.6f) / 5.f},
    };
    // The v coordinate uses the strip's own z range, 3.2 deep for strip 0 and 5 for strip 4, while
    // both share the x extent of 1100.
    for (const Case& c : cases) {
        const Vec2 uv = road.strips[static_cast<size_t>(c.strip)].uv[static_cast<size_t>(c.vertex)];
        EXPECT_NEAR(uv.x, c.u, 1e-6f) << "strip " << c.strip << " vertex " << c.vertex;
        EXPECT_NEAR(uv.y, c.v, 1e-6f) << "strip " << c.strip << " vertex " << c.vertex;
    }
}

// --- bound boxes and trees ----------------------------------------------------

TEST(BoundBoxesTest, BoxesInClassicAndRaceModes) {
    const eng::Curve curve = HillCurve();
    struct Case {
        std::string name;
        TerrainMode mode;
        float xOffset, yOffset;
        BoundBox ceiling, left, right;
    };
    // A box is written as its size, then its center. The race left wall of height 55 around y 2.5
    // spans -25 to 30, so its top stays level with the classic wall, which spans 0 to 30.
    const Case cases[] = {
        // x 0 … 1000, y scale 10: the ceiling spans the track, the left wall
        // covers x −1000 … 0, the right wall 1000 … 2000.
        {"classic", Classic(), 0.f, 0.f, {{1000, 10}, {500, 17.5f}}, {{1000, 30}, {-500, 15}}, {{1000, 30}, {1500, 15}}},
        {"classic offset",
         Classic(),
         10.f,
         2.f,
         {{1000, 10}, {510, 19.5f}},
         {{1000, 30}, {-490, 17}},
         {{1000, 30}, {1510, 17}}},
        // Race, E 100: the ceiling is 50 longer, extended to the left; the
        // left wall ends 50 earlier and reaches 25 further down.
        {"race", Race(), 0.f, 0.f, {{1050, 10}, {475, 17.5f}}, {{1000, 55}, {-550, 2.5f}}, {{1000, 30}, {1500, 15}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto boxes = BuildBoundBoxes(Shape(curve, 200, c.xOffset, c.yOffset), c.mode);
        // This order must match the box indices: 0 ceiling, 1 left wall, 2 right wall.
        const BoundBox expected[] = {c.ceiling, c.left, c.right};
        for (int i = 0; i < kBoundBoxCount; ++i) {
            EXPECT_EQ(boxes[static_cast<size_t>(i)].size, expected[i].size) << "box " << i;
            EXPECT_EQ(boxes[static_cast<size_t>(i)].center, expected[i].center) << "box " << i;
        }
    }
    // The classic edges of the example: left wall −1000 … 0, right 1000 … 2000.
    const auto boxes = BuildBoundBoxes(Shape(curve), Classic());
    EXPECT_FLOAT_EQ(boxes[1].center.x - boxes[1].size.x / 2, -1000.f);
    EXPECT_FLOAT_EQ(boxes[1].center.x + boxes[1].size.x / 2, 0.f);
    EXPECT_FLOAT_EQ(boxes[2].center.x - boxes[2].size.x / 2, 1000.f);
    EXPECT_FLOAT_EQ(boxes[2].center.x + boxes[2].size.x / 2, 2000.f);
}

TEST(TreePositionTest, StandsOnTheCurveSunkAndBehindTheRoad) {
    const eng::Curve curve = HillCurve();
    const TerrainShape shape = Shape(curve, 200, 10.f, 2.f);
    const Vec3 classic = TreePosition(shape, Classic(), 100);
    EXPECT_FLOAT_EQ(classic.x, 10.f + 500.f);
    EXPECT_FLOAT_EQ(classic.y, 2.f + 30.f - 1.f);
    EXPECT_FLOAT_EQ(classic.z, 2.1f);
    // The tree moves back with the widening, 5 + 2.1, and so stays 0.5 behind the back edge of the
    // top surface at widening + 1.6.
    EXPECT_FLOAT_EQ(TreePosition(shape, Race(100.f, 5.f), 0).z, 7.1f);
}

}  // namespace
}  // namespace game
