/*
 * Builds procedural meshes by computing vertices and triangles into a temporary Builder, which
 * Finish then moves into a new Mesh. Shape code may list a triangle's corners in either order,
 * because Tri compares the winding with an outward direction and corrects it. Hard edges come from
 * giving each face its own vertices, smooth ones from sharing them. Segment, ring, row and column
 * counts that are too small are raised to a workable minimum rather than refused.
 */
#include "engine/render/mesh_builder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/internal/triangulate.h"

namespace eng {
namespace {

// Collects vertices and triangles; triangles are turned to face `outward`.
struct Builder {
    // The vectors v, n and uv run in parallel: Add appends one entry to each, so a single index
    // addresses the same vertex in all three.
    std::vector<Vec3> v;
    std::vector<Vec3> n;
    std::vector<Vec2> uv;
    std::vector<Color> colors;  // filled only by shapes that shade parts
    // Starts with one sub-mesh. A shape that wants more has to resize this before it passes a
    // higher `sub` to Tri, which indexes it directly.
    std::vector<std::vector<int>> subs{std::vector<int>{}};

    int Add(Vec3 p, Vec3 normal, Vec2 t) {
        v.push_back(p);
        n.push_back(normal);
        uv.push_back(t);
        // The index returned is the position just filled. Shapes rely on successive calls giving
        // successive indices and compute the rest from the first one.
        return static_cast<int>(v.size()) - 1;
    }
    void Tri(int a, int b, int c, Vec3 outward, int sub = 0) {
        const Vec3 face = glm::cross(v[static_cast<size_t>(b)] - v[static_cast<size_t>(a)],
                                     v[static_cast<size_t>(c)] - v[static_cast<size_t>(a)]);
        // Swapping two corners reverses the winding. For (0,0,0), (1,0,0), (0,1,0) the cross
        // product is (0,0,1); with outward (0,0,−1) the dot product is −1, so the triangle is
        // stored as a, c, b. The three vertices must already have been added.
        if (glm::dot(face, outward) < 0.f) std::swap(b, c);
        auto& t = subs[static_cast<size_t>(sub)];
        t.insert(t.end(), {a, b, c});
    }
    // A flat quad a, b, c, d (in order around it) with its own four vertices.
    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward, int sub = 0) {
        // Only the side `outward` points to matters here, not its length, except when the corners
        // collapse: then it is stored as the normal itself.
        Vec3 normal = glm::cross(b - a, c - a);
        if (glm::dot(normal, outward) < 0.f) normal = -normal;
        const float len = glm::length(normal);
        normal = len > 1e-12f ? normal / len : outward;
        const int i0 = Add(a, normal, {0, 0}), i1 = Add(b, normal, {0, 1}), i2 = Add(c, normal, {1, 1}),
                  i3 = Add(d, normal, {1, 0});
        // The quad is split along the diagonal from a to c, and both halves share those two
        // vertices.
        Tri(i0, i1, i2, normal, sub);
        Tri(i0, i2, i3, normal, sub);
    }
    std::shared_ptr<Mesh> Finish(std::string name) {
        auto mesh = Mesh::Create(std::move(name));
        // Vertices go in first because the mesh checks the other data against their count; this
        // also computes the bounds. The vectors are moved out, so a Builder can be finished only
        // once.
        mesh->SetVertices(std::move(v));
        mesh->SetNormals(std::move(n));
        mesh->SetUVs(std::move(uv));
        if (!colors.empty()) {
            // SetColors wants one colour per vertex, so vertices added after the last shaded part
            // become white. The count is read from the mesh because v has been moved from.
            colors.resize(mesh->vertices().size(), Color::White());
            mesh->SetColors(std::move(colors));
        }
        // A new mesh has a single sub-mesh, so the count must be set before the lists are handed
        // over.
        mesh->SetSubMeshCount(static_cast<int>(subs.size()));
        for (size_t i = 0; i < subs.size(); ++i) mesh->SetTriangles(std::move(subs[i]), static_cast<int>(i));
        return mesh;
    }
};

// Angle 0 lies on +x and angles grow towards +y.
Vec3 Ring(float r, float angle, float z) { return {r * std::cos(angle), r * std::sin(angle), z}; }

// A flat disc (fan) of s rim vertices around `center`, facing `normal` (±z).
void Disc(Builder& b, float radius, float z, int s, Vec3 normal, int sub) {
    // The centre comes first and the rim follows directly, s + 1 vertices in total. The UVs lay
    // the disc flat into the unit square, centred on (0.5, 0.5).
    const int c = b.Add({0.f, 0.f, z}, normal, {0.5f, 0.5f});
    const int first = static_cast<int>(b.v.size());
    for (int i = 0; i < s; ++i) {
        const float a = 2.f * kPi * static_cast<float>(i) / static_cast<float>(s);
        b.Add(Ring(radius, a, z), normal, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    // The modulo closes the fan: with s = 4, the last triangle joins rim vertices 3 and 0.
    for (int i = 0; i < s; ++i) b.Tri(c, first + i, first + (i + 1) % s, normal, sub);
}

// An annulus between two rings of s vertices each, facing `normal` (±z).
void Annulus(Builder& b, const std::vector<float>& outer, float inner, float z, Vec3 normal, int sub) {
    // The outer radius is given per vertex so that the wheel can pass its zigzag tread outline;
    // its size sets the number of segments.
    const int s = static_cast<int>(outer.size());
    const int first = static_cast<int>(b.v.size());
    for (int i = 0; i < s; ++i) {
        const float a = 2.f * kPi * static_cast<float>(i) / static_cast<float>(s);
        b.Add(Ring(outer[static_cast<size_t>(i)], a, z), normal, {static_cast<float>(i) / static_cast<float>(s), 1.f});
        b.Add(Ring(inner, a, z), normal, {static_cast<float>(i) / static_cast<float>(s), 0.f});
    }
    for (int i = 0; i < s; ++i) {
        // Outer and inner vertices alternate, outer at even offsets. With s = 8 and i = 7, o0 is
        // first + 14 and o1 wraps round to first.
        const int o0 = first + 2 * i, i0 = o0 + 1, o1 = first + 2 * ((i + 1) % s), i1 = o1 + 1;
        b.Tri(o0, o1, i1, normal, sub);
        b.Tri(o0, i1, i0, normal, sub);
    }
}

}  // namespace

std::shared_ptr<Mesh> MeshBuilder::Box(Vec3 size, std::string name) {
    Builder b;
    const Vec3 h = size * 0.5f;
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.f, 1.f}) {
            const Vec3 normal = axes[axis] * sign;
            // The other two axes, scaled to half the size, span the face. For size (2, 4, 6) and
            // the −x face, c is (−1, 0, 0), t1 is (0, 2, 0) and t2 is (0, 0, 3), giving corners
            // (−1, ±2, ±3). The four sums below walk round the face, as the quad's diagonal split
            // needs.
            const Vec3 t1 = axes[(axis + 1) % 3] * h[(axis + 1) % 3];
            const Vec3 t2 = axes[(axis + 2) % 3] * h[(axis + 2) % 3];
            const Vec3 c = normal * h[axis];
            b.Quad(c - t1 - t2, c - t1 + t2, c + t1 + t2, c + t1 - t2, normal);
        }
    return b.Finish(std::move(name));
}

std::shared_ptr<Mesh> MeshBuilder::Quad(float width, float height, std::string name) {
    Builder b;
    const float x = width * 0.5f, y = height * 0.5f;
    // Starting at the lower left and going up first makes u run to the right and v upwards,
    // matching the UVs that Builder::Quad hands out.
    b.Quad({-x, -y, 0}, {-x, y, 0}, {x, y, 0}, {x, -y, 0}, {0, 0, -1});
    return b.Finish(std::move(name));
}

std::shared_ptr<Mesh> MeshBuilder::Grid(float width, float height, int columns, int rows, std::string name) {
    Builder b;
    // At least one cell each way, which also keeps the divisions below from dividing by zero.
    const int c = std::max(columns, 1), r = std::max(rows, 1);
    for (int j = 0; j <= r; ++j)
        for (int i = 0; i <= c; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(c), v = static_cast<float>(j) / static_cast<float>(r);
            b.Add({(u - 0.5f) * width, (v - 0.5f) * height, 0.f}, {0, 0, -1}, {u, v});
        }
    for (int j = 0; j < r; ++j)
        for (int i = 0; i < c; ++i) {
            // Vertices are stored row by row, c + 1 to a row. With 8 columns, the cell at j = 1, i
            // = 2 has a = 11, d = 12, bb = 20 and cc = 21.
            const int a = j * (c + 1) + i, d = a + 1, bb = a + c + 1, cc = bb + 1;
            b.Tri(a, bb, cc, {0, 0, -1});
            b.Tri(a, cc, d, {0, 0, -1});
        }
    return b.Finish(std::move(name));
}

std::shared_ptr<Mesh> MeshBuilder::Cylinder(float radius, float depth, int segments, std::string name) {
    Builder b;
    const int s = std::max(segments, 3);
    const float z = depth * 0.5f;
    // The caps have their own vertices with ±z normals. Sharing them with the side would smear the
    // lighting over the rim.
    Disc(b, radius, -z, s, {0, 0, -1}, 0);
    Disc(b, radius, z, s, {0, 0, 1}, 0);
    const int first = static_cast<int>(b.v.size());
    // One pair more than there are segments: the last repeats the position of the first with u =
    // 1, so a texture wraps round without running backwards in the final segment.
    for (int i = 0; i <= s; ++i) {
        const float a = 2.f * kPi * static_cast<float>(i) / static_cast<float>(s);
        const Vec3 radial{std::cos(a), std::sin(a), 0.f};
        const float u = static_cast<float>(i) / static_cast<float>(s);
        b.Add(Ring(radius, a, -z), radial, {u, 0.f});
        b.Add(Ring(radius, a, z), radial, {u, 1.f});
    }
    for (int i = 0; i < s; ++i) {
        // No modulo is needed here because of that extra pair.
        const int f0 = first + 2 * i, k0 = f0 + 1, f1 = f0 + 2, k1 = f0 + 3;
        // The outward direction is taken at the middle of the segment, where it points squarely
        // out of the flat panel.
        const float a = 2.f * kPi * (static_cast<float>(i) + 0.5f) / static_cast<float>(s);
        const Vec3 out{std::cos(a), std::sin(a), 0.f};
        b.Tri(f0, f1, k1, out);
        b.Tri(f0, k1, k0, out);
    }
    return b.Finish(std::move(name));
}

std::shared_ptr<Mesh> MeshBuilder::Cone(float radius, float height, int segments, std::string name) {
    Builder b;
    const int s = std::max(segments, 3);
    // Base disc at y = 0, facing down.
    const int c = b.Add({0, 0, 0}, {0, -1, 0}, {0.5f, 0.5f});
    const int first = static_cast<int>(b.v.size());
    for (int i = 0; i < s; ++i) {
        const float a = 2.f * kPi * static_cast<float>(i) / static_cast<float>(s);
        b.Add({radius * std::cos(a), 0.f, radius * std::sin(a)}, {0, -1, 0}, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int i = 0; i < s; ++i) b.Tri(c, first + i, first + (i + 1) % s, {0, -1, 0});
    // Faceted sides: one triangle with its own vertices per segment.
    const Vec3 apex{0.f, height, 0.f};
    for (int i = 0; i < s; ++i) {
        const float a0 = 2.f * kPi * static_cast<float>(i) / static_cast<float>(s);
        const float a1 = 2.f * kPi * static_cast<float>(i + 1) / static_cast<float>(s);
        const Vec3 p0{radius * std::cos(a0), 0.f, radius * std::sin(a0)};
        const Vec3 p1{radius * std::cos(a1), 0.f, radius * std::sin(a1)};
        const float am = (a0 + a1) * 0.5f;
        const Vec3 out{std::cos(am), 0.f, std::sin(am)};
        Vec3 normal = glm::normalize(glm::cross(p1 - p0, apex - p0));
        // The horizontal direction through the middle of the facet is enough to pick the sign; the
        // stored normal keeps its tilt towards the apex.
        if (glm::dot(normal, out) < 0.f) normal = -normal;
        // The apex is added again for each facet, since each copy carries a different normal.
        const int i0 = b.Add(p0, normal, {0, 0}), i1 = b.Add(p1, normal, {1, 0}), i2 = b.Add(apex, normal, {0.5f, 1});
        b.Tri(i0, i1, i2, normal);
    }
    return b.Finish(std::move(name));
}

std::shared_ptr<Mesh> MeshBuilder::Sphere(float radius, int segments, int rings, std::string name) {
    Builder b;
    const int s = std::max(segments, 3), r = std::max(rings, 2);
    for (int j = 0; j <= r; ++j) {
        const float lat = kPi * static_cast<float>(j) / static_cast<float>(r);  // 0 at the top
        // The seam column is doubled as on the cylinder, and each pole is a full row of vertices
        // at one point, so that u can differ between the segments meeting there.
        for (int i = 0; i <= s; ++i) {
            const float lon = 2.f * kPi * static_cast<float>(i) / static_cast<float>(s);
            const Vec3 d{std::sin(lat) * std::cos(lon), std::cos(lat), std::sin(lat) * std::sin(lon)};
            b.Add(d * radius, d, {static_cast<float>(i) / static_cast<float>(s), 1.f - static_cast<float>(j) / static_cast<float>(r)});
        }
    }
    auto idx = [&](int j, int i) { return j * (s + 1) + i; };
    for (int j = 0; j < r; ++j)
        for (int i = 0; i < s; ++i) {
            const int a = idx(j, i), bb = idx(j, i + 1), c = idx(j + 1, i + 1), d = idx(j + 1, i);
            // The sum of two opposite corners points out through the cell. The small offset keeps
            // normalize away from a zero vector.
            const Vec3 out = glm::normalize(b.v[static_cast<size_t>(a)] + b.v[static_cast<size_t>(c)] + Vec3(1e-6f));
            // In the top row a and bb both lie on the pole, and in the bottom row c and d do, so
            // one triangle of each such cell has no area and is left out. With 16 segments and 8
            // rings that leaves 2 · 16 · 7 = 224 triangles.
            if (j != 0) b.Tri(a, bb, c, out);
            if (j != r - 1) b.Tri(a, c, d, out);
        }
    return b.Finish(std::move(name));
}

std::shared_ptr<Mesh> MeshBuilder::Wheel(const WheelShape& shape, std::string name) {
    Builder b;
    // Both sub-meshes must exist before the first triangle is added to the second one.
    b.subs.resize(2);
    const int s = std::max(shape.segments, 8);
    const float z = shape.width * 0.5f;
    std::vector<float> outer(static_cast<size_t>(s));
    // Even vertices sit at the full radius and odd ones lower, 0.5 and 0.475 by default. With an
    // odd segment count, the last and first vertices are both at full radius.
    for (int i = 0; i < s; ++i) outer[static_cast<size_t>(i)] = shape.radius - (i % 2 ? shape.treadDepth : 0.f);

    // Tyre: front and back sidewalls, then the tread between the two outer rings.
    Annulus(b, outer, shape.rimRadius, -z, {0, 0, -1}, 0);
    Annulus(b, outer, shape.rimRadius, z, {0, 0, 1}, 0);
    // The tread repeats the ring positions with radial normals, which keeps the edge to the
    // sidewalls hard. It starts after the two sidewalls, so at 4s: index 192 with 48 segments.
    const int tread = static_cast<int>(b.v.size());
    for (int i = 0; i < s; ++i) {
        const float a = 2.f * kPi * static_cast<float>(i) / static_cast<float>(s);
        const Vec3 radial{std::cos(a), std::sin(a), 0.f};
        b.Add(Ring(outer[static_cast<size_t>(i)], a, -z), radial, {static_cast<float>(i) / static_cast<float>(s), 0.f});
        b.Add(Ring(outer[static_cast<size_t>(i)], a, z), radial, {static_cast<float>(i) / static_cast<float>(s), 1.f});
    }
    for (int i = 0; i < s; ++i) {
        const int f0 = tread + 2 * i, k0 = f0 + 1, f1 = tread + 2 * ((i + 1) % s), k1 = f1 + 1;
        const float a = 2.f * kPi * (static_cast<float>(i) + 0.5f) / static_cast<float>(s);
        const Vec3 out{std::cos(a), std::sin(a), 0.f};
        b.Tri(f0, f1, k1, out, 0);
        b.Tri(f0, k1, k0, out, 0);
    }

    // Rim lip (a ring just inside the tyre), hub cap, spokes, back plate.
    const float lipInner = shape.rimRadius * 0.82f;
    const float zRim = -z * 0.7f;
    Annulus(b, std::vector<float>(static_cast<size_t>(s), shape.rimRadius), lipInner, zRim, {0, 0, -1}, 1);
    Disc(b, shape.hubRadius, -z * 0.85f, s, {0, 0, -1}, 1);
    // A negative count becomes zero, and the loop with its division by `spokes` is then never
    // entered.
    const int spokes = std::max(shape.spokes, 0);
    const float halfW = shape.hubRadius * 0.45f;
    for (int k = 0; k < spokes; ++k) {
        // The quarter turn puts the first spoke at +y.
        const float a = 2.f * kPi * static_cast<float>(k) / static_cast<float>(spokes) + kPi * 0.5f;
        const Vec3 dir{std::cos(a), std::sin(a), 0.f}, side{-dir.y, dir.x, 0.f};
        // The spoke begins at half the hub radius, so its inner end is hidden behind the hub disc,
        // and it ends at the inner edge of the lip.
        const Vec3 p0 = dir * (shape.hubRadius * 0.5f), p1 = dir * lipInner;
        const Vec3 zOff{0.f, 0.f, zRim};
        b.Quad(p0 - side * halfW + zOff, p1 - side * halfW + zOff, p1 + side * halfW + zOff, p0 + side * halfW + zOff,
               {0, 0, -1}, 1);
    }
    // The back plate is shaded darker so the spokes stand out against it.
    b.colors.assign(b.v.size(), Color::White());
    Disc(b, shape.rimRadius, z * 0.5f, s, {0, 0, -1}, 1);
    // resize fills only the s + 1 entries that are new since the assign, which are the vertices
    // Disc has just added. The disc therefore has to be built between the two colour calls.
    b.colors.resize(b.v.size(), Color(0.45f, 0.45f, 0.45f, 1.f));
    return b.Finish(std::move(name));
}

std::shared_ptr<Mesh> MeshBuilder::Extrude(const std::vector<Vec2>& outline, float depth, std::string name) {
    Builder b;
    const int n = static_cast<int>(outline.size());
    const float z = depth * 0.5f;
    std::vector<int> cap;
    // The triangulation is done once; its indices refer to outline points and serve both caps.
    const bool ok = internal::Triangulate(outline, cap);
    if (!ok) {
        LogError(Str("Mesh '", name, "': the outline of ", n,
                     " points is not a simple polygon (needs 3+ points and no crossing edges); caps left out"));
        cap.clear();
    }
    // These values stand in for an empty outline, where there is no first point to start from.
    Vec2 lo{0.f}, hi{1.f};
    if (n > 0) {
        lo = hi = outline[0];
        for (Vec2 p : outline) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    // The minimum keeps the cap UVs finite for an outline with no width or height.
    const Vec2 span = glm::max(hi - lo, Vec2(1e-6f));
    if (ok) {
        for (float sign : {-1.f, 1.f}) {
            const Vec3 normal{0.f, 0.f, sign};
            const int first = static_cast<int>(b.v.size());
            // Cap UVs stretch the outline's bounding box to 0..1. With a box from (−1, 0) to (3,
            // 2), the point (1, 1) gets (0.5, 0.5).
            for (Vec2 p : outline) b.Add({p.x, p.y, sign * z}, normal, (p - lo) / span);
            // The same index order is used for both ends; Tri reverses it for the cap where it
            // would face inwards.
            for (size_t t = 0; t + 2 < cap.size(); t += 3) b.Tri(first + cap[t], first + cap[t + 1], first + cap[t + 2], normal);
        }
    }
    // Side walls, facing away from the inside of the outline.
    const float ccw = internal::SignedArea(outline) >= 0.f ? 1.f : -1.f;
    float perimeter = 0.f;
    // The modulo adds the closing edge from the last point to the first. A single point has no
    // edge, hence the lower limit of two.
    for (int i = 0; i < n && n >= 2; ++i) {
        const Vec2 p = outline[static_cast<size_t>(i)], q = outline[static_cast<size_t>((i + 1) % n)];
        const Vec2 e = q - p;
        const Vec3 out = Vec3(e.y, -e.x, 0.f) * ccw;
        const int first = static_cast<int>(b.v.size());
        b.Quad({p.x, p.y, -z}, {p.x, p.y, z}, {q.x, q.y, z}, {q.x, q.y, -z}, out);
        const float len = glm::length(e);
        for (int k = 0; k < 4; ++k) {
            Vec2& t = b.uv[static_cast<size_t>(first + k)];
            // Replaces the UVs set by Quad so that a texture runs on round the walls: u is the
            // distance along the outline, v is 1 at +z. Corners 2 and 3 lie at q, so on a unit
            // square the second wall spans u = 1 to 2.
            t = {perimeter + (k >= 2 ? len : 0.f), (k == 1 || k == 2) ? 1.f : 0.f};
        }
        perimeter += len;
    }
    return b.Finish(std::move(name));
}

}  // namespace eng
