#include "terrain/internal/road_mesh.h"

#include <algorithm>
#include <limits>

namespace game {

namespace {

constexpr float kEndApron = 50.f;  // road continues this far past the track end

// Depth (z) of the road edges: the top surface spans −1.6 .. W + 1.6.
constexpr float kFrontEdgeZ = -1.6f;
constexpr float kBackEdgeMargin = 1.6f;
constexpr float kBevelDrop = 0.5f, kBevelDepth = 1.f;   // each bevel: 0.5 down, 1 outwards
constexpr float kSlopeDrop = 3.5f, kSlopeZ = -5.6f;     // front slope ends 3.5 down at z −5.6
constexpr float kWallDrop = 23.5f, kWallZ = -10.6f;     // front wall ends 23.5 down at z −10.6

// The vertex pair strip k receives for the profile position (x, y).
std::array<eng::Vec3, 2> StripPair(int strip, float x, float y, float w) {
    const float backZ = w + kBackEdgeMargin;
    const eng::Vec3 frontTop{x, y, kFrontEdgeZ};
    const eng::Vec3 backTop{x, y, backZ};
    const eng::Vec3 frontBevel{x, y - kBevelDrop, kFrontEdgeZ - kBevelDepth};
    const eng::Vec3 backBevel{x, y - kBevelDrop, backZ + kBevelDepth};
    const eng::Vec3 slopeFoot{x, y - kSlopeDrop, kSlopeZ};
    const eng::Vec3 wallFoot{x, y - kWallDrop, kWallZ};
    switch (strip) {
        case 0: return {frontTop, backTop};
        case 1: return {frontTop, frontBevel};
        case 2: return {backTop, backBevel};
        case 3: return {frontBevel, slopeFoot};
        default: return {slopeFoot, wallFoot};
    }
}

// u = (minX + x) / (maxX − minX), v = (minZ + z) / (maxZ − minZ) over the
// strip's own vertices: the sum with the minimum, as the road textures
// were authored against.
std::vector<eng::Vec2> StripUVs(const std::vector<eng::Vec3>& vertices) {
    float minX = std::numeric_limits<float>::max(), maxX = std::numeric_limits<float>::lowest();
    float minZ = minX, maxZ = maxX;
    for (const eng::Vec3& v : vertices) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minZ = std::min(minZ, v.z);
        maxZ = std::max(maxZ, v.z);
    }
    std::vector<eng::Vec2> uv;
    uv.reserve(vertices.size());
    for (const eng::Vec3& v : vertices) uv.push_back({(minX + v.x) / (maxX - minX), (minZ + v.z) / (maxZ - minZ)});
    return uv;
}

// Two triangles per quad between consecutive pairs. Strips 0 and 2 face up
// with (a, a+1, a+2), (a+1, a+3, a+2); strips 1, 3 and 4 face the camera
// with (a, a+2, a+1), (a+1, a+2, a+3).
std::vector<int> StripTriangles(int strip, int vertexCount) {
    const int base = strip * vertexCount;
    const bool upward = strip == 0 || strip == 2;
    std::vector<int> tris;
    tris.reserve(static_cast<size_t>(std::max(0, vertexCount - 2) * 3));
    for (int a = 0; a < vertexCount - 2; a += 2) {
        const int i = base + a;
        if (upward) {
            tris.insert(tris.end(), {i, i + 1, i + 2, i + 1, i + 3, i + 2});
        } else {
            tris.insert(tris.end(), {i, i + 2, i + 1, i + 1, i + 2, i + 3});
        }
    }
    return tris;
}

}  // namespace

std::vector<eng::Vec2> BuildRoadProfile(const TerrainShape& shape, const TerrainMode& mode,
                                        const GroundOutline& outline) {
    const int n = shape.nbSubDiv;
    const auto& o = outline.points;
    std::vector<eng::Vec2> profile;
    profile.reserve(static_cast<size_t>(n + 3));
    profile.push_back({shape.xOffset - mode.startZone, o[0].y});
    for (int j = 0; j <= n; ++j) {
        const eng::Vec2 oj = o[static_cast<size_t>(j)];
        if (!mode.raceMode) {
            profile.push_back({shape.XAt(shape.SampleTime(j)), oj.y});
        } else if (j <= 2) {
            profile.push_back(oj);  // P0, P1, T_0
        } else {
            // The loop still ends at j = n: the mesh follows the top points
            // only up to T_(n−2) and the end apron keeps that height.
            profile.push_back({shape.XAt(shape.SampleTime(j - 2)), oj.y});
        }
    }
    profile.push_back({shape.xOffset + shape.xScale + kEndApron, o[static_cast<size_t>(n)].y});
    return profile;
}

RoadMesh BuildRoadMesh(std::vector<eng::Vec2> profile, float widening) {
    RoadMesh mesh;
    mesh.profile = std::move(profile);
    const int vertexCount = static_cast<int>(mesh.profile.size()) * 2;
    for (int k = 0; k < kRoadStripCount; ++k) {
        RoadStrip& strip = mesh.strips[static_cast<size_t>(k)];
        strip.vertices.reserve(static_cast<size_t>(vertexCount));
        for (const eng::Vec2& p : mesh.profile) {
            const auto pair = StripPair(k, p.x, p.y, widening);
            strip.vertices.push_back(pair[0]);
            strip.vertices.push_back(pair[1]);
        }
        strip.uv = StripUVs(strip.vertices);
        strip.triangles = StripTriangles(k, vertexCount);
    }
    return mesh;
}

std::vector<eng::Vec3> RoadMesh::Vertices() const {
    std::vector<eng::Vec3> out;
    size_t total = 0;
    for (const RoadStrip& s : strips) total += s.vertices.size();
    out.reserve(total);
    for (const RoadStrip& s : strips) out.insert(out.end(), s.vertices.begin(), s.vertices.end());
    return out;
}

std::vector<eng::Vec2> RoadMesh::UVs() const {
    std::vector<eng::Vec2> out;
    size_t total = 0;
    for (const RoadStrip& s : strips) total += s.uv.size();
    out.reserve(total);
    for (const RoadStrip& s : strips) out.insert(out.end(), s.uv.begin(), s.uv.end());
    return out;
}

}  // namespace game
