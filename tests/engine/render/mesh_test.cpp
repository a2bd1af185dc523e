/*
 * Tests the shapes MeshBuilder makes, the rules Mesh enforces on its data, and the private copy
 * MeshFilter hands out. FaceNormal and Centroid rebuild a triangle's facing and centre from
 * indices and positions, so winding is checked independently of the stored normals. InsidePolygon
 * likewise tells inside from outside without relying on the triangulator. The refusal tests
 * capture the log, then check what the mesh still holds.
 */
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/render/internal/triangulate.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_filter.h"

namespace eng {
namespace {

// Crosses two edges, so the result points to the side the winding faces and its length is twice
// the area; it is not normalised. t is an offset into the index list, a multiple of 3, not a
// triangle number. Corners (0,0,0), (0,1,0), (1,1,0) give (0,0,−1).
Vec3 FaceNormal(const Mesh& m, int sub, size_t t) {
    const auto& tri = m.GetTriangles(sub);
    const Vec3 a = m.vertices()[static_cast<size_t>(tri[t])], b = m.vertices()[static_cast<size_t>(tri[t + 1])],
               c = m.vertices()[static_cast<size_t>(tri[t + 2])];
    return glm::cross(b - a, c - a);
}
Vec3 Centroid(const Mesh& m, int sub, size_t t) {
    const auto& tri = m.GetTriangles(sub);
    return (m.vertices()[static_cast<size_t>(tri[t])] + m.vertices()[static_cast<size_t>(tri[t + 1])] +
            m.vertices()[static_cast<size_t>(tri[t + 2])]) / 3.f;
}

TEST(MeshBuilder, VertexAndTriangleCounts) {
    WheelShape wheel;
    wheel.segments = 48;
    wheel.spokes = 5;
    struct Case {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        int vertices, triangles;
    };
    // The box needs 4 vertices for each of 6 faces because a corner has a different normal on each
    // face. The sphere's 2 * 16 * 7 = 224 triangles equal six bands of 32 plus two polar bands of
    // 16.
    const Case cases[] = {
        {"box", MeshBuilder::Box(), 24, 12},
        {"quad", MeshBuilder::Quad(), 4, 2},
        {"grid 8 × 4", MeshBuilder::Grid(1.f, 1.f, 8, 4), 9 * 5, 2 * 8 * 4},
        {"cylinder 24", MeshBuilder::Cylinder(0.5f, 1.f, 24), 4 * 25, 4 * 24},
        {"cone 12", MeshBuilder::Cone(0.5f, 1.f, 12), 1 + 4 * 12, 2 * 12},
        {"sphere 16 × 8", MeshBuilder::Sphere(0.5f, 16, 8), 9 * 17, 2 * 16 * 7},
        {"wheel 48", MeshBuilder::Wheel(wheel), 10 * 48 + 2 + 4 * 5, 10 * 48 + 2 * 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.mesh->vertexCount(), c.vertices) << c.name;
        EXPECT_EQ(c.mesh->triangleCount(), c.triangles) << c.name;
        EXPECT_EQ(c.mesh->normals().size(), static_cast<size_t>(c.vertices)) << c.name;
        EXPECT_EQ(c.mesh->uv().size(), static_cast<size_t>(c.vertices)) << c.name;
    }
}

// In a convex shape an interior point lies behind each face's plane, so an outward normal has a
// positive dot product with centroid minus inside. The point must be strictly interior: on a
// face's plane the product is 0 and the check fails. A zero-area triangle fails too, as its normal
// is zero.
TEST(MeshBuilder, ClosedShapesFaceOutwardAndStoredNormalsAgree) {
    struct Case {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        Vec3 inside;
    };
    const Case cases[] = {
        {"box", MeshBuilder::Box({2, 1, 3}), {0, 0, 0}},
        {"cylinder", MeshBuilder::Cylinder(0.5f, 0.4f, 16), {0, 0, 0}},
        {"cone", MeshBuilder::Cone(0.5f, 1.f, 9), {0, 0.3f, 0}},
        {"sphere", MeshBuilder::Sphere(1.f, 12, 6), {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Mesh& m = *c.mesh;
        const auto& tri = m.GetTriangles(0);
        for (size_t t = 0; t < tri.size(); t += 3) {
            const Vec3 n = FaceNormal(m, 0, t);
            EXPECT_GT(glm::dot(n, Centroid(m, 0, t) - c.inside), 0.f) << c.name << " triangle " << t / 3;
            // A smooth vertex normal may lean away from its face, so only the same side is
            // required, not equality.
            for (int k = 0; k < 3; ++k)
                EXPECT_GT(glm::dot(n, m.normals()[static_cast<size_t>(tri[t + static_cast<size_t>(k)])]), 0.f)
                    << c.name << " vertex normal of triangle " << t / 3;
        }
    }
    // A quad faces the camera, which looks along +z from negative z.
    auto quad = MeshBuilder::Quad();
    EXPECT_LT(FaceNormal(*quad, 0, 0).z, 0.f);
    auto grid = MeshBuilder::Grid(2.f, 1.f, 3, 2);
    for (size_t t = 0; t < grid->GetTriangles(0).size(); t += 3) EXPECT_LT(FaceNormal(*grid, 0, t).z, 0.f);
    EXPECT_EQ(quad->normals()[0], Vec3(0, 0, -1));
}

TEST(MeshBuilder, WheelRimRingsCanBeMovedAndNormalsRecomputed) {
    WheelShape shape;
    auto wheel = MeshBuilder::Wheel(shape);
    EXPECT_EQ(wheel->subMeshCount(), 2);
    int onTread = 0;
    for (const Vec3& v : wheel->vertices())
        if (std::abs(glm::length(Vec2(v)) - shape.radius) < 1e-4f) ++onTread;
    EXPECT_GE(onTread, 40);  // vertices at the full tread radius, in movable rings

    // Flatten the bottom: pull every vertex below y = −0.4 up to it.
    std::vector<Vec3> vertices = wheel->vertices();
    const uint64_t before = wheel->version();
    for (Vec3& v : vertices) v.y = std::max(v.y, -0.4f);
    wheel->SetVertices(vertices);
    wheel->RecalculateNormals();
    EXPECT_GT(wheel->version(), before);
    // No RecalculateBounds call comes first, so the bounds must already follow the moved vertices.
    EXPECT_NEAR(wheel->bounds().min().y, -0.4f, 1e-5f);
    EXPECT_EQ(wheel->triangleCount(), 10 * shape.segments + 2 * shape.spokes);
}

// An arrow pointing right: concave at two corners.
const std::vector<Vec2> kArrow = {{0, 1}, {2, 1}, {2, 2}, {4, 0}, {2, -2}, {2, -1}, {0, -1}};

// Even-odd test: casts a ray towards +x and flips the answer at each edge crossed, so winding does
// not matter. Comparing both ends with a strict > counts a corner on the ray once and skips
// horizontal edges, which would divide by zero. For (1, 0) in kArrow, the tip (4, 0) counts
// through one of its two edges: one flip, inside.
bool InsidePolygon(Vec2 p, const std::vector<Vec2>& poly) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
        if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
            p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
            in = !in;
    return in;
}

TEST(MeshBuilder, ExtrudesAConcaveOutlineInEitherWinding) {
    const std::vector<Vec2> clockwise(kArrow.rbegin(), kArrow.rend());
    for (const auto* outline : {&kArrow, &clockwise}) {
        const int n = static_cast<int>(outline->size());
        auto mesh = MeshBuilder::Extrude(*outline, 0.5f, "Body");
        EXPECT_EQ(mesh->vertexCount(), 6 * n);
        EXPECT_EQ(mesh->triangleCount(), 2 * (n - 2) + 2 * n);
        const auto& tri = mesh->GetTriangles(0);
        float frontArea = 0.f;
        int front = 0, back = 0;
        for (size_t t = 0; t < tri.size(); t += 3) {
            const Vec3 normal = FaceNormal(*mesh, 0, t);
            const Vec3 c = Centroid(*mesh, 0, t);
            // Depth 0.5 puts the caps at z = ±0.25. A wall triangle has corners at both depths, so
            // its centroid sits near ±0.083 and cannot pass for a cap.
            if (std::abs(c.z + 0.25f) < 1e-6f && std::abs(normal.x) + std::abs(normal.y) < 1e-6f) {
                ++front;
                EXPECT_LT(normal.z, 0.f) << "front cap faces the camera";
                EXPECT_TRUE(InsidePolygon(Vec2(c), *outline)) << "cap triangle outside the outline";
                frontArea += glm::length(normal) * 0.5f;
            } else if (std::abs(c.z - 0.25f) < 1e-6f && std::abs(normal.x) + std::abs(normal.y) < 1e-6f) {
                ++back;
                EXPECT_GT(normal.z, 0.f);
            } else {
                // Side walls face away from the outline.
                const Vec2 out = glm::normalize(Vec2(normal));
                // Steps 0.01 along the normal from the wall's centre; a wall facing inwards would
                // land inside the outline.
                EXPECT_FALSE(InsidePolygon(Vec2(c) + out * 0.01f, *outline));
            }
        }
        EXPECT_EQ(front, n - 2);
        EXPECT_EQ(back, n - 2);
        // The centroid check alone would miss overlapping cap triangles; they would push this sum
        // above the outline's area.
        EXPECT_NEAR(frontArea, std::abs(internal::SignedArea(*outline)), 1e-4f);  // 4 + 4 = 8
    }
}

// Edges (0,0)–(2,2) and (2,0)–(0,2) cross at (1,1), so the caps are dropped. A simple four-corner
// outline would give 2 * 2 + 2 * 4 = 12 triangles; here the 8 wall triangles remain.
TEST(MeshBuilder, ABadOutlineLogsOneErrorAndKeepsTheWalls) {
    const std::vector<Vec2> bowTie = {{0, 0}, {2, 2}, {2, 0}, {0, 2}};
    LogCapture log;
    auto mesh = MeshBuilder::Extrude(bowTie, 1.f, "Crossed");
    EXPECT_EQ(log.CountContaining("'Crossed'"), 1);
    EXPECT_EQ(mesh->triangleCount(), 2 * 4);
    auto tiny = MeshBuilder::Extrude({{0, 0}, {1, 0}}, 1.f, "Line");
    EXPECT_EQ(log.CountContaining("'Line'"), 1);
}

// Index 5 is out of range for three vertices, two indices make no whole triangle, and sub-mesh 3
// does not exist. Each refusal logs once and stores nothing, and a valid call afterwards still
// succeeds.
TEST(Mesh, RefusesBadIndicesWithOneErrorNamingTheMesh) {
    auto mesh = Mesh::Create("Plank");
    mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    LogCapture log;
    mesh->SetTriangles({0, 1, 5});
    mesh->SetTriangles({0, 1});
    mesh->SetTriangles({0, 1, 2}, 3);
    EXPECT_EQ(log.CountContaining("'Plank'"), 3);
    EXPECT_EQ(mesh->triangleCount(), 0);
    mesh->SetTriangles({0, 1, 2});
    EXPECT_EQ(mesh->triangleCount(), 1);
    mesh->SetUVs({{0, 0}});  // wrong length: refused
    EXPECT_TRUE(mesh->uv().empty());
}

TEST(Mesh, SubMeshesAndRecalculatedNormals) {
    auto mesh = Mesh::Create("Road");
    mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}});
    // Set before the triangles, because SetTriangles refuses a sub-mesh the mesh does not have.
    mesh->SetSubMeshCount(2);
    mesh->SetTriangles({0, 1, 2, 0, 2, 3}, 0);  // facing −z
    mesh->SetTriangles({0, 3, 5, 0, 5, 4}, 1);  // floor, facing −y
    EXPECT_EQ(mesh->triangles().size(), 12u);
    mesh->RecalculateNormals();
    EXPECT_NEAR(glm::distance(mesh->normals()[1], Vec3(0, 0, -1)), 0.f, 1e-6f);
    EXPECT_NEAR(glm::distance(mesh->normals()[4], Vec3(0, -1, 0)), 0.f, 1e-6f);
    // Vertex 0 is shared by both faces: the normalised sum.
    EXPECT_NEAR(glm::distance(mesh->normals()[0], glm::normalize(Vec3(0, -1, -1))), 0.f, 1e-5f);
    mesh->RecalculateBounds();
    EXPECT_EQ(mesh->bounds().min(), Vec3(0, 0, 0));
    EXPECT_EQ(mesh->bounds().max(), Vec3(1, 1, 1));
}

TEST(MeshFilter, MeshClonesOnFirstAccessSharedMeshStaysUntouched) {
    Engine engine;
    auto shared = MeshBuilder::Wheel();
    MeshFilter* a = GameObject::Create("Tyre A")->AddComponent<MeshFilter>();
    MeshFilter* b = GameObject::Create("Tyre B")->AddComponent<MeshFilter>();
    a->SetSharedMesh(shared);
    b->SetSharedMesh(shared);
    auto own = a->mesh();
    EXPECT_NE(own, shared);
    // A second access must return the same clone, or edits made through the first would be lost.
    EXPECT_EQ(a->mesh(), own);
    std::vector<Vec3> squashed = own->vertices();
    for (Vec3& v : squashed) v *= 0.5f;
    own->SetVertices(squashed);
    // Relies on vertex 0 lying away from the origin, where halving would change nothing.
    EXPECT_NE(shared->vertices()[0], own->vertices()[0]);
    EXPECT_EQ(b->sharedMesh(), shared);
}

}  // namespace
}  // namespace eng
