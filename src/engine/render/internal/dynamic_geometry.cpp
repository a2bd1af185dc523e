/*
 * Turns trails and particles into world-space triangles that face one camera. Both builders append
 * to the caller's vector without clearing it, so several objects can share a buffer. Size and
 * colour come from the trail or particle system and are baked into the vertices, so the result
 * fits only the given view and moment.
 */
#include "engine/render/internal/dynamic_geometry.h"

#include "engine/core/game_object.h"
#include "engine/render/bitmap.h"

namespace eng::internal {
namespace {
// The constant normal points along -z, towards a camera that looks along +z.
GpuVertex Vertex(Vec3 p, Vec2 uv, Color c) {
    return {{p.x, p.y, p.z}, {0.f, 0.f, -1.f}, {uv.x, uv.y}, {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}};
}
}  // namespace

void BuildTrailRibbon(const TrailRenderer& trail, const ViewBasis& view, std::vector<GpuVertex>& out) {
    struct Node {
        Vec3 p;
        float age;
    };
    std::vector<Node> nodes;
    nodes.reserve(trail.points().size() + 1);
    for (const auto& point : trail.points()) nodes.push_back({point.position, trail.AgeFraction(point)});
    if (trail.emitting && !nodes.empty()) {
        const Vec3 head = trail.transform()->position();
        // The object's position joins as the newest node, with age 0, so the ribbon reaches the
        // object between recorded points. A head almost on the last point is skipped, as it would
        // add a segment with no usable direction.
        if (glm::distance(head, nodes.back().p) > 1e-4f) nodes.push_back({head, 0.f});
    }
    if (nodes.size() < 2) return;
    const size_t n = nodes.size();
    std::vector<Vec3> left(n), rightSide(n);
    for (size_t i = 0; i < n; ++i) {
        // The tangent spans both neighbours, which smooths the corners; the end nodes use their
        // single neighbour.
        const Vec3 prev = nodes[i > 0 ? i - 1 : i].p, next = nodes[i + 1 < n ? i + 1 : i].p;
        Vec3 tangent = next - prev;
        // Orthographic view rays are parallel, so one direction serves all nodes; in perspective
        // it differs per node.
        const Vec3 toCamera = view.orthographic ? -view.forward : view.position - nodes[i].p;
        Vec3 side = glm::cross(tangent, toCamera);
        const float len = glm::length(side);
        // The cross product vanishes where the trail runs straight at the camera or its neighbours
        // coincide, so the view's up axis stands in and no division by zero occurs.
        side = len > 1e-8f ? side / len : view.up;
        const float half = trail.WidthAt(nodes[i].age) * 0.5f;
        left[i] = nodes[i].p + side * half;
        rightSide[i] = nodes[i].p - side * half;
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        const Color c0 = trail.ColorAt(nodes[i].age), c1 = trail.ColorAt(nodes[i + 1].age);
        // The texture is spread by node index, not by length: with 5 nodes, the segment from node
        // 1 to node 2 covers u from 0.25 to 0.5.
        const float u0 = static_cast<float>(i) / static_cast<float>(n - 1);
        const float u1 = static_cast<float>(i + 1) / static_cast<float>(n - 1);
        const GpuVertex a = Vertex(left[i], {u0, 1.f}, c0), b = Vertex(rightSide[i], {u0, 0.f}, c0);
        const GpuVertex c = Vertex(left[i + 1], {u1, 1.f}, c1), d = Vertex(rightSide[i + 1], {u1, 0.f}, c1);
        // Neighbouring segments reuse the same edge points, so the ribbon has no gaps at its
        // joints.
        out.insert(out.end(), {a, c, d, a, d, b});
    }
}

void BuildParticleQuads(const ParticleSystem& system, const ViewBasis& view, std::vector<GpuVertex>& out) {
    out.reserve(out.size() + system.particles().size() * 6);
    for (const Particle& p : system.particles()) {
        const Vec3 center = system.WorldPosition(p);
        const float half = system.CurrentSize(p) * 0.5f;
        const Color c = system.CurrentColor(p);
        // Built on the camera's own axes, so each quad lies parallel to the view plane.
        const Vec3 r = view.right * half, u = view.up * half;
        const GpuVertex bl = Vertex(center - r - u, {0, 0}, c), tl = Vertex(center - r + u, {0, 1}, c),
                        tr = Vertex(center + r + u, {1, 1}, c), br = Vertex(center + r - u, {1, 0}, c);
        out.insert(out.end(), {bl, tl, tr, bl, tr, br});
    }
}

}  // namespace eng::internal
