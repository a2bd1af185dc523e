// The deformable tire: sector membership, the easing of a sector towards
// its scaled rest shape, the frame pass against real ground (flattening
// where the ground is, relaxing in the air), contact counting, and the
// soft-mesh deformer's probes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/collision2d.h"
#include "engine/render/mesh.h"
#include "vehicle/mesh_deformer.h"
#include "vehicle/tire.h"
#include "vehicle_test_support.h"

namespace {

using game::Tire;
using vehicle_test::VehicleTest;

// Checks the tire on two levels. CollectSector, MoveSector and the like get hand-made vertices and
// no engine, which pins down the sector arithmetic alone; the TireTest cases put a wheel into the
// VehicleTest scene, run frames and compare its working vertices with the rest shape. Angles are
// degrees from straight up and sectors lie 18 apart, so sector index 10 is the bottom one. Easing
// takes many frames, so the frame tests read a deformed shape only once it has settled.
eng::Vec3 AtAngle(float degrees, float radius, float z = 0.f) {
    const eng::Vec2 v = eng::Rotate({0.f, 1.f}, degrees) * radius;
    return {v.x, v.y, z};
}

TEST(TireSectorTest, MembershipAtTheSeamAndAroundZero) {
    struct Case {
        float sector, s;
        bool member;
    };
    // A sector reaches 9° to both sides of its centre, lower edge in and upper edge out, so
    // neighbours share no angle. For 342 the centre becomes 342 − 360 = −18, which gives −27 up
    // to, not including, −9.
    const Case cases[] = {
        // The sector at 180° takes 171..180 and −180 up to, not including, −171.
        {180.f, 170.99f, false},
        {180.f, 171.f, true},
        {180.f, 175.f, true},
        {180.f, 180.f, true},
        {180.f, -180.f, true},
        {180.f, -179.f, true},
        {180.f, -171.01f, true},
        {180.f, -171.f, false},
        {180.f, -170.f, false},
        // Around up, and a centre above 180° seen one turn lower.
        {0.f, -9.f, true},
        {0.f, 8.99f, true},
        {0.f, 9.f, false},
        {342.f, -27.f, true},
        {342.f, -9.01f, true},
        {342.f, -9.f, false},
        {342.f, 171.f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tire::InSector(c.sector, c.s), c.member)
            << "sector " << c.sector << ", s = " << c.s;
}

TEST(TireSectorTest, VerticesAt180AndTheHubCentre) {
    const std::vector<eng::Vec3> vertices = {
        {0.f, -0.5f, 0.1f},                           // straight down: s = +180
        AtAngle(-175.f, 0.5f),                        // just past the seam
        AtAngle(172.f, 0.5f),  AtAngle(168.f, 0.5f),  // the next sector
        {0.f, 0.f, 0.2f},                             // hub centre: s = 0, sector 0
    };
    // 180, −175 and 172 fall in this sector, while 168 is below its edge at 171 and belongs to the
    // one centred at 162.
    const Tire::Beam seam = Tire::CollectSector(vertices, 180.f);
    std::vector<int> ids;
    for (const Tire::VertexInfo& v : seam.angleVerticesInfos) ids.push_back(v.idVertex);
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(seam.angleVerticesInfos[0].basePos, vertices[0]);  // full (x, y, z) kept

    // The hub centre has no direction, so it counts as angle 0 and is this sector's one member.
    const Tire::Beam top = Tire::CollectSector(vertices, 0.f);
    ASSERT_EQ(top.angleVerticesInfos.size(), 1u);
    EXPECT_EQ(top.angleVerticesInfos[0].idVertex, 4);
}

TEST(TireSectorTest, TwentySectorsCoverAWheelRingExactlyOnce) {
    std::vector<eng::Vec3> ring;
    // Steps of 7.5° put some vertices right on a border: number 6 stands at 45°, where the sectors
    // at 36 and 54 meet. A range closed at both ends could count it twice, one open at both ends
    // could miss it.
    for (int i = 0; i < 48; ++i) ring.push_back(AtAngle(7.5f * static_cast<float>(i), 0.47f));
    std::vector<int> hits(ring.size(), 0);
    for (int k = 0; k < Tire::kSectorCount; ++k)
        for (const Tire::VertexInfo& v :
             Tire::CollectSector(ring, 18.f * static_cast<float>(k)).angleVerticesInfos)
            ++hits[static_cast<size_t>(v.idVertex)];
    EXPECT_TRUE(std::all_of(hits.begin(), hits.end(), [](int n) { return n == 1; }));
}

TEST(TireSectorTest, ASectorEasesThirtyPercentTowardsItsScaledRestShape) {
    std::vector<eng::Vec3> vertices = {{0.f, -0.5f, 0.15f}, {0.05f, -0.4f, -0.15f}};
    const Tire::Beam beam = Tire::CollectSector(vertices, 180.f);
    ASSERT_EQ(beam.angleVerticesInfos.size(), 2u);
    // The target is the rest position times 0.5 in x and y. Vertex 0 goes 30% of the way from y =
    // −0.5 to −0.25, reaching −0.425; vertex 1 goes from x = 0.05 towards 0.025, reaching 0.0425.
    Tire::MoveSector(beam, 0.5f, vertices);
    EXPECT_NEAR(vertices[0].y, -0.5f + 0.3f * 0.25f, 1e-6f);
    EXPECT_NEAR(vertices[1].x, 0.05f - 0.3f * 0.025f, 1e-6f);
    EXPECT_EQ(vertices[0].z, 0.15f);  // the width never scales
    EXPECT_EQ(vertices[1].z, -0.15f);
    // The target comes from the basePos kept in the beam, not from the moving vertices, so
    // repeated calls settle at −0.25 and do not shrink on towards the hub.
    for (int i = 0; i < 60; ++i) Tire::MoveSector(beam, 0.5f, vertices);
    EXPECT_NEAR(vertices[0].y, -0.25f, 1e-5f);
}

class TireTest : public VehicleTest {
  protected:
    /// A lone kinematic wheel with its tire set up, centred at `at`.
    Tire* MakeWheel(eng::Vec2 at) {
        eng::GameObject* go = eng::GameObject::Create("Wheel");
        go->transform()->SetPosition(eng::ToVec3(at));
        auto* rb = go->AddComponent<eng::Rigidbody2D>();
        rb->SetBodyType(eng::RigidbodyType2D::Kinematic);
        Tire* tire = go->AddComponent<Tire>();
        // The body is linked before Init, because Init gives it the tire's own physics material.
        tire->rigidBody = rb;
        tire->SetRadii(0.25f, 0.47f);
        tire->Init(wheel, false);
        return tire;
    }
    static float Radius(eng::Vec3 v) { return std::hypot(v.x, v.y); }
    /// Largest distance of the working vertices from the rest mesh.
    static float MaxOffset(const Tire& tire, const std::vector<eng::Vec3>& rest) {
        float worst = 0.f;
        for (size_t i = 0; i < rest.size(); ++i)
            worst = std::max(worst, glm::length(tire.workingVertices()[i] - rest[i]));
        return worst;
    }
};

TEST_F(TireTest, FlattensWhereTheGroundIsAndRelaxesInTheAir) {
    FlatGround();
    Tire* tire = MakeWheel({0.f, 0.4f});  // ground 0.4 below the hub, inside the 0.25..0.47 ring
    ASSERT_TRUE(tire->tireMesh());
    // A copy from before the first frame, because the working vertices change as frames run.
    const std::vector<eng::Vec3> rest = tire->workingVertices();
    ASSERT_EQ(tire->sectors().size(), 20u);
    // At one easing step a frame, 0.7^30 or about 0.00002 of the gap is left, well inside the
    // 0.001 allowed below.
    Frames(30);

    // The bottom sector is pressed to the ground line: scale 0.4 / 0.47.
    const Tire::Beam& bottom = tire->sectors()[10];
    ASSERT_FALSE(bottom.angleVerticesInfos.empty());
    for (const Tire::VertexInfo& v : bottom.angleVerticesInfos) {
        const eng::Vec3 now = tire->workingVertices()[static_cast<size_t>(v.idVertex)];
        // The whole sector takes one factor, 0.4 / 0.47 = 0.851, whatever a vertex's own radius: a
        // rim vertex at 0.47 ends at 0.4, one at 0.3 at about 0.255.
        EXPECT_NEAR(Radius(now), Radius(v.basePos) * 0.4f / 0.47f, 1e-3f);
        EXPECT_EQ(now.z, v.basePos.z);
    }
    // No ground lies above the wheel, so the top sector keeps scale 1. Its target is then the rest
    // position itself and the step is zero, which is why an exact comparison holds.
    for (const Tire::VertexInfo& v : tire->sectors()[0].angleVerticesInfos)
        EXPECT_EQ(tire->workingVertices()[static_cast<size_t>(v.idVertex)], v.basePos);
    EXPECT_EQ(tire->tireMesh()->vertices(), tire->workingVertices());  // written back each frame

    // Lifted clear of the ground every sector gets percentMove 1: back to rest.
    tire->transform()->SetPosition({0.f, 10.f, 0.f});
    // The largest gap is about 0.07, at the rim, and some 25 easing steps bring it below 0.00001,
    // so 45 frames leave a margin.
    Frames(45);
    EXPECT_LT(MaxOffset(*tire, rest), 1e-5f);
}

TEST_F(TireTest, TheRaysTurnWithTheWheel) {
    FlatGround();
    Tire* tire = MakeWheel({0.f, 0.4f});
    tire->transform()->SetEulerAngles(
        {0.f, 0.f, 90.f});  // sector 5 (90° in the mesh) now points down
    Frames(30);
    const Tire::VertexInfo& v = tire->sectors()[5].angleVerticesInfos.front();
    EXPECT_NEAR(Radius(tire->workingVertices()[static_cast<size_t>(v.idVertex)]),
                Radius(v.basePos) * 0.4f / 0.47f, 1e-3f);
    // Sector 10 is the bottom of the mesh but has pointed sideways since before the first frame.
    // Rays fixed in the world would have pressed it; here it must still match its rest shape
    // exactly.
    const Tire::VertexInfo& w = tire->sectors()[10].angleVerticesInfos.front();
    EXPECT_EQ(tire->workingVertices()[static_cast<size_t>(w.idVertex)], w.basePos);
}

TEST_F(TireTest, ContactTagClearsOnlyWhenTheLastContactEnds) {
    Tire* tire = MakeWheel({0.f, 5.f});
    eng::GameObject* bridge = eng::GameObject::Create("Plank");
    bridge->tag = "Bridge";
    eng::GameObject* rock = eng::GameObject::Create("Rock");
    rock->tag = "Rock";
    eng::Collision2D onBridge, onRock;
    onBridge.gameObject = bridge;
    onRock.gameObject = rock;

    // The callbacks are called by hand and no frame runs, so physics adds no contacts and the
    // count follows these calls alone.
    tire->OnCollisionEnter2D(onBridge);
    tire->OnCollisionEnter2D(onRock);
    EXPECT_EQ(tire->contactCount, 2);
    EXPECT_EQ(tire->contactType, "Rock");  // the latest to begin
    tire->OnCollisionExit2D(onRock);
    EXPECT_EQ(tire->contactCount, 1);
    EXPECT_EQ(tire->contactType, "Rock");  // still one contact: the tag stays
    tire->OnCollisionExit2D(onBridge);
    EXPECT_EQ(tire->contactCount, 0);
    EXPECT_EQ(tire->contactType, "");
}

TEST_F(TireTest, CountsRealContactsWithTheGround) {
    FlatGround();
    eng::GameObject* go = eng::GameObject::Create("Wheel");
    go->transform()->SetPosition({0.f, 1.f, 0.f});
    auto* rb = go->AddComponent<eng::Rigidbody2D>();
    go->AddComponent<eng::CircleCollider2D>()->SetRadius(0.42f);
    Tire* tire = go->AddComponent<Tire>();
    tire->rigidBody = rb;
    tire->Init(wheel, false);
    Frames(60);
    // The ground outline has four edges but is one collider, so it counts as one contact.
    EXPECT_EQ(tire->contactCount, 1);
    EXPECT_EQ(tire->contactType, "Untagged");
    rb->SetPosition({0.f, 5.f});
    rb->SetVelocity({0.f, 0.f});
    Frames(2);
    EXPECT_EQ(tire->contactCount, 0);
    EXPECT_EQ(tire->contactType, "");
}

TEST_F(TireTest, OwnMaterialCopiesTheBodyMaterialAndOpponentsFade) {
    Tire* tire = MakeWheel({0.f, 5.f});
    EXPECT_EQ(tire->rigidBody->sharedMaterial(), tire->tirePhysicsMaterial);
    EXPECT_FLOAT_EQ(tire->tirePhysicsMaterial->friction, eng::PhysicsMaterial2D::kDefaultFriction);
    EXPECT_EQ(tire->ownLayerMask(), 1 << vehicle_test::kGroundLayer);

    // Set before the second Init, which reads them: saturation 0.4 becomes the three colour
    // channels, opacity 0.6 the alpha.
    config.game.opponentSaturation = 0.4f;
    config.game.opponentOpacity = 0.6f;
    // Moved off the default so that a copy of the current material can be told from a fresh one.
    tire->tirePhysicsMaterial->friction = 3.f;
    const auto before = tire->tirePhysicsMaterial;
    tire->Init(offroad, true);
    EXPECT_NE(tire->tirePhysicsMaterial, before);               // a new material ...
    EXPECT_FLOAT_EQ(tire->tirePhysicsMaterial->friction, 3.f);  // ... copying the current one
    for (auto* renderer : tire->wheelModel()->GetComponentsInChildren<eng::MeshRenderer>(true)) {
        const auto material = renderer->material();
        EXPECT_EQ(material->renderQueue(), 3000);
        EXPECT_TRUE(material->IsKeywordEnabled("_ALPHABLEND_ON"));
        EXPECT_FALSE(material->IsKeywordEnabled("_ALPHATEST_ON"));
        EXPECT_EQ(material->GetInt("_SrcBlend"), 5);
        EXPECT_EQ(material->GetInt("_DstBlend"), 10);
        EXPECT_EQ(material->GetInt("_ZWrite"), 0);
        EXPECT_FLOAT_EQ(material->GetFloat("_Mode"), 2.f);
        EXPECT_EQ(material->color(), eng::Color(0.4f, 0.4f, 0.4f, 0.6f));
    }
}

TEST(MeshDeformerTest, ProbeAnglesUseIntegerSteps) {
    EXPECT_EQ(game::MeshDeformer::ProbeAngles(8),
              (std::vector<int>{0, 45, 90, 135, 180, 225, 270, 315}));
    // 360 / 7 is cut to 51, so the last probe stands at 6 × 51 = 306 and the gap back to 0 is 54°.
    EXPECT_EQ(game::MeshDeformer::ProbeAngles(7),
              (std::vector<int>{0, 51, 102, 153, 204, 255, 306}));
    EXPECT_TRUE(game::MeshDeformer::ProbeAngles(0).empty());
    EXPECT_TRUE(game::MeshDeformer::ProbeAngles(-3).empty());
}

TEST_F(TireTest, ASoftMeshIsPushedByNearGroundAndSpringsBack) {
    FlatGround();
    eng::GameObject* go = eng::GameObject::Create("Soft");
    go->transform()->SetPosition({0.f, 1.f, 0.f});
    go->AddComponent<eng::MeshFilter>()->SetSharedMesh(eng::MeshBuilder::Sphere(0.5f));
    auto* deformer = go->AddComponent<game::MeshDeformer>();
    Frames(30);
    ASSERT_TRUE(deformer->deformingMesh());
    float moved = 0.f;
    for (size_t i = 0; i < deformer->originalVertices().size(); ++i)
        moved = std::max(
            moved, glm::length(deformer->displacedVertices()[i] - deformer->originalVertices()[i]));
    EXPECT_GT(moved, 1e-4f) << "the ground 1 unit below should push the mesh";

    go->transform()->SetPosition({0.f, 50.f, 0.f});
    Frames(600);
    float left = 0.f;
    for (size_t i = 0; i < deformer->originalVertices().size(); ++i)
        left = std::max(
            left, glm::length(deformer->displacedVertices()[i] - deformer->originalVertices()[i]));
    // The limit is 1% of the earlier push, so it does not depend on how strongly the deformer
    // reacts.
    EXPECT_LT(left, moved * 0.01f);
}

}  // namespace
