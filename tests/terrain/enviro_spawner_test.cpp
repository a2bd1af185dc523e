// The spawner in a headless scene with real physics: what one environment
// announcement builds, race mode, rebuilds, bounds, the finish position,
// trees kept out from under cave roofs and the refusal of data that cannot
// make ground.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/material_library.h"
#include "engine/core/core.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "terrain/element_layers.h"
#include "terrain/terrain.h"

namespace game {
namespace {

// Templates are found by name. SetUp puts these strings in each environment's tree list and
// registers a builder under the same strings, so the two uses must agree.
constexpr const char* kTreeA = "TerrainTest_TreeA";
constexpr const char* kTreeB = "TerrainTest_TreeB";

// Values within [0, 1] as authored, so the ceiling box stays above the ground:
// with y scale 20 the track starts at y 2, peaks at 16 and ends at 10.
eng::Curve HillCurve() {
    eng::Curve c;
    c.AddKey(0.f, 0.1f);
    c.AddKey(0.5f, 0.8f);
    c.AddKey(1.f, 0.5f);
    return c;
}

// With 200 subdivisions over 1000 units the ground has 201 samples, 5 units apart. Many expected
// numbers below follow from this: sample 100 is at x 500, and the last one at x 1000.
EnviroSpawnerDef TrackDef(int n = 200, int trees = 6) {
    EnviroSpawnerDef def;
    def.curve = HillCurve();
    def.nbSubDiv = n;
    def.xScale = 1000.f;
    def.yScale = 20.f;
    def.nbTrees = trees;
    return def;
}

// Holds the settings and content handed to the spawners, and counts the ready events they raise.
// MakeSpawner wires a spawner but builds nothing; ground, bounds, mesh and trees appear when a
// test calls EnviroSwitch or raises the environment notification. The accessors then read the
// result from the spawner's own child objects.
class EnviroSpawnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::LayerMask::ResetToDefaults();
        settings.randomVariationScale = 0.f;  // exact heights unless a test wants jitter
        // A set's position in the list equals its EnviroType value. The test with spoilt content
        // relies on this when it changes entry 2 to affect Snow.
        for (int i = 0; i < kEnviroTypeCount; ++i) {
            Enviro e;
            e.enviroType = static_cast<EnviroType>(i);
            e.listTrees = {NamedTemplate(kTreeA), NamedTemplate(kTreeB)};
            // The order of the parts is the order of the road's sub-meshes, so material 0 belongs
            // to the top and material 4 to the wall.
            for (const char* part : {"Top", "Bevel", "Back", "Slope", "Wall"})
                e.listMaterials.push_back(MaterialName{std::string(kEnviroTypeNames[static_cast<size_t>(i)]) + "_" + part});
            assets.listEnviroRealist.push_back(e);
        }
        // Trees carry their own rotation, which the spawner keeps.
        for (const char* name : {kTreeA, kTreeB}) {
            eng::TemplateLibrary::Register(name, [](eng::GameObject& root) {
                root.transform()->SetLocalRotation(eng::RotationZ(15.f));
            });
        }
        // Every material the content names, and the preview's.
        std::vector<std::string> names = {"BaseMaterial"};
        // Names are gathered from the sets themselves, so a material added to a set above is
        // registered without a second list to maintain.
        for (const Enviro& e : assets.listEnviroRealist)
            for (const MaterialName& m : e.listMaterials) names.push_back(m.name);
        for (const std::string& name : names) {
            materials[name] = std::make_shared<eng::Material>(eng::Shader::Lit(), name);
            eng::MaterialLibrary::Register(name, materials[name]);
        }
        readyConnection = EnviroSpawner::OnEnviroReady.Add([this] { ++readyCount; });
    }
    void TearDown() override {
        eng::MaterialLibrary::Clear();
        eng::TemplateLibrary::Clear();
    }

    // The spawner sits under a parent called Level because two tests read that name back: in the
    // path of the logged error and in the name of the preview mesh. An empty tournament query
    // counts as no tournament.
    EnviroSpawner* MakeSpawner(EnviroSpawnerDef def, std::function<bool()> tournament = {}) {
        eng::GameObject* level = eng::GameObject::Create("Level");
        eng::GameObject* go = eng::GameObject::Create("Spawner", level->transform());
        auto* spawner = go->AddComponent<EnviroSpawner>(std::move(def));
        // The spawner is given the addresses of fixture members, so a test can still change
        // settings or assets up to the moment it builds.
        spawner->UseContent(&settings, &assets);
        spawner->SetTournamentQuery(std::move(tournament));
        return spawner;
    }

    // A rebuild adds a collider instead of replacing the old one, so the result holds one entry
    // for each build so far, and the first entry belongs to the first build.
    static std::vector<eng::EdgeCollider2D*> Grounds(EnviroSpawner& s) {
        return s.enviroGO()->GetComponents<eng::EdgeCollider2D>();
    }
    // Each build contributes three boxes, in the order ceiling, left wall, right wall.
    static std::vector<eng::BoxCollider2D*> Boxes(EnviroSpawner& s) {
        return s.boundsGO()->GetComponents<eng::BoxCollider2D>();
    }
    // Gives null when there is no mesh filter, which is how the refusal test sees that no road was
    // built. The pointer is borrowed from the filter and ends with the next rebuild.
    static eng::Mesh* RoadMesh(EnviroSpawner& s) {
        auto* filter = s.enviroGO()->GetComponent<eng::MeshFilter>();
        return filter ? filter->sharedMesh().get() : nullptr;
    }

    eng::Engine engine;
    GameSettings settings;
    GameAssets assets;
    std::map<std::string, std::shared_ptr<eng::Material>> materials;
    eng::ScopedConnection readyConnection;
    int readyCount = 0;
};

TEST_F(EnviroSpawnerTest, AnnouncementBuildsEverythingAndRaisesReadyBeforeReturning) {
    EnviroSpawner* spawner = MakeSpawner(TrackDef());
    // The starting value of -1 differs from any possible count, so the check also fails if the
    // probe was not called at all.
    int readyDuringRaise = -1;
    {
        // The probe captures a local by reference and sits on a static event, so the enclosing
        // block ends the connection right after the raise.
        eng::ScopedConnection probe = EnviroNotifications::OnEnviroTypeUpdate.Add(
            [&](EnviroType) { readyDuringRaise = readyCount; });
        EnviroNotifications::OnEnviroTypeUpdate.Raise(EnviroType::Snow);
    }
    EXPECT_EQ(readyCount, 1);
    EXPECT_EQ(readyDuringRaise, 1);  // the spawner subscribed first and built synchronously
    EXPECT_EQ(spawner->enviroType(), EnviroType::Snow);

    // Ground: one chain loop on layer 9 along the whole outline.
    EXPECT_EQ(spawner->enviroGO()->layer(), 9);
    const auto grounds = Grounds(*spawner);
    ASSERT_EQ(grounds.size(), 1u);
    EXPECT_TRUE(grounds[0]->loop());
    // 201 samples along the top and as many again to close the outline make 402. Index 200 is
    // therefore the last top point, at height 20 × 0.5 = 10.
    ASSERT_EQ(grounds[0]->points().size(), 402u);
    EXPECT_EQ(grounds[0]->points().front(), eng::Vec2(0.f, 2.f));
    EXPECT_EQ(grounds[0]->points()[200], eng::Vec2(1000.f, 10.f));

    // Three bound boxes: ceiling, left wall, right wall.
    const auto boxes = Boxes(*spawner);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0]->size(), eng::Vec2(1000.f, 20.f));
    // 20 high and centred on y 35, the ceiling covers y 25 to 45, which leaves 9 units above the
    // hill's peak at 16.
    EXPECT_EQ(boxes[0]->offset(), eng::Vec2(500.f, 35.f));
    EXPECT_EQ(boxes[1]->size(), eng::Vec2(1000.f, 60.f));
    // 1000 wide and centred on x -500, the left wall ends exactly at the track's start, x 0; the
    // right one begins at the track's end, x 1000.
    EXPECT_EQ(boxes[1]->offset(), eng::Vec2(-500.f, 30.f));
    EXPECT_EQ(boxes[2]->offset(), eng::Vec2(1500.f, 30.f));

    // The road mesh: five sub-meshes, 10 (n + 3) vertices, normals, x −50 … 1050.
    eng::Mesh* mesh = RoadMesh(*spawner);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->name, "Enviro");
    EXPECT_EQ(mesh->vertexCount(), 2030);
    EXPECT_EQ(mesh->uv().size(), 2030u);
    EXPECT_EQ(mesh->normals().size(), 2030u);
    EXPECT_EQ(mesh->subMeshCount(), 5);
    // The 203 columns of vertices enclose 202 quads. At two triangles each that gives 404
    // triangles, or 1212 indices, for each of the five strips.
    for (int k = 0; k < 5; ++k) EXPECT_EQ(mesh->GetTriangles(k).size(), 3u * 404u) << "sub-mesh " << k;
    // The road runs 50 units past the ground at both ends, so its edges lie beyond the playable
    // stretch from 0 to 1000.
    EXPECT_FLOAT_EQ(mesh->bounds().min().x, -50.f);
    EXPECT_FLOAT_EQ(mesh->bounds().max().x, 1050.f);

    // Materials of the announced environment, in sub-mesh order.
    auto* renderer = spawner->enviroGO()->GetComponent<eng::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    const auto& mats = renderer->sharedMaterials();
    ASSERT_EQ(mats.size(), 5u);
    EXPECT_EQ(mats[0]->name, "Snow_Top");
    EXPECT_EQ(mats[4]->name, "Snow_Wall");

    // Trees: children of the enviro object, behind the road, on the track.
    ASSERT_EQ(spawner->listTrees().size(), 6u);
    for (const auto& tree : spawner->listTrees()) {
        ASSERT_TRUE(tree);
        EXPECT_EQ(tree->transform()->parent(), spawner->enviroGO()->transform());
        const eng::Vec3 p = tree->transform()->position();
        EXPECT_FLOAT_EQ(p.z, 2.1f);
        EXPECT_GE(p.x, 0.f);
        // With 200 samples the last ten are kept free of trees: the highest index is 189, at x
        // 945.
        EXPECT_LT(p.x, 950.f);  // samples [0, n − 10)
        EXPECT_NEAR(tree->transform()->eulerAngles().z, 15.f, 1e-3f);
    }
}

TEST_F(EnviroSpawnerTest, RaceModeFromCohortOrTournament) {
    struct Case {
        int cohortFakeMulti;
        bool tournament;
        bool race;
    };
    // Any cohort value other than 0 means a race, negative ones included, and a tournament is
    // enough by itself with the cohort at 0.
    for (const Case c : {Case{0, false, false}, Case{1, false, true}, Case{-3, false, true}, Case{0, true, true}}) {
        SCOPED_TRACE(testing::Message() << "cohort " << c.cohortFakeMulti << " tournament " << c.tournament);
        settings.cohortFakeMulti = c.cohortFakeMulti;
        settings.iOStartZoneSize = 100.f;
        EnviroSpawner* spawner = MakeSpawner(TrackDef(200, 2), [t = c.tournament] { return t; });
        EXPECT_EQ(spawner->IsRaceMode(), c.race);
        // Builds this spawner alone. Spawners from earlier passes are still subscribed, and
        // raising the notification would rebuild them as well.
        spawner->EnviroSwitch(EnviroType::Green);
        const auto& points = Grounds(*spawner)[0]->points();
        const eng::Mesh* mesh = RoadMesh(*spawner);
        const auto boxes = Boxes(*spawner);
        if (c.race) {
            // Start zone 25 under the track start (y0 = 2), from x −50.
            EXPECT_EQ(points.size(), 406u);
            EXPECT_EQ(points[0], eng::Vec2(-50.f, -23.f));
            EXPECT_EQ(points[1], eng::Vec2(-42.5f, -23.f));
            // The ground now begins at x -50, and the road still reaches 50 units past it.
            EXPECT_FLOAT_EQ(mesh->bounds().min().x, -100.f);
            EXPECT_FLOAT_EQ(boxes[0]->size().x, 1050.f);  // ceiling 50 longer, to the left
            // The ceiling's right edge stays at 1000: 1050 wide and centred on 475, it covers x
            // -50 to 1000.
            EXPECT_FLOAT_EQ(boxes[0]->offset().x, 475.f);
            EXPECT_FLOAT_EQ(mesh->bounds().max().z, 5.f + 2.6f);  // road widened by W
            // The trees move back with the road's rear edge: 2.1 outside a race, plus the 5 the
            // road has gained.
            EXPECT_FLOAT_EQ(spawner->listTrees()[0]->transform()->position().z, 7.1f);
        } else {
            EXPECT_EQ(points.size(), 402u);
            EXPECT_FLOAT_EQ(mesh->bounds().min().x, -50.f);
            EXPECT_FLOAT_EQ(boxes[0]->size().x, 1000.f);
            EXPECT_FLOAT_EQ(mesh->bounds().max().z, 2.6f);
        }
    }
}

TEST_F(EnviroSpawnerTest, GroundJitterUsesTheConfiguredScale) {
    settings.randomVariationScale = 0.15f;
    // A fixed seed makes the random heights the same in every run, so the count of moved samples
    // cannot vary.
    eng::Random::Seed(7);
    EnviroSpawner* spawner = MakeSpawner(TrackDef(100, 0));
    spawner->EnviroSwitch(EnviroType::Green);
    const auto& points = Grounds(*spawner)[0]->points();
    const eng::Curve curve = HillCurve();
    int moved = 0;
    for (int j = 0; j <= 100; ++j) {
        const float t = static_cast<float>(j) / 100.f;
        // The first 101 points are the top samples in order, so point j lies over curve time j /
        // 100. What remains after taking off the scaled curve is the jitter alone.
        const float r = points[static_cast<size_t>(j)].y - 20.f * curve.Evaluate(t);
        // Jitter falls on each fifth sample from 10 to 90. The ten samples at either end stay
        // exactly on the curve, so the start and finish heights do not vary.
        if (j < 10 || j > 90 || j % 5 != 0) {
            EXPECT_FLOAT_EQ(r, 0.f) << "j " << j;
        } else {
            // The small extra allows for float rounding when the curve height is subtracted from a
            // much larger sum.
            EXPECT_LE(std::fabs(r), 0.15f + 1e-5f) << "j " << j;
            moved += r != 0.f;
        }
    }
    EXPECT_GT(moved, 10);  // 17 jittered samples, all but a rare exact zero
}

TEST_F(EnviroSpawnerTest, SecondAnnouncementAddsCollidersReplacesMeshAndTrees) {
    EnviroSpawner* spawner = MakeSpawner(TrackDef());
    EnviroNotifications::OnEnviroTypeUpdate.Raise(EnviroType::Green);
    // A weak pointer watches the mesh without keeping it alive; a shared one would make the expiry
    // check below fail.
    std::weak_ptr<eng::Mesh> firstMesh = spawner->enviroGO()->GetComponent<eng::MeshFilter>()->sharedMesh();
    // This is a copy of the handles. The spawner's own list is refilled by the second build, and
    // the copy lets the test see what became of the first trees.
    const auto firstTrees = spawner->listTrees();
    EnviroNotifications::OnEnviroTypeUpdate.Raise(EnviroType::Lava);

    EXPECT_EQ(readyCount, 2);
    EXPECT_EQ(Grounds(*spawner).size(), 2u);
    // Bounds add up like the ground colliders: three boxes from each of the two builds.
    EXPECT_EQ(Boxes(*spawner).size(), 6u);
    EXPECT_EQ(spawner->enviroGO()->GetComponents<eng::MeshFilter>().size(), 1u);
    EXPECT_EQ(spawner->enviroGO()->GetComponents<eng::MeshRenderer>().size(), 1u);
    EXPECT_TRUE(firstMesh.expired()) << "the first mesh is destroyed with its filter";
    ASSERT_NE(RoadMesh(*spawner), nullptr);
    EXPECT_EQ(spawner->enviroGO()->GetComponent<eng::MeshRenderer>()->sharedMaterials()[0]->name, "Lava_Top");
    for (const auto& old : firstTrees) EXPECT_FALSE(old) << "old trees are destroyed";
    EXPECT_EQ(spawner->listTrees().size(), 6u);
    // No frame has run since the second announcement, so the old trees must be detached at once
    // and not at the end of a frame.
    EXPECT_EQ(spawner->enviroGO()->transform()->childCount(), 6);
}

TEST_F(EnviroSpawnerTest, NoTreeStandsUnderACaveRoofAndTheOthersStandWhereTheyWould) {
    // Trees 4 units wide, nearly one on every sample, and two roofs among the
    // placed pieces: the default outline (x −2 … 16 from the piece) at x 300,
    // and a pattern's outline (x 77 … 113) at x 500, that is x 577 … 613.
    constexpr const char* kWide = "TerrainTest_WideTree";
    eng::TemplateLibrary::Register(kWide, [](eng::GameObject& root) {
        // The mesh hangs on a child, as the root has none. The tree's width of 4 can be found only
        // by looking through the children.
        eng::GameObject* crown = eng::GameObject::Create("Crown", root.transform());
        crown->transform()->SetLocalPosition({0.f, 3.f, 0.f});
        crown->AddComponent<eng::MeshFilter>()->SetSharedMesh(eng::MeshBuilder::Box({4.f, 6.f, 1.f}));
        crown->AddComponent<eng::MeshRenderer>();
    });
    // This replaces the two narrow trees from SetUp in all environments, so each tree placed here
    // reaches 2 units to either side of its position.
    for (Enviro& e : assets.listEnviroRealist) e.listTrees = {NamedTemplate(kWide)};
    auto treeXs = [](const EnviroSpawner& s) {
        std::vector<float> xs;
        for (const auto& tree : s.listTrees()) xs.push_back(tree->transform()->position().x);
        return xs;
    };
    // A roof is a child of the spawner that carries the ceiling template's name and a polygon
    // outline. It has to be in place before EnviroSwitch, because the trees are chosen during that
    // build. The outline is relative to the piece, so x has to be added.
    auto addRoof = [](EnviroSpawner& s, float x, std::vector<eng::Vec2> outline) {
        eng::GameObject* roof = eng::GameObject::Create(kCeilingTemplate, s.transform());
        roof->transform()->SetPosition({x, 30.f, 0.f});
        roof->AddComponent<eng::PolygonCollider2D>()->SetPoints(std::move(outline));
    };

    eng::Random::Seed(11);
    EnviroSpawner* open = MakeSpawner(TrackDef(200, 300));
    open->EnviroSwitch(EnviroType::Green);
    const std::vector<float> inTheOpen = treeXs(*open);

    // Seeding again with the same number gives both builds the same draws. The lists can match
    // only if a tree left out under a roof still uses up its draws, otherwise all later trees
    // would shift.
    eng::Random::Seed(11);
    EnviroSpawner* caves = MakeSpawner(TrackDef(200, 300));
    // The outline's lowest x is -2 and its highest 16, which from x 300 gives the span 298 to 316.
    addRoof(*caves, 300.f, {{0.f, 2.f}, {14.f, 2.f}, {16.f, 2.9f}, {7.f, 4.2f}, {-2.f, 2.9f}});
    addRoof(*caves, 500.f, {{77.f, -33.f}, {113.f, -23.f}, {112.f, -22.f}, {78.f, -32.f}});
    caves->EnviroSwitch(EnviroType::Green);
    const std::vector<float> withRoofs = treeXs(*caves);

    // The same draws: every tree clear of a roof stands where it stood without roofs.
    std::vector<float> expected;
    for (float x : inTheOpen) {
        // A tree counts as under the roof when its span from x - 2 to x + 2 meets the roof's,
        // touching included. A tree at x 575 reaches 577 and so falls under the second roof, while
        // one at 295 ends at 297 and clears the first.
        const bool underFirst = x + 2.f >= 298.f && x - 2.f <= 316.f;
        const bool underSecond = x + 2.f >= 577.f && x - 2.f <= 613.f;
        if (!underFirst && !underSecond) expected.push_back(x);
    }
    EXPECT_EQ(withRoofs, expected);
    EXPECT_LT(withRoofs.size(), inTheOpen.size()) << "no tree would have stood under a roof";
    EXPECT_EQ(static_cast<int>(caves->enviroGO()->transform()->childCount()),
              static_cast<int>(withRoofs.size()))
        << "a left-out tree stays in the scene";
    // Trees still grow right beside the roofs.
    auto near = [&](float from, float to) {
        return std::count_if(withRoofs.begin(), withRoofs.end(),
                             [&](float x) { return x >= from && x <= to; });
    };
    // These bands lie left of the first roof and right of the second. They guard against a rule
    // that clears far more ground than the roofs cover.
    EXPECT_GT(near(280.f, 297.f), 0);
    EXPECT_GT(near(618.f, 640.f), 0);
}

TEST_F(EnviroSpawnerTest, GroundCarriesBodiesAndAnswersDownwardRays) {
    EnviroSpawner* spawner = MakeSpawner(TrackDef(200, 0));
    spawner->EnviroSwitch(EnviroType::Green);
    // A frame runs first so that the physics world knows the new colliders when the ray is cast.
    engine.RunFrames(1);

    // A ground ray (layer 9 only) from above meets the top at the curve height.
    const eng::RaycastHit2D hit = eng::Physics2D::Raycast({500.f, 100.f}, {0.f, -1.f}, 300.f, 1 << 9);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.point.y, 16.f, 0.05f);
    EXPECT_GT(hit.normal.y, 0.9f);

    // A box dropped on the track comes to rest on the top surface.
    eng::GameObject* box = eng::GameObject::Create("Crate");
    // The crate starts at y 20, above the ground but below the ceiling's underside at 25, so it
    // falls freely onto the track.
    box->transform()->SetPosition({250.f, 20.f, 0.f});
    box->AddComponent<eng::Rigidbody2D>();
    box->AddComponent<eng::BoxCollider2D>();
    engine.RunFrames(240);
    const float groundY = 20.f * HillCurve().Evaluate(0.25f);
    // The crate's centre rests half its height above the surface, which is where the 0.5 comes
    // from.
    EXPECT_NEAR(box->transform()->position().y, groundY + 0.5f, 0.1f);
}

TEST_F(EnviroSpawnerTest, DisableBoundsDeactivatesTheBoxes) {
    EnviroSpawner* spawner = MakeSpawner(TrackDef(200, 0));
    spawner->EnviroSwitch(EnviroType::Green);
    engine.RunFrames(1);
    // The centre of the ceiling box, well above the ground, so a hit here can come from the bounds
    // alone.
    const eng::Vec2 inCeiling{500.f, 35.f};
    // Finding the box first gives the later null its meaning: it shows that disabling removed
    // something the physics world had really held.
    EXPECT_NE(eng::Physics2D::OverlapPoint(inCeiling), nullptr);
    spawner->DisableBounds();
    engine.RunFrames(1);
    EXPECT_FALSE(spawner->boundsGO()->activeSelf());
    EXPECT_EQ(eng::Physics2D::OverlapPoint(inCeiling), nullptr);
}

TEST_F(EnviroSpawnerTest, FinalPositionIgnoresTheXOffset) {
    EnviroSpawnerDef def = TrackDef();
    def.xOffset = 10.f;
    def.yOffset = 3.f;
    // Nothing is built in this test, so the finish position and the scales must be available from
    // the definition alone.
    EnviroSpawner* spawner = MakeSpawner(std::move(def));
    const eng::Vec3 finish = spawner->GetFinalPosition();
    EXPECT_FLOAT_EQ(finish.x, 990.f);
    // The height does follow its offset: 3 + 0.5 × 20 = 13, where 0.5 is the curve's last key.
    EXPECT_FLOAT_EQ(finish.y, 3.f + 0.5f * 20.f);
    EXPECT_FLOAT_EQ(finish.z, 0.f);
    EXPECT_FLOAT_EQ(spawner->scaleX(), 1000.f);
    EXPECT_FLOAT_EQ(spawner->scaleY(), 20.f);
}

TEST_F(EnviroSpawnerTest, OwnChildrenComeFirst) {
    EnviroSpawner* spawner = MakeSpawner(TrackDef(200, 0));
    // The checkpoint is added before the build and still ends up at index 3. The spawner's own
    // three children therefore exist as soon as the component does, and code that walks the placed
    // pieces can start after them.
    eng::GameObject::Create("Checkpoint", spawner->transform());
    spawner->EnviroSwitch(EnviroType::Green);
    eng::Transform* t = spawner->transform();
    ASSERT_EQ(t->childCount(), EnviroSpawner::kOwnChildCount + 1);
    EXPECT_EQ(t->GetChild(0)->gameObject(), spawner->enviroGO());
    EXPECT_EQ(t->GetChild(1)->gameObject(), spawner->boundsGO());
    EXPECT_EQ(t->GetChild(2)->gameObject(), spawner->plannerBoundGO());
    EXPECT_EQ(t->GetChild(3)->gameObject()->name, "Checkpoint");
}

TEST_F(EnviroSpawnerTest, DataThatCannotMakeGroundIsRefusedWithALoggedError) {
    struct Case {
        std::string name;
        EnviroSpawnerDef def;
        std::string logged;
    };
    EnviroSpawnerDef noKeys = TrackDef();
    noKeys.curve = eng::Curve();
    EnviroSpawnerDef noSubdivisions = TrackDef();
    noSubdivisions.nbSubDiv = 0;
    EnviroSpawnerDef nanScale = TrackDef();
    nanScale.xScale = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"no curve keys", noKeys, "the ground curve m_curve has no keys"},
        {"no subdivisions", noSubdivisions, "m_nbSubDiv is 0"},
        {"NaN scale", nanScale, "must be finite numbers"},
    };
    // Each pass has its own log capture and a reset ready count, so an error from one case cannot
    // satisfy the check of the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        readyCount = 0;
        eng::LogCapture log;
        EnviroSpawner* spawner = MakeSpawner(c.def);
        spawner->EnviroSwitch(EnviroType::Green);
        int errors = 0;
        for (const eng::LogLine& line : log.lines())
            errors += line.level == eng::LogLevel::Error && line.text.find(c.logged) != std::string::npos;
        EXPECT_EQ(errors, 1);
        EXPECT_TRUE(log.Contains("EnviroSpawner on 'Level/Spawner'"));
        EXPECT_EQ(readyCount, 0);
        // The spawner's child objects exist even after a refusal, but they stay empty: no ground,
        // no bounds, no road and no ready event, so a listener is not told of a track that is not
        // there.
        EXPECT_TRUE(Grounds(*spawner).empty());
        EXPECT_TRUE(Boxes(*spawner).empty());
        EXPECT_EQ(RoadMesh(*spawner), nullptr);
    }
}

TEST_F(EnviroSpawnerTest, MissingEnvironmentContentBuildsGroundWithoutTreesOrMaterials) {
    struct Case {
        std::string name;
        std::function<void(GameAssets&)> spoil;
        std::string logged;
    };
    // Snow is entry 2, so cutting the list to two entries removes it, while the other two cases
    // keep the entry and spoil one of its lists.
    const Case cases[] = {
        {"no environment set", [](GameAssets& a) { a.listEnviroRealist.resize(2); }, "has no entry for environment Snow"},
        {"no tree templates", [](GameAssets& a) { a.listEnviroRealist[2].listTrees.clear(); }, "listTrees of environment Snow is empty"},
        {"three materials", [](GameAssets& a) { a.listEnviroRealist[2].listMaterials.resize(3); }, "holds 3 materials"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The damage is done to a copy, so each case starts again from intact content.
        GameAssets spoilt = assets;
        c.spoil(spoilt);
        readyCount = 0;
        eng::LogCapture log;
        EnviroSpawner* spawner = MakeSpawner(TrackDef());
        // Replaces the content MakeSpawner passed in. This must come before EnviroSwitch, which
        // reads it.
        spawner->UseContent(&settings, &spoilt);
        spawner->EnviroSwitch(EnviroType::Snow);
        EXPECT_EQ(log.CountContaining(c.logged), 1);
        // Unlike bad ground data, poor environment content does not stop the build. The problem is
        // logged once, and ready is still raised because there is a track to ride on.
        EXPECT_EQ(readyCount, 1);
        EXPECT_EQ(Grounds(*spawner).size(), 1u);
        ASSERT_NE(RoadMesh(*spawner), nullptr);
        // The road keeps its five sub-meshes even when the set holds just three materials.
        EXPECT_EQ(RoadMesh(*spawner)->subMeshCount(), 5);
    }
}

TEST_F(EnviroSpawnerTest, TeardownUnsubscribesAndDropsTheMesh) {
    EnviroSpawner* spawner = MakeSpawner(TrackDef(50, 0));
    spawner->EnviroSwitch(EnviroType::Green);
    std::weak_ptr<eng::Mesh> mesh = spawner->enviroGO()->GetComponent<eng::MeshFilter>()->sharedMesh();
    // Destroying the level takes the spawner, its children and the mesh filter with it. The filter
    // held the last reference to the mesh, so the weak pointer expires.
    eng::DestroyImmediate(spawner->transform()->parent()->gameObject());
    EXPECT_TRUE(mesh.expired());
    // The first build has already raised ready once. Starting again from 0 shows that the
    // announcement below reaches no spawner.
    readyCount = 0;
    EnviroNotifications::OnEnviroTypeUpdate.Raise(EnviroType::Beach);
    EXPECT_EQ(readyCount, 0);
}

TEST_F(EnviroSpawnerTest, PreviewMeshIsNamedAfterTheParentAndRemovedAgain) {
    EnviroSpawner* spawner = MakeSpawner(TrackDef(50, 0));
    // No environment has been announced, so the preview works without a build and uses the base
    // material instead of a set's.
    spawner->ShowMeshEditor();
    ASSERT_TRUE(spawner->meshShowed());
    // The preview's filter sits on the spawner's own object, not on the enviro child where a real
    // build puts the road, so the two do not get in each other's way.
    auto* filter = spawner->GetComponent<eng::MeshFilter>();
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->sharedMesh()->name, "Level_mesh");
    // The preview has the same layout as the built road, 10 (n + 3) vertices, which for 50
    // subdivisions is 530.
    EXPECT_EQ(filter->sharedMesh()->vertexCount(), 10 * 53);
    EXPECT_EQ(spawner->GetComponent<eng::MeshRenderer>()->sharedMaterials()[0]->name, "BaseMaterial");
    spawner->HideMeshEditor();
    EXPECT_FALSE(spawner->meshShowed());
    // Both components must be gone as soon as the preview is hidden, with no frame in between.
    EXPECT_EQ(spawner->GetComponent<eng::MeshFilter>(), nullptr);
    EXPECT_EQ(spawner->GetComponent<eng::MeshRenderer>(), nullptr);
}

}  // namespace
}  // namespace game
