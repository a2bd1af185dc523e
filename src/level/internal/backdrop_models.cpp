/*
 * Builds a level's far scenery as children of one root: sun, clouds, silhouette layers, sea
 * glints, birds and drifting flakes. BuildBackground runs the builders in a fixed order and passes
 * a single ShapeNoise through them, so the same seed and look give the same shapes. Crests start
 * as normalized outlines from CrestProfile, which LayerMesh scales by depth into vertex-coloured
 * strips two periods long. Sizes and positions are mostly fractions of the view at the object's
 * depth. Once built, things move through the loop, drift and parallax components attached here.
 */
#include "level/internal/backdrop_models.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_builder.h"
#include "level/internal/mesh_objects.h"
#include "terrain/auto_move_and_destroy.h"
#include "terrain/auto_move_loop.h"
#include "terrain/parallax_element.h"
#include "terrain/parallax_manager.h"

namespace game::internal {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 2.f * kPi;
/// The game camera's vertical field of view is 60 degrees: at depth d the
/// view reaches d * tan(30°) above and below its centre, and a portrait
/// 9:16 view 0.5625 times that to the sides.
constexpr float kHalfHeight = 0.57735f;
constexpr float kHalfWidth = kHalfHeight * 0.5625f;

/// Deterministic numbers for decoration shapes (they must not consume the
/// game's random source, which drives level generation).
struct ShapeNoise {
    uint32_t state;
    float Next() {
        // The multiplication wraps at 32 bits on purpose. The low 8 bits, the least random ones of
        // such a generator, are dropped; the other 24 fit a float exactly, so the result is at
        // least 0 and always below 1. Every call shifts all later numbers, so an added draw
        // changes whatever is built after it.
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

// Eases from 0 at lo to 1 at hi with flat ends, and stays at 0 or 1 outside them. lo and hi must
// differ, as their distance is the divisor.
float Smooth01(float lo, float hi, float x) {
    const float t = std::clamp((x - lo) / (hi - lo), 0.f, 1.f);
    return t * t * (3.f - 2.f * t);
}

// Blends linearly and makes the result opaque, whatever the alpha of the two colours. t isn't
// clamped.
eng::Color Mix(eng::Color a, eng::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.f};
}

// --- crests ----------------------------------------------------------------------------------

std::vector<eng::Vec2> Sampled(int samples, const auto& height) {
    std::vector<eng::Vec2> out;
    out.reserve(static_cast<size_t>(samples));
    for (int i = 0; i < samples; ++i) {
        // Stops short of u = 1, since that point is the u = 0 of the next period. The height
        // function has to repeat after 1, or a step shows at the seam.
        const float u = static_cast<float>(i) / static_cast<float>(samples);
        out.push_back({u, std::clamp(height(u), 0.f, 1.f)});
    }
    return out;
}

/// Alternating peaks and valleys, `count` of each per period, joined straight.
std::vector<eng::Vec2> Jagged(ShapeNoise& n, int count, float peakLo, float valleyHi) {
    // Gives four points per step: valley, left shoulder, peak, right shoulder. The ranges keep x
    // rising: the left shoulder lies at least 0.35 - 0.2 = 0.15 steps after the valley, and the
    // right one at most 0.65 + 0.25 = 0.9 steps, before the next valley.
    std::vector<eng::Vec2> out;
    const float step = 1.f / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        const float u = step * static_cast<float>(i);
        out.push_back({u, n.Range(0.05f, valleyHi)});
        const float peak = u + step * n.Range(0.35f, 0.65f);
        const float top = n.Range(peakLo, 1.f);
        out.push_back(
            {peak - step * n.Range(0.08f, 0.2f), top * n.Range(0.6f, 0.85f)});  // shoulder
        out.push_back({peak, top});
        out.push_back({peak + step * n.Range(0.1f, 0.25f), top * n.Range(0.55f, 0.8f)});
    }
    return out;
}

/// Features of `width` (share of the period) standing apart on a low ground.
template <class Feature>
std::vector<eng::Vec2> Apart(ShapeNoise& n, int count, float ground, const Feature& feature) {
    // Each step gets one ground point, then the feature appends its own points from a start 0.15
    // to 0.45 steps further on. The feature gets the step length to scale its width by.
    std::vector<eng::Vec2> out;
    const float step = 1.f / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        const float u = step * static_cast<float>(i);
        out.push_back({u, ground * n.Range(0.6f, 1.f)});
        const float start = u + step * n.Range(0.15f, 0.45f);
        feature(out, start, step, n);
    }
    return out;
}

}  // namespace

// Outlines one period of a crest, x as a share of the period and y as a share of the layer's
// height, in left-to-right order. The same shape and seed always give the same outline.
std::vector<eng::Vec2> CrestProfile(SilhouetteShape shape, uint32_t seed) {
    // Spreads neighbouring seeds far apart before the first draw. The three phases are drawn for
    // all shapes, also those that don't use them, so the switch starts from the same state for
    // each.
    ShapeNoise n{seed * 2654435761u + 12345u};
    const float p1 = n.Range(0.f, kTwoPi), p2 = n.Range(0.f, kTwoPi), p3 = n.Range(0.f, kTwoPi);
    switch (shape) {
        case SilhouetteShape::Hills:
            return Sampled(160, [&](float u) {
                // Whole numbers of waves per period (3, 7 and 17) make the ends meet. At most the
                // terms add up to 1.01, which Sampled cuts to 1.
                return 0.55f + 0.25f * std::sin(kTwoPi * 3.f * u + p1) +
                       0.15f * std::sin(kTwoPi * 7.f * u + p2) +
                       0.06f * std::sin(kTwoPi * 17.f * u + p3);
            });
        case SilhouetteShape::Dunes:
            return Sampled(160, [&](float u) {
                // Adding the sine to its own angle leans the wave: it climbs steeply in about a
                // third of its length and falls slowly over the rest.
                const float a = kTwoPi * 4.f * u + p1;
                return 0.5f + 0.38f * std::sin(a + 0.7f * std::sin(a)) +
                       0.1f * std::sin(kTwoPi * 9.f * u + p2);
            });
        case SilhouetteShape::Mountains:
            return Jagged(n, 12, 0.5f, 0.4f);
        case SilhouetteShape::Crags:
            return Jagged(n, 22, 0.35f, 0.3f);
        case SilhouetteShape::Mesas:
            return Apart(n, 6, 0.22f,
                         [](std::vector<eng::Vec2>& out, float s, float step, ShapeNoise& r) {
                             // Steep flanks around a nearly level top: the outline climbs from
                             // 0.55 to the full top within 0.07 steps, then holds it until shortly
                             // before the right edge.
                             const float w = step * r.Range(0.3f, 0.5f), top = r.Range(0.65f, 1.f);
                             out.push_back({s, top * 0.55f});
                             out.push_back({s + step * 0.04f, top * 0.92f});
                             out.push_back({s + step * 0.07f, top});
                             out.push_back({s + w - step * 0.05f, top * r.Range(0.94f, 1.f)});
                             out.push_back({s + w, top * 0.6f});
                             out.push_back({s + w + step * 0.06f, 0.3f});
                         });
        case SilhouetteShape::Spires:
            return Apart(
                n, 9, 0.25f, [](std::vector<eng::Vec2>& out, float s, float step, ShapeNoise& r) {
                    const float w = step * r.Range(0.12f, 0.22f), top = r.Range(0.55f, 1.f);
                    out.push_back({s, 0.3f});
                    out.push_back({s + w * 0.35f, top * 0.7f});
                    out.push_back({s + w * 0.5f, top});
                    out.push_back({s + w * 0.62f, top * 0.75f});
                    out.push_back({s + w, 0.28f});
                });
        case SilhouetteShape::Stacks:
            return Apart(n, 9, 0.03f,
                         [](std::vector<eng::Vec2>& out, float s, float step, ShapeNoise& r) {
                             // The points start and end near zero, so with a ground of at most
                             // 0.03 the rocks stand apart, with almost nothing between them.
                             const float w = step * r.Range(0.15f, 0.3f), top = r.Range(0.5f, 1.f);
                             out.push_back({s, 0.02f});
                             out.push_back({s + w * 0.1f, top * 0.8f});
                             out.push_back({s + w * 0.3f, top});
                             out.push_back({s + w * 0.55f, top * r.Range(0.85f, 1.f)});
                             out.push_back({s + w * 0.8f, top * 0.7f});
                             out.push_back({s + w, 0.03f});
                             // Three rocks in five get a companion. It ends at 1.65 widths, at
                             // most 0.495 steps from the start, so even the latest start of 0.45
                             // leaves it inside its step.
                             if (r.Next() < 0.6f) {  // a smaller rock beside it
                                 const float t = r.Range(0.2f, 0.4f);
                                 out.push_back({s + w * 1.25f, t});
                                 out.push_back({s + w * 1.5f, t * 0.8f});
                                 out.push_back({s + w * 1.65f, 0.02f});
                             }
                         });
        case SilhouetteShape::Cliffs: {
            std::vector<eng::Vec2> out;
            const int count = 4;
            const float step = 1.f / count;
            for (int i = 0; i < count; ++i) {
                const float u = step * static_cast<float>(i);
                const float top = n.Range(0.7f, 1.f);
                out.push_back({u, 0.08f});
                out.push_back({u + step * 0.08f, top * 0.85f});
                out.push_back({u + step * 0.12f, top});
                // From the steep face on the left, the top sinks by 0.05 per point with some
                // roughness, so the cliffs lean down to the right before they break off.
                for (int k = 1; k < 6; ++k)
                    out.push_back({u + step * (0.12f + 0.1f * static_cast<float>(k)),
                                   top * n.Range(0.9f, 1.f) - 0.05f * static_cast<float>(k)});
                out.push_back({u + step * 0.78f, top * 0.55f});
                out.push_back({u + step * 0.86f, 0.2f});
            }
            return out;
        }
        case SilhouetteShape::Pines: {
            std::vector<eng::Vec2> out;
            const int count = 70;
            const float step = 1.f / count;
            for (int i = 0; i < count; ++i) {
                const float u = step * static_cast<float>(i);
                // The slow sine varies the height by 0.15 either way and makes taller and lower
                // stretches of forest; the random part varies single trees. Heights run from 0.4
                // to 1.1, so a few tips can rise above the layer's nominal height.
                const float tall =
                    0.55f + 0.3f * std::sin(kTwoPi * 3.f * u + p1) * 0.5f + n.Range(0.f, 0.4f);
                out.push_back({u, tall * 0.45f});
                out.push_back({u + step * 0.3f, tall * 0.7f});
                // The dip from 0.7 to 0.62 beside the trunk line marks a tier of branches; the
                // same pair is mirrored after the tip.
                out.push_back({u + step * 0.36f, tall * 0.62f});
                out.push_back({u + step * 0.5f, tall});
                out.push_back({u + step * 0.64f, tall * 0.62f});
                out.push_back({u + step * 0.7f, tall * 0.7f});
            }
            return out;
        }
        case SilhouetteShape::Trees: {
            std::vector<eng::Vec2> out;
            const int count = 46;
            const float step = 1.f / count;
            for (int i = 0; i < count; ++i) {
                const float u = step * static_cast<float>(i);
                const float crown = n.Range(0.55f, 1.f);
                const float foot = crown * 0.4f;
                // Seven points trace a half ellipse across the full step. The last point of a
                // crown and the first of the next share their x, so feet of unequal height are
                // joined by an upright edge.
                for (int k = 0; k <= 6; ++k) {
                    const float a = kPi * static_cast<float>(k) / 6.f;
                    out.push_back({u + step * (0.5f - 0.5f * std::cos(a)),
                                   foot + (crown - foot) * std::sin(a)});
                }
            }
            return out;
        }
        case SilhouetteShape::Volcano:
            return Sampled(240, [&](float u) {
                // One steep cone in the middle of the view, low foothills elsewhere.
                const float x =
                    std::min(u, 1.f - u) * 2.f;  // 0 at the crater, 1 half a period away
                // The foothills take over where the cone sinks below them: at a hill height of
                // 0.16 that is x = 0.2625, about 0.13 periods to each side of the summit.
                const float hills = 0.16f + 0.05f * std::sin(kTwoPi * 9.f * u + p2);
                const float cone = 1.f - 3.2f * x;
                // Cuts most at the centre and nothing from x = 0.025 on. The pointed tip becomes a
                // nearly level summit: 1 - 0.07 = 0.93 in the middle and 1 - 0.08 = 0.92 at the
                // rim.
                const float crater = x < 0.025f ? 0.07f * (1.f - x / 0.025f) : 0.f;
                return std::max(cone, hills) - crater;
            });
        case SilhouetteShape::Sea:
            // 96 samples for 24 waves leave four points per wave, enough for a small zigzag swell
            // at this distance.
            return Sampled(96,
                           [&](float u) { return 0.6f + 0.4f * std::sin(kTwoPi * 24.f * u + p1); });
    }
    // Reached only by a value outside the listed shapes: a flat crest at half height, so LayerMesh
    // still has points to work with.
    return Sampled(8, [](float) { return 0.5f; });
}

std::vector<float> LayerDepths(size_t count) {
    std::vector<float> depths;
    const float nearest = 150.f, farthest = 460.f;
    for (size_t i = 0; i < count; ++i) {
        // Spaces the layers by an equal ratio, farthest first: three layers stand at 460, about
        // 263 and 150. A single layer takes the nearest depth, which also avoids dividing by zero;
        // no layers give an empty list.
        const float t = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 1.f;
        depths.push_back(farthest * std::pow(nearest / farthest, t));
    }
    return depths;
}

float LayerPeriod(float depth) {
    // Grows with depth, so a period covers the same part of the picture on each layer. The 9:16
    // view is about 0.65 depths wide, so one period is more than three views.
    return 2.4f * depth;
}

namespace {

/// Share of a crest point's colour taken from the accent.
float AccentAt(SilhouetteShape shape, float h) {
    // h is the crest height before scaling. On mountains the accent starts at 0.62 and is complete
    // at 0.9, so a point at 0.76 is an even mix; on the sea the whole crest line takes it.
    switch (shape) {
        case SilhouetteShape::Mountains:
            return Smooth01(0.62f, 0.9f, h);
        case SilhouetteShape::Volcano:
            return Smooth01(0.86f, 0.95f, h);
        case SilhouetteShape::Sea:
            return 1.f;
        default:
            return 0.f;
    }
}

/// A silhouette layer in its own frame: x over two periods centred on 0, the
/// foot line at y = 0; rows crest, band (just under the crest), foot and a
/// deep bottom, with vertex colours fading from the crest to the haze.
std::shared_ptr<eng::Mesh> LayerMesh(const SilhouetteLook& look, float depth, uint32_t seed) {
    const std::vector<eng::Vec2> crest = CrestProfile(look.shape, seed);
    const float period = LayerPeriod(depth);
    const float height = look.height * depth;
    // BuildBackground lifts the mesh by base * depth, which cancels the base here. The bottom thus
    // ends half a depth below the view's lower edge, however high the layer sits.
    const float bottom = -(kHalfHeight + look.base + 0.5f) * depth;
    const bool sea = look.shape == SilhouetteShape::Sea;
    const bool glowingFoot = look.shape == SilhouetteShape::Crags;

    std::vector<eng::Vec3> vertices;
    std::vector<eng::Color> colors;
    std::vector<int> triangles;
    const int periods = 2;
    // The extra column closes the second period: 160 crest points give 321 columns, and the last
    // one reuses point 0 with u = 2. x then runs from -period to +period.
    const int columns = periods * static_cast<int>(crest.size()) + 1;
    vertices.reserve(static_cast<size_t>(columns) * 4);
    for (int c = 0; c < columns; ++c) {
        const size_t i = static_cast<size_t>(c) % crest.size();
        const float u = crest[i].x + static_cast<float>(c / static_cast<int>(crest.size()));
        const float x = (u - 1.f) * period;
        const float top = crest[i].y * height;
        // The sea's band lies just under the crest, which keeps the accent a thin bright line.
        // Elsewhere the crest colour fades over the upper 30 percent of the height.
        const float band = sea ? top - 0.004f * depth : top - 0.3f * top;
        const eng::Color crestColor =
            Mix(look.color, look.accent, AccentAt(look.shape, crest[i].y));
        const eng::Color footColor = glowingFoot ? look.accent : (sea ? look.color : look.haze);
        vertices.push_back({x, top, 0.f});
        vertices.push_back({x, band, 0.f});
        vertices.push_back({x, 0.f, 0.f});
        vertices.push_back({x, bottom, 0.f});
        colors.push_back(crestColor);
        colors.push_back(look.color);
        colors.push_back(footColor);
        // Crags glow at the foot line and fade to haze below it, and the sea keeps its own colour
        // down to the foot. The other shapes are plain haze from the foot downwards.
        colors.push_back(sea || glowingFoot ? look.haze : footColor);
        // The first column has no left neighbour to form quads with.
        if (c == 0) continue;
        // Four vertices per column, so a and b are the crest vertices of two neighbouring columns.
        // For c = 1 the first quad is 0, 4, 1 and 4, 5, 1; both triangles wind the same way, so
        // they face the same side.
        const int a = (c - 1) * 4, b = c * 4;
        for (int row = 0; row < 3; ++row) {
            triangles.insert(triangles.end(), {a + row, b + row, a + row + 1});
            triangles.insert(triangles.end(), {b + row, b + row + 1, a + row + 1});
        }
    }
    auto mesh = eng::Mesh::Create("Silhouette");
    mesh->SetVertices(std::move(vertices));
    mesh->SetColors(std::move(colors));
    mesh->SetTriangles(std::move(triangles));
    return mesh;
}

eng::GameObject* Group(eng::GameObject& parent, const char* name, eng::Vec3 at) {
    eng::GameObject* go = eng::GameObject::Create(name, parent.transform());
    go->transform()->SetLocalPosition(at);
    return go;
}

void BuildSun(eng::GameObject& root, const SkyDecorLook& decor, const std::string& name) {
    // A size of zero or less means a sky without a sun.
    if (decor.sunSize <= 0.f) return;
    const float depth = 760.f;
    // The size is a share of half the view height, and the position counts in half views from the
    // centre: a size of 0.1 gives a radius of about 44. At 760 the sun stands behind the farthest
    // layer at 460, so silhouettes can cover it.
    const float radius = decor.sunSize * kHalfHeight * depth;
    const eng::Vec3 at{decor.sunAt.x * kHalfWidth * depth, decor.sunAt.y * kHalfHeight * depth,
                       depth};
    eng::GameObject* sun = Group(root, "Sun", at);
    MeshChild(*sun, "Disc", eng::MeshBuilder::Cylinder(radius, 1.f, 32, "Sun"),
              UnlitColor(name + " Sun", decor.sun), {0.f, 0.f, 0.f});
    const eng::Color halo = decor.sunHalo;
    // The larger halo sits 4 units deeper than the disc, so the disc stays in front of it.
    MeshChild(*sun, "Halo", eng::MeshBuilder::Cylinder(radius * 1.7f, 1.f, 32, "Sun Halo"),
              UnlitColor(name + " Sun Halo", halo), {0.f, 0.f, 4.f});
}

/// A loop that moves `target` from `from` to `to` in its parent's frame.
AutoMoveLoop* Loop(eng::GameObject& owner, eng::Transform* target, eng::Vec3 from, eng::Vec3 to,
                   float duration, float delay, float phase) {
    auto* loop = owner.AddComponent<AutoMoveLoop>();
    loop->m_target = target;
    loop->m_localPoses = {from, to};
    loop->m_duration = duration;
    loop->m_delay = delay;
    loop->m_startPhase = phase;
    return loop;
}

void BuildClouds(eng::GameObject& root, const SkyDecorLook& decor, const std::string& name,
                 ShapeNoise& n) {
    if (decor.clouds <= 0) return;
    eng::GameObject* clouds = Group(root, "Clouds", {0.f, 0.f, 0.f});
    // One mesh of radius 1 and one material serve all puffs; the scale of each object sets its
    // size.
    auto puff = eng::MeshBuilder::Sphere(1.f, 9, 5, "Cloud Puff");
    auto material = FlatColor(name + " Cloud", decor.cloud);
    // The cloud gives off 45 percent of its own colour, which keeps the sides turned from the
    // light from going dark.
    material->SetColor("_EmissionColor", Mix(eng::Color::Black(), decor.cloud, 0.45f));
    for (int i = 0; i < decor.clouds; ++i) {
        const float depth = n.Range(300.f, 420.f);
        const float size = depth * n.Range(0.028f, 0.048f);
        const float y = depth * kHalfHeight * n.Range(0.25f, 0.75f);
        // Three sizes beyond the view's side edge. The outermost puffs reach about 1.9 sizes from
        // the cloud's centre, so in a 9:16 view the jump from the end of the path back to its
        // start happens out of sight.
        const float reach = depth * kHalfWidth + size * 3.f;
        eng::GameObject* cloud = Group(*clouds, "Cloud", {reach, y, depth});
        // Next stays below 1, so this gives 3, 4 or 5 puffs.
        const int puffs = 3 + static_cast<int>(n.Next() * 3.f);
        for (int p = 0; p < puffs; ++p) {
            const float t =
                puffs > 1 ? static_cast<float>(p) / static_cast<float>(puffs - 1) : 0.5f;
            // The sine makes the cloud bulge: before the random factor, the end puffs have 0.55 of
            // the size and one in the middle the full size.
            const float r = size * (0.55f + 0.45f * std::sin(kPi * t)) * n.Range(0.85f, 1.1f);
            eng::GameObject* go =
                MeshChild(*cloud, "Puff", puff, material,
                          {(t - 0.5f) * size * 2.6f, r * 0.35f, n.Range(-2.f, 2.f)},
                          {n.Range(0.f, 40.f), n.Range(0.f, 360.f), 0.f});
            go->transform()->SetLocalScale({r, r * 0.72f, r});
        }
        // Every cloud crosses the whole sky, each at its own pace and place.
        Loop(*cloud, cloud->transform(), {reach, y, depth}, {-reach, y, depth},
             n.Range(70.f, 120.f), 0.f, n.Next());
    }
}

eng::GameObject* Flock(eng::GameObject& parent, const SkyDecorLook& decor,
                       const std::shared_ptr<eng::Mesh>& wing,
                       const std::shared_ptr<eng::Material>& material, ShapeNoise& n,
                       eng::Vec3 at) {
    eng::GameObject* flock = Group(parent, "Flock", at);
    for (int b = 0; b < decor.birds; ++b) {
        // Deals the birds out to both arms of a V: 0, -1, 1, -2, 2 and so on. The first bird has
        // the smallest x and the others trail to the right, as the flocks fly to the left.
        const float side = (b % 2 == 0 ? 1.f : -1.f) * static_cast<float>((b + 1) / 2);
        eng::GameObject* bird = Group(*flock, "Bird",
                                      {std::abs(side) * 0.9f + n.Range(-0.2f, 0.2f),
                                       side * 0.45f + n.Range(-0.15f, 0.15f), n.Range(-1.f, 1.f)});
        const float lift = n.Range(18.f, 34.f);
        // Opposite tilts raise the outer ends of both wings, so a bird reads as a shallow V.
        MeshChild(*bird, "Wing", wing, material, {-0.24f, 0.08f, 0.f}, {0.f, 0.f, -lift});
        MeshChild(*bird, "Wing", wing, material, {0.24f, 0.08f, 0.f}, {0.f, 0.f, lift});
    }
    return flock;
}

void BuildBirds(eng::GameObject& root, const SkyDecorLook& decor, const std::string& name,
                ShapeNoise& n) {
    if (decor.birds <= 0) return;
    // At depth 55 the view's left edge is 18 units from its centre, so a
    // flock that drifts past x = -20 of this group has left the picture.
    const float depth = 55.f;
    eng::GameObject* birds = Group(root, "Birds", {0.f, 0.f, depth});
    const auto wing = eng::MeshBuilder::Box({0.55f, 0.07f, 0.05f}, "Bird Wing");
    const auto material = UnlitColor(name + " Bird", decor.bird);
    const float top = depth * kHalfHeight;
    // One flock is already on its way when the level opens and leaves for good.
    eng::GameObject* leaving = Flock(*birds, decor, wing, material, n, {6.f, top * 0.42f, 0.f});
    leaving->AddComponent<AutoMoveAndDestroy>()->Init(2.4f);
    // Two more come back over and over, now and then.
    for (int i = 0; i < 2; ++i) {
        const float y = top * n.Range(0.3f, 0.6f);
        eng::GameObject* flock = Flock(*birds, decor, wing, material, n, {24.f, y, 0.f});
        // 24 lies 6 units outside the view's edge at 18, so the flock turns up and ends off
        // screen. A flock of ten trails about 5 units behind its leader and still clears the left
        // edge before the loop starts over.
        Loop(*flock, flock->transform(), {24.f, y, 0.f}, {-24.f, y + n.Range(-3.f, 3.f), 0.f},
             n.Range(16.f, 22.f), n.Range(8.f, 20.f), 0.f);
    }
}

void BuildDrift(eng::GameObject& root, const SkyDecorLook& decor, const std::string& name,
                ShapeNoise& n) {
    if (decor.drift == DriftKind::None || decor.driftCount <= 0) return;
    const float depth = 30.f;
    // One unit more than half the view at depth 30, about 18.3 high and 10.7 wide, so flakes enter
    // from outside the picture.
    const float h = depth * kHalfHeight + 1.f, w = depth * kHalfWidth + 1.f;
    eng::GameObject* drift = Group(root, "Drift", {0.f, 0.f, depth});
    const bool embers = decor.drift == DriftKind::Embers;
    auto mesh = eng::MeshBuilder::Box(eng::Vec3(embers ? 0.09f : 0.11f), "Flake");
    auto material = UnlitColor(name + " Drift", decor.driftColor);
    for (int i = 0; i < decor.driftCount; ++i) {
        const float x = n.Range(-w, w), z = n.Range(-8.f, 8.f);
        eng::Vec3 from, to;
        float duration = 0.f;
        switch (decor.drift) {
            case DriftKind::Snow:
                from = {x + 2.f, h, z};
                // Falls with a slant of 4 units to the left and ends at 40 percent of the half
                // height below the centre.
                to = {x - 2.f, -h * 0.4f, z};
                duration = n.Range(7.f, 12.f);
                break;
            case DriftKind::Embers:
                // Rises from below the centre to above the upper edge, with up to 3 units of
                // sideways drift.
                from = {x, -h * 0.3f, z};
                to = {x + n.Range(-3.f, 3.f), h, z};
                duration = n.Range(5.f, 9.f);
                break;
            case DriftKind::Dust:
            case DriftKind::None:
                from = {w + 1.f, n.Range(-h * 0.1f, h * 0.7f), z};
                to = {-w - 1.f, from.y + n.Range(-2.f, 2.f), z};
                duration = n.Range(3.f, 6.f);
                break;
        }
        eng::GameObject* flake = MeshChild(*drift, "Flake", mesh, material, from,
                                           {n.Range(0.f, 90.f), n.Range(0.f, 90.f), 0.f});
        // Random start phases spread the flakes along their paths, so they don't set off together
        // as one row.
        Loop(*flake, flake->transform(), from, to, duration, 0.f, n.Next());
    }
}

/// Light strips that drift over a sea layer: the sun glinting on the swell.
void BuildGlints(eng::GameObject& root, const SilhouetteLook& sea, float depth,
                 const std::string& name, ShapeNoise& n) {
    // The group lies on the sea's foot line, 2 units nearer than the layer, so the strips aren't
    // hidden by its surface.
    eng::GameObject* waves = Group(root, "Glints", {0.f, sea.base * depth, depth - 2.f});
    auto mesh = eng::MeshBuilder::Box({1.f, 0.22f, 0.1f}, "Glint");
    auto material = UnlitColor(name + " Glint", Mix(sea.color, sea.accent, 0.7f));
    // The longest strip is about 0.023 depths, 10.5 units at depth 460. Half of that is less than
    // the margin of 8, so strips start and end outside a 9:16 view.
    const float reach = depth * kHalfWidth + 8.f;
    for (int i = 0; i < 12; ++i) {
        // y is negative, so the length factor below grows downwards: from about 1.05 at -0.004
        // depths to 1.42 at -0.035.
        const float y = -depth * n.Range(0.004f, 0.035f);
        eng::GameObject* glint = MeshChild(*waves, "Glint", mesh, material, {reach, y, 0.f});
        // Nearer the shore (lower) the strips look longer.
        glint->transform()->SetLocalScale(
            {depth * n.Range(0.008f, 0.016f) * (1.f - y / depth * 12.f), 1.f + n.Range(0.f, 0.6f),
             1.f});
        Loop(*glint, glint->transform(), {reach, y, 0.f}, {-reach, y, 0.f}, n.Range(24.f, 40.f),
             0.f, n.Next());
    }
}

}  // namespace

void BuildBackground(eng::GameObject& root, const EnviroLook& look, const std::string& name,
                     uint32_t seed) {
    auto* backdrop = root.AddComponent<EnviroBackdrop>();
    backdrop->skyTop = look.skyTop;
    backdrop->skyBottom = look.skyBottom;
    backdrop->ambient = look.ambient;
    auto* manager = root.AddComponent<ParallaxManager>();
    // Clouds, glints, birds and drift all draw from this one sequence. Changing their order, or
    // the number of clouds, changes what the later ones look like.
    ShapeNoise noise{seed};
    BuildSun(root, look.decor, name);
    BuildClouds(root, look.decor, name, noise);

    const std::vector<float> depths = LayerDepths(look.layers.size());
    // One white material serves all the layers, since their colours are in the mesh vertices.
    auto material = UnlitColor(name + " Silhouettes", eng::Color::White());
    std::vector<eng::Handle<ParallaxElement>> elements;
    for (size_t i = 0; i < look.layers.size(); ++i) {
        const SilhouetteLook& layer = look.layers[i];
        const float depth = depths[i];
        // Each layer gets its own seed, so two layers of the same shape differ, and the crests
        // don't depend on how many numbers the clouds have used.
        eng::GameObject* go =
            MeshChild(root, "Layer " + std::to_string(i),
                      LayerMesh(layer, depth, seed + static_cast<uint32_t>(i) * 7919u), material,
                      {0.f, layer.base * depth, depth});
        auto* element = go->AddComponent<ParallaxElement>();
        element->SetSpeed(layer.speed);
        // The mesh repeats after exactly one period, so a shift by this width shows the same crest
        // again. Any other width would make the layer visibly jump.
        element->SetWrapWidth(LayerPeriod(depth));
        elements.emplace_back(element);
        if (layer.shape == SilhouetteShape::Sea) BuildGlints(root, layer, depth, name, noise);
    }
    // The elements are handed over in layer order, farthest first.
    manager->SetElements(std::move(elements));

    BuildBirds(root, look.decor, name, noise);
    BuildDrift(root, look.decor, name, noise);
}

}  // namespace game::internal
