/*
 * Draws the bodies of eight cars as simple meshes and registers them as templates that can be
 * spawned. BuildCarModel reads the wheel positions and tire size from a CarLayout, looks the name
 * up in a table and lets that car's builder draw a shell and parts round wheels at fixed places.
 * The result is then stretched along x to the real wheelbase. RegisterCarModel takes the finished
 * model and stores a function that adds its meshes, flag mount and CarBody to a root object.
 * Shapes are drawn side on: x runs to the nose, y up and z across the car.
 */
#include "content/internal/car_models.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "content/internal/look_parts.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "vehicle/car_body.h"
#include "vehicle/car_template.h"

namespace game::looks {

namespace {

using eng::Color;
using eng::Vec2;
using eng::Vec3;

// Colours shared by the three cars.
constexpr Color kDarkTrim = Color::FromHex(0x2F3136);
constexpr Color kGlass = Color::FromHex(0x8FC9E0);
constexpr Color kHeadLight = Color::FromHex(0xFFF1B5);
constexpr Color kTailLight = Color::FromHex(0xE0402C);
constexpr Color kChrome = Color::FromHex(0xC9CCD1);
constexpr Color kRubber = Color::FromHex(0x2B2B2E);

/// The chassis a model sits on, read from the car template's settings.
struct Frame {
    Vec2 front;                 ///< front wheel centre, chassis frame, m
    Vec2 back;                  ///< back wheel centre, m
    float wheelRadius = 0.47f;  ///< undeformed tread radius, m
};

// Reduces a car's layout to the three values the builders need. The y of each wheel is kept as it
// is, so the two axles may sit at different heights.
Frame FrameOf(const CarLayout& car) {
    Frame f;
    f.front = car.frontWheel.position;
    f.back = car.backWheel.position;
    // One radius serves both wheels, so the larger is taken: with 0.45 in front and 0.5 behind,
    // both arches are cut for 0.5 and neither tire touches the body.
    f.wheelRadius = std::max(car.frontWheel.tireOuterRadius, car.backWheel.tireOuterRadius);
    return f;
}

/// The body's underside at x: `base`, cut up by a wheel arch of radius
/// `arch` round each wheel.
float Underside(const Frame& f, float x, float base, float arch) {
    // Starting from the flat base and taking the maximum means an arch can only raise the
    // underside. Where the arch circle lies below the base, the base stays.
    float y = base;
    for (Vec2 wheel : {f.front, f.back}) {
        const float dx = x - wheel.x;
        // The test on dx also keeps the square root's argument above zero. With arch 0.5 and dx
        // 0.3 the arch stands 0.4 above the wheel centre; straight over the wheel it stands the
        // full 0.5.
        if (std::fabs(dx) < arch) y = std::max(y, wheel.y + std::sqrt(arch * arch - dx * dx));
    }
    return y;
}

/// A side silhouette: the underside (with its arches) from the last top
/// point's x to the first one's, then `top` from the nose back to the tail.
std::vector<Vec2> Silhouette(const Frame& f, float base, float arch, const std::vector<Vec2>& top) {
    // The first and last points of `top` set the ends of the underside, so `top` must not be empty
    // and must run from nose to tail. The underside then goes rear to front and `top` comes back,
    // which makes one closed counter-clockwise outline.
    const float rearX = top.back().x, frontX = top.front().x;
    std::vector<float> xs;
    // A body 2.34 m long, from -1.16 to 1.18, gets a sample about every 0.037 m, fine enough for
    // the arches to look round.
    constexpr int kSteps = 64;
    for (int i = 0; i <= kSteps; ++i)
        xs.push_back(eng::LerpUnclamped(rearX, frontX, static_cast<float>(i) / kSteps));
    // Where each arch leaves the flat underside, so the corners are exact.
    for (Vec2 wheel : {f.front, f.back}) {
        // Height of the flat underside over the wheel centre. With base -0.1, wheel y -0.4 and
        // arch 0.5 the rise is 0.3 and half is 0.4, so the arch meets the underside 0.4 m either
        // side of the wheel.
        const float rise = base - wheel.y;
        // The circle never crosses the base line here, so there are no corners to add, and the
        // square root below would get zero or a negative number.
        if (std::fabs(rise) >= arch) continue;
        const float half = std::sqrt(arch * arch - rise * rise);
        // Corners beyond the ends of the body are left out, or the underside would reach past the
        // nose or the tail.
        for (float x : {wheel.x - half, wheel.x + half})
            if (x > rearX && x < frontX) xs.push_back(x);
    }
    // The corners were appended after the even samples, so the points must be sorted before the
    // outline can run from rear to front.
    std::sort(xs.begin(), xs.end());
    std::vector<Vec2> outline;
    for (float x : xs) {
        const Vec2 p{x, Underside(f, x, base, arch)};
        // Drop a point that only continues a straight run (flat underside).
        if (outline.size() >= 2) {
            const Vec2 a = outline[outline.size() - 2], b = outline.back();
            // Twice the area of the triangle a, b, p; near zero means the three lie on one line
            // and b adds nothing. Samples along an arch bend enough to stay well above the limit.
            const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
            if (std::fabs(cross) < 1e-6f) outline.pop_back();
        }
        // A corner can fall on a sample. Skipping the near duplicate avoids an edge of almost no
        // length in the outline that gets extruded.
        if (outline.empty() || glm::length(p - outline.back()) > 1e-4f) outline.push_back(p);
    }
    // The points at both ends share their x with the underside, so a vertical edge closes the nose
    // and another the tail.
    outline.insert(outline.end(), top.begin(), top.end());
    return outline;
}

/// A band between radii `inner` and `outer` round `centre` from `fromDeg`
/// to `toDeg` (counter-clockwise): a fender flare over a wheel.
std::vector<Vec2> ArcBand(Vec2 centre, float inner, float outer, float fromDeg, float toDeg) {
    constexpr int kSteps = 12;
    std::vector<Vec2> outline;
    // The first pass walks the outer edge from `fromDeg` to `toDeg`, the second walks the inner
    // edge back, so the 26 points form one closed band. The order is counter-clockwise only while
    // `fromDeg` is less than `toDeg`.
    for (int pass = 0; pass < 2; ++pass) {
        const float radius = pass == 0 ? outer : inner;
        for (int i = 0; i <= kSteps; ++i) {
            const float t = static_cast<float>(pass == 0 ? i : kSteps - i) / kSteps;
            const float a = eng::LerpUnclamped(fromDeg, toDeg, t) * eng::kDeg2Rad;
            outline.push_back(centre + radius * Vec2(std::cos(a), std::sin(a)));
        }
    }
    return outline;
}

/// The angles (degrees, 0..180) of a flare over `wheel` that stay above the
/// underside `base` and between `rearX` and `frontX` on the outer radius.
std::pair<float, float> FlareRange(Vec2 wheel, float arch, float outer, float base, float rearX,
                                   float frontX) {
    // The angle at which the inner edge crosses the base height. A base 0.2 above the wheel centre
    // with arch 0.4 gives 30 degrees, so the flare runs from 30 to 150. The clamp keeps asin in
    // its domain when the circle misses the base.
    const float low = std::asin(eng::Clamp((base - wheel.y) / arch, -1.f, 1.f)) * eng::kRad2Deg;
    float from = low, to = 180.f - low;
    // Cuts the flare where its outer edge would pass the body's ends. For a wheel at 0.88, outer
    // radius 0.6 and frontX 1.2, the cosine is 0.533 and the flare starts at about 58 degrees. An
    // end out of reach clamps to 1, which is 0 degrees and cuts nothing.
    const float cosFront = eng::Clamp((frontX - wheel.x) / outer, -1.f, 1.f);
    const float cosRear = eng::Clamp((rearX - wheel.x) / outer, -1.f, 1.f);
    from = std::max(from, std::acos(cosFront) * eng::kRad2Deg);
    // The rear works the same way from the other side: wheel at -0.88, rearX -1.18 and outer 0.6
    // give a cosine of -0.5, so the flare stops at 120 degrees. Because acos returns 0 to 180, the
    // range stays there even when the base lies below the wheel centre.
    to = std::min(to, std::acos(cosRear) * eng::kRad2Deg);
    return {from, to};
}

// Position and euler stay zero for meshes already built in place, which is how most shapes here
// are made. Spheres and cylinders are made round the origin and need them.
ModelPart Part(std::string name, std::shared_ptr<eng::Mesh> mesh,
               std::shared_ptr<eng::Material> material, Vec3 position = Vec3(0.f),
               Vec3 euler = Vec3(0.f)) {
    return ModelPart{std::move(name), std::move(mesh), std::move(material), position, euler};
}

/// Head and tail lights: thin blocks a little wider than the body, so they
/// show on its side at the nose and the tail.
void AddLights(CarModel& model, Vec2 head, Vec2 tail, float depth) {
    // The mesh and material names start with the template name, so a builder must set it before it
    // calls this. The extra 0.02 of width leaves 0.01 showing on each side of the body.
    const std::string& n = model.templateName;
    model.parts.push_back(
        Part("HeadLight", BoxAt(eng::ToVec3(head), {0.06f, 0.06f, depth + 0.02f}, n + " HeadLight"),
             LitMaterial(n + " HeadLight", kHeadLight)));
    model.parts.push_back(
        Part("TailLight", BoxAt(eng::ToVec3(tail), {0.04f, 0.07f, depth + 0.02f}, n + " TailLight"),
             LitMaterial(n + " TailLight", kTailLight)));
}

/// The foot the flag pole stands on, and the anchor just above it.
void AddFlagMount(CarModel& model, Vec2 foot, const std::shared_ptr<eng::Material>& material) {
    // The post is centred 0.02 above the foot and is 0.05 tall, so its lower end sinks 0.005 into
    // whatever it stands on and leaves no gap.
    model.parts.push_back(Part("FlagMountPost",
                               BoxAt({foot.x, foot.y + 0.02f, 0.f}, {0.07f, 0.05f, 0.07f},
                                     model.templateName + " FlagMountPost"),
                               material));
    // A plain point and not a part, so Stretch has to move it separately; RegisterCarModel turns
    // it into the FlagMount child.
    model.flagMount = {foot.x, foot.y + 0.04f, 0.f};
}

// --- the buggy: light and low, an open roll cage over the driver --------------------

CarModel Buggy(const std::string& name, const Frame& f) {
    CarModel m;
    m.templateName = name;
    // A reference into the model being built, so the template name must be filled in first. The
    // other builders start in the same way.
    const std::string& n = m.templateName;
    constexpr float kDepth = 0.7f;
    // The arch is a little larger than the tire, and this margin is what keeps the body off it.
    // Each builder picks its own margin.
    const float arch = f.wheelRadius + 0.05f;
    const std::vector<Vec2> top{{1.24f, 0.12f}, {0.78f, 0.24f}, {0.32f, 0.27f}, {0.24f, 0.2f},
                                {-0.42f, 0.2f}, {-0.5f, 0.3f},  {-1.1f, 0.3f}};
    m.shell = Part("Shell", ExtrudeAt(Silhouette(f, -0.06f, arch, top), kDepth, 0.f, n + " Shell"),
                   LitMaterial(n + " Paint", Color::FromHex(0xF28C28)));

    auto dark = LitMaterial(n + " Trim", kDarkTrim);
    auto cageColour = LitMaterial(n + " Cage", Color::FromHex(0xFFC83D));
    // The roll cage: one arch of tube on each side and two cross tubes.
    const std::vector<Vec2> cage{{0.3f, 0.22f},   {0.06f, 0.64f},  {-0.48f, 0.64f}, {-0.62f, 0.28f},
                                 {-0.56f, 0.28f}, {-0.44f, 0.59f}, {0.03f, 0.59f},  {0.24f, 0.22f}};
    m.parts.push_back(
        Part("Cabin",
             Merge({ExtrudeAt(cage, 0.05f, -0.3f, ""), ExtrudeAt(cage, 0.05f, 0.3f, ""),
                    BoxAt({0.045f, 0.615f, 0.f}, {0.05f, 0.05f, 0.6f}, ""),
                    BoxAt({-0.46f, 0.615f, 0.f}, {0.05f, 0.05f, 0.6f}, "")},
                   n + " Cage"),
             cageColour));
    // The driver: seat back, helmet and visor.
    m.parts.push_back(
        Part("Seat", BoxAt({-0.36f, 0.31f, 0.f}, {0.07f, 0.24f, 0.42f}, n + " Seat"), dark));
    // The sphere's front is at x -0.04. The visor box below ends at -0.035, so it just shows in
    // front of the helmet.
    m.parts.push_back(Part("Helmet", eng::MeshBuilder::Sphere(0.12f, 10, 6, n + " Helmet"),
                           LitMaterial(n + " Helmet", Color::FromHex(0xF2F2F2)),
                           {-0.16f, 0.37f, 0.f}));
    m.parts.push_back(Part("Visor",
                           BoxAt({-0.07f, 0.38f, 0.f}, {0.07f, 0.06f, 0.17f}, n + " Visor"),
                           LitMaterial(n + " Visor", Color::FromHex(0x22313F))));
    // The engine behind the driver, with its exhaust pipe.
    auto metal = LitMaterial(n + " Engine", Color::FromHex(0x7A7F87));
    m.parts.push_back(
        Part("Engine", BoxAt({-0.83f, 0.37f, 0.f}, {0.42f, 0.14f, 0.5f}, n + " Engine"), metal));
    m.parts.push_back(Part("Exhaust", eng::MeshBuilder::Cylinder(0.035f, 0.32f, 8, n + " Exhaust"),
                           metal, {-1.12f, 0.38f, 0.18f}, {0.f, 90.f, 0.f}));
    m.parts.push_back(
        Part("BumperFront",
             BoxAt({1.25f, 0.08f, 0.f}, {0.08f, 0.1f, kDepth - 0.04f}, n + " BumperFront"), dark));
    m.parts.push_back(
        Part("BumperRear",
             BoxAt({-1.13f, 0.16f, 0.f}, {0.08f, 0.12f, kDepth - 0.04f}, n + " BumperRear"), dark));
    AddLights(m, {1.17f, 0.15f}, {-1.1f, 0.25f}, kDepth);
    AddFlagMount(m, {-0.95f, 0.44f}, dark);
    return m;
}

// --- the jeep: boxy, fender flares, roof rack and a spare wheel ----------------------

CarModel Jeep(const std::string& name, const Frame& f) {
    CarModel m;
    m.templateName = name;
    const std::string& n = m.templateName;
    // The cabin is narrower than the lower body, which leaves a shoulder of 0.04 on each side.
    constexpr float kDepth = 0.78f, kCabinDepth = 0.7f, kBase = -0.2f;
    const float arch = f.wheelRadius + 0.06f;
    const std::vector<Vec2> lower{{1.18f, 0.2f}, {1.1f, 0.28f}, {-1.16f, 0.28f}};
    // The cabin starts at y 0.27, just under the lower body's top at 0.28. The overlap hides the
    // seam between the two meshes.
    const std::vector<Vec2> cabin{
        {0.45f, 0.27f}, {0.26f, 0.76f}, {-1.08f, 0.76f}, {-1.14f, 0.7f}, {-1.14f, 0.27f}};
    m.shell = Part("Shell",
                   Merge({ExtrudeAt(Silhouette(f, kBase, arch, lower), kDepth, 0.f, ""),
                          ExtrudeAt(cabin, kCabinDepth, 0.f, "")},
                         n + " Shell"),
                   LitMaterial(n + " Paint", Color::FromHex(0xC9B27C)));

    auto olive = LitMaterial(n + " Flares", Color::FromHex(0x55703A));
    auto dark = LitMaterial(n + " Trim", kDarkTrim);
    // Two panes with a gap from x -0.3 to -0.22, where the cabin shows through as a pillar.
    const std::vector<Vec2> front{{0.38f, 0.36f}, {0.23f, 0.69f}, {-0.22f, 0.69f}, {-0.22f, 0.36f}};
    const std::vector<Vec2> rear{{-0.3f, 0.36f}, {-0.3f, 0.69f}, {-1.02f, 0.69f}, {-1.02f, 0.36f}};
    m.parts.push_back(Part("Glass",
                           Merge({ExtrudeAt(front, kCabinDepth + 0.02f, 0.f, ""),
                                  ExtrudeAt(rear, kCabinDepth + 0.02f, 0.f, "")},
                                 n + " Glass"),
                           LitMaterial(n + " Glass", kGlass)));
    // Flares over both wheels and the step between them.
    constexpr float kFlare = 0.07f;
    std::vector<std::shared_ptr<eng::Mesh>> flares;
    for (Vec2 wheel : {f.front, f.back}) {
        // The limits lie 0.02 beyond the ends of the lower outline, so the flares may stick out
        // only slightly past the body. The same arch radius is used as for the shell, so the
        // flare's inner edge follows the cut.
        const auto [from, to] = FlareRange(wheel, arch, arch + kFlare, kBase, -1.18f, 1.2f);
        flares.push_back(
            ExtrudeAt(ArcBand(wheel, arch, arch + kFlare, from, to), kDepth + 0.04f, 0.f, ""));
    }
    // The step fills the space between the arches. For a radius of 0.47 the arch is 0.53, so it
    // runs from -0.35 to 0.35.
    const float stepFrom = f.back.x + arch, stepTo = f.front.x - arch;
    flares.push_back(BoxAt({(stepFrom + stepTo) * 0.5f, kBase + 0.03f, 0.f},
                           {std::max(stepTo - stepFrom, 0.05f), 0.06f, kDepth + 0.04f}, ""));
    m.parts.push_back(Part("Flares", Merge(flares, n + " Flares"), olive));
    // The two cross bars reach down to y 0.755, just into the roof at 0.76, and carry the rack.
    m.parts.push_back(Part("RoofRack",
                           Merge({BoxAt({-0.4f, 0.79f, 0.f}, {1.2f, 0.04f, 0.62f}, ""),
                                  BoxAt({0.f, 0.77f, 0.f}, {0.04f, 0.03f, 0.62f}, ""),
                                  BoxAt({-0.8f, 0.77f, 0.f}, {0.04f, 0.03f, 0.62f}, "")},
                                 n + " RoofRack"),
                           dark));
    m.parts.push_back(
        Part("SpareWheel", eng::MeshBuilder::Cylinder(0.24f, 0.14f, 12, n + " SpareWheel"),
             LitMaterial(n + " SpareWheel", kRubber), {-1.23f, 0.46f, 0.f}, {0.f, 90.f, 0.f}));
    m.parts.push_back(
        Part("BumperFront",
             BoxAt({1.21f, 0.1f, 0.f}, {0.1f, 0.12f, kDepth + 0.08f}, n + " BumperFront"), dark));
    m.parts.push_back(
        Part("BumperRear",
             BoxAt({-1.2f, 0.11f, 0.f}, {0.1f, 0.12f, kDepth + 0.08f}, n + " BumperRear"), dark));
    AddLights(m, {1.16f, 0.17f}, {-1.15f, 0.2f}, kDepth);
    AddFlagMount(m, {-1.23f, 0.7f}, dark);
    return m;
}

// --- the monster: a tall body lifted over a frame, light bar, exhaust stacks ---------

CarModel Monster(const std::string& name, const Frame& f) {
    CarModel m;
    m.templateName = name;
    const std::string& n = m.templateName;
    constexpr float kDepth = 0.8f, kCabinDepth = 0.7f;
    // Lifted clear of the wheels: the arches only cut in if the wheels grow.
    const float base = f.front.y + f.wheelRadius + 0.1f;
    const float arch = f.wheelRadius + 0.03f;
    const std::vector<Vec2> lower{{1.24f, 0.36f}, {1.12f, 0.48f},  {0.5f, 0.5f},
                                  {-0.55f, 0.5f}, {-0.58f, 0.56f}, {-1.2f, 0.56f}};
    const std::vector<Vec2> cabin{{0.5f, 0.49f}, {0.3f, 0.88f}, {-0.44f, 0.88f}, {-0.5f, 0.49f}};
    m.shell = Part("Shell",
                   Merge({ExtrudeAt(Silhouette(f, base, arch, lower), kDepth, 0.f, ""),
                          ExtrudeAt(cabin, kCabinDepth, 0.f, "")},
                         n + " Shell"),
                   LitMaterial(n + " Paint", Color::FromHex(0x7BC043)));

    auto purple = LitMaterial(n + " Frame", Color::FromHex(0x7A3FA3));
    auto chrome = LitMaterial(n + " Chrome", kChrome);
    const std::vector<Vec2> glass{{0.42f, 0.56f}, {0.27f, 0.81f}, {-0.38f, 0.81f}, {-0.42f, 0.56f}};
    m.parts.push_back(Part("Glass", ExtrudeAt(glass, kCabinDepth + 0.02f, 0.f, n + " Glass"),
                           LitMaterial(n + " Glass", kGlass)));
    // The frame under the body: a rail behind the wheels (clear of the
    // widest tire) and a cross member between them on the camera side.
    const float frameTop = base + 0.02f, frameBottom = f.front.y + 0.36f;
    m.parts.push_back(
        Part("Frame",
             Merge({BoxAt({0.f, (frameTop + frameBottom) * 0.5f, 0.3f},
                          {2.1f, frameTop - frameBottom, 0.16f}, ""),
                    BoxAt({0.f, (frameTop + frameBottom) * 0.5f, -0.26f},
                          {std::max(f.front.x - f.back.x - 2.f * f.wheelRadius - 0.04f, 0.05f),
                           frameTop - frameBottom, 0.16f},
                          "")},
                   n + " Frame"),
             purple));
    // The box's lower face is at 0.915 - 0.035 = 0.88, exactly the cabin roof.
    m.parts.push_back(Part("LightBar",
                           BoxAt({-0.07f, 0.915f, 0.f}, {0.46f, 0.07f, 0.52f}, n + " LightBar"),
                           LitMaterial(n + " LightBar", Color::FromHex(0xFFD23F))));
    m.parts.push_back(Part("Stacks",
                           Merge({BoxAt({-0.56f, 0.74f, 0.3f}, {0.06f, 0.42f, 0.06f}, ""),
                                  BoxAt({-0.56f, 0.74f, -0.3f}, {0.06f, 0.42f, 0.06f}, "")},
                                 n + " Stacks"),
                           chrome));
    m.parts.push_back(Part(
        "BumperFront",
        BoxAt({1.27f, 0.26f, 0.f}, {0.08f, 0.12f, kDepth + 0.1f}, n + " BumperFront"), chrome));
    m.parts.push_back(Part(
        "BumperRear", BoxAt({-1.23f, 0.28f, 0.f}, {0.08f, 0.12f, kDepth + 0.1f}, n + " BumperRear"),
        chrome));
    AddLights(m, {1.2f, 0.4f}, {-1.19f, 0.46f}, kDepth);
    AddFlagMount(m, {-1.08f, 0.56f}, purple);
    return m;
}

// --- the truck: a heavy pickup, tall cab, long open bed, bull bar --------------------

CarModel Truck(const std::string& name, const Frame& f) {
    CarModel m;
    m.templateName = name;
    const std::string& n = m.templateName;
    constexpr float kDepth = 0.84f, kCabinDepth = 0.78f, kBase = -0.16f;
    const float arch = f.wheelRadius + 0.06f;
    const std::vector<Vec2> lower{{1.3f, 0.16f}, {1.22f, 0.36f}, {0.5f, 0.4f}, {-1.3f, 0.4f}};
    const std::vector<Vec2> cabin{{0.52f, 0.38f}, {0.34f, 0.9f}, {-0.3f, 0.9f}, {-0.34f, 0.38f}};
    m.shell = Part("Shell",
                   Merge({ExtrudeAt(Silhouette(f, kBase, arch, lower), kDepth, 0.f, ""),
                          ExtrudeAt(cabin, kCabinDepth, 0.f, "")},
                         n + " Shell"),
                   LitMaterial(n + " Paint", Color::FromHex(0x2F6FB3)));
    auto dark = LitMaterial(n + " Trim", kDarkTrim);
    auto chrome = LitMaterial(n + " Chrome", kChrome);
    const std::vector<Vec2> glass{{0.44f, 0.46f}, {0.3f, 0.84f}, {-0.24f, 0.84f}, {-0.26f, 0.46f}};
    m.parts.push_back(Part("Glass", ExtrudeAt(glass, kCabinDepth + 0.02f, 0.f, n + " Glass"),
                           LitMaterial(n + " Glass", kGlass)));
    // The bed's side walls and tail gate over the rear half.
    m.parts.push_back(Part("Bed",
                           Merge({BoxAt({-0.86f, 0.5f, 0.38f}, {0.9f, 0.2f, 0.06f}, ""),
                                  BoxAt({-0.86f, 0.5f, -0.38f}, {0.9f, 0.2f, 0.06f}, ""),
                                  BoxAt({-1.29f, 0.5f, 0.f}, {0.05f, 0.2f, 0.82f}, "")},
                                 n + " Bed"),
                           dark));
    // Runs from y 0.39 to 0.61: it sinks slightly into the bed floor and shows just above the side
    // walls.
    m.parts.push_back(Part("Cargo", BoxAt({-0.8f, 0.5f, 0.f}, {0.5f, 0.22f, 0.5f}, n + " Cargo"),
                           LitMaterial(n + " Cargo", Color::FromHex(0xB5834A))));
    m.parts.push_back(Part("BullBar",
                           Merge({BoxAt({1.34f, 0.22f, 0.f}, {0.06f, 0.36f, kDepth + 0.06f}, ""),
                                  BoxAt({1.36f, 0.36f, 0.f}, {0.08f, 0.05f, kDepth + 0.06f}, "")},
                                 n + " BullBar"),
                           chrome));
    m.parts.push_back(Part(
        "BumperRear", BoxAt({-1.3f, 0.12f, 0.f}, {0.08f, 0.12f, kDepth + 0.06f}, n + " BumperRear"),
        chrome));
    m.parts.push_back(Part("Beacon",
                           BoxAt({0.02f, 0.94f, 0.f}, {0.22f, 0.07f, 0.3f}, n + " Beacon"),
                           LitMaterial(n + " Beacon", Color::FromHex(0xFF9F1C))));
    AddLights(m, {1.26f, 0.3f}, {-1.27f, 0.34f}, kDepth);
    AddFlagMount(m, {-1.2f, 0.6f}, dark);
    return m;
}

// --- the rally car: a low hatch stretched long, roof scoop, big wing, light pod ------

CarModel Rally(const std::string& name, const Frame& f) {
    CarModel m;
    m.templateName = name;
    const std::string& n = m.templateName;
    constexpr float kDepth = 0.74f, kCabinDepth = 0.66f, kBase = -0.1f;
    const float arch = f.wheelRadius + 0.04f;
    // The last point lies further back than the one before, which slopes the tail. Silhouette
    // takes the end of the list as the rear, so that point must stay the rearmost.
    const std::vector<Vec2> lower{
        {1.28f, 0.06f}, {1.18f, 0.2f}, {0.5f, 0.26f}, {-1.24f, 0.28f}, {-1.28f, 0.12f}};
    const std::vector<Vec2> cabin{{0.5f, 0.25f}, {0.1f, 0.62f}, {-0.7f, 0.62f}, {-1.1f, 0.27f}};
    m.shell = Part("Shell",
                   Merge({ExtrudeAt(Silhouette(f, kBase, arch, lower), kDepth, 0.f, ""),
                          ExtrudeAt(cabin, kCabinDepth, 0.f, "")},
                         n + " Shell"),
                   LitMaterial(n + " Paint", Color::FromHex(0xF5F5F0)));
    auto dark = LitMaterial(n + " Trim", kDarkTrim);
    auto stripe = LitMaterial(n + " Stripe", Color::FromHex(0x1C5FD6));
    const std::vector<Vec2> glass{{0.4f, 0.3f}, {0.08f, 0.57f}, {-0.64f, 0.57f}, {-0.98f, 0.3f}};
    m.parts.push_back(Part("Glass", ExtrudeAt(glass, kCabinDepth + 0.02f, 0.f, n + " Glass"),
                           LitMaterial(n + " Glass", kGlass)));
    // One box through the whole body, 0.02 wider than it, so only a thin band shows along each
    // side.
    m.parts.push_back(Part(
        "Stripe", BoxAt({0.f, 0.16f, 0.f}, {2.5f, 0.06f, kDepth + 0.02f}, n + " Stripe"), stripe));
    m.parts.push_back(Part("Wing",
                           Merge({BoxAt({-1.16f, 0.62f, 0.f}, {0.3f, 0.04f, 0.76f}, ""),
                                  BoxAt({-1.14f, 0.46f, 0.26f}, {0.04f, 0.3f, 0.04f}, ""),
                                  BoxAt({-1.14f, 0.46f, -0.26f}, {0.04f, 0.3f, 0.04f}, "")},
                                 n + " Wing"),
                           stripe));
    m.parts.push_back(
        Part("Scoop", BoxAt({-0.3f, 0.66f, 0.f}, {0.3f, 0.06f, 0.2f}, n + " Scoop"), dark));
    m.parts.push_back(Part("LightPod",
                           BoxAt({0.98f, 0.3f, 0.f}, {0.06f, 0.1f, 0.56f}, n + " LightPod"),
                           LitMaterial(n + " LightPod", kHeadLight)));
    m.parts.push_back(
        Part("BumperFront",
             BoxAt({1.29f, 0.02f, 0.f}, {0.06f, 0.08f, kDepth - 0.04f}, n + " BumperFront"), dark));
    AddLights(m, {1.24f, 0.14f}, {-1.26f, 0.22f}, kDepth);
    AddFlagMount(m, {-0.9f, 0.62f}, dark);
    return m;
}

// --- the racer: a long, flat sports car with a wedge nose and side pods -------------

CarModel Racer(const std::string& name, const Frame& f) {
    CarModel m;
    m.templateName = name;
    const std::string& n = m.templateName;
    constexpr float kDepth = 0.8f, kCabinDepth = 0.58f, kBase = -0.12f;
    const float arch = f.wheelRadius + 0.03f;
    const std::vector<Vec2> lower{
        {1.3f, 0.06f}, {0.9f, 0.2f}, {0.4f, 0.24f}, {-1.2f, 0.27f}, {-1.28f, 0.08f}};
    const std::vector<Vec2> cabin{{0.32f, 0.19f}, {-0.08f, 0.46f}, {-0.6f, 0.46f}, {-0.9f, 0.23f}};
    m.shell = Part("Shell",
                   Merge({ExtrudeAt(Silhouette(f, kBase, arch, lower), kDepth, 0.f, ""),
                          ExtrudeAt(cabin, kCabinDepth, 0.f, "")},
                         n + " Shell"),
                   LitMaterial(n + " Paint", Color::FromHex(0xD7263D)));
    auto dark = LitMaterial(n + " Trim", kDarkTrim);
    // The lower edge of the glass, at 0.23, lies below the deck, which is at about 0.243 where the
    // glass begins. The wider lower body hides that strip, so the pane seems to grow out of the
    // deck.
    const std::vector<Vec2> glass{{0.22f, 0.23f}, {-0.1f, 0.42f}, {-0.56f, 0.42f}, {-0.8f, 0.23f}};
    m.parts.push_back(Part("Glass", ExtrudeAt(glass, kCabinDepth + 0.02f, 0.f, n + " Glass"),
                           LitMaterial(n + " Glass", Color::FromHex(0x30343C))));
    // The pods reach from z 0.39 to 0.45 on each side, which puts 0.01 inside the body and 0.05
    // outside.
    m.parts.push_back(Part("SidePods",
                           Merge({BoxAt({-0.2f, 0.08f, 0.42f}, {1.1f, 0.12f, 0.06f}, ""),
                                  BoxAt({-0.2f, 0.08f, -0.42f}, {1.1f, 0.12f, 0.06f}, "")},
                                 n + " SidePods"),
                           dark));
    m.parts.push_back(Part("Spoiler",
                           Merge({BoxAt({-1.16f, 0.36f, 0.f}, {0.26f, 0.04f, 0.78f}, ""),
                                  BoxAt({-1.12f, 0.3f, 0.f}, {0.04f, 0.1f, 0.3f}, "")},
                                 n + " Spoiler"),
                           dark));
    m.parts.push_back(Part("Splitter",
                           BoxAt({1.3f, 0.f, 0.f}, {0.08f, 0.03f, kDepth + 0.04f}, n + " Splitter"),
                           dark));
    AddLights(m, {1.18f, 0.08f}, {-1.27f, 0.18f}, kDepth);
    AddFlagMount(m, {-1.0f, 0.38f}, dark);
    return m;
}

// --- the desert racer: low and long, open wheel wells, cage over the rear deck -------

CarModel Desert(const std::string& name, const Frame& f) {
    CarModel m;
    m.templateName = name;
    const std::string& n = m.templateName;
    constexpr float kDepth = 0.76f, kCabinDepth = 0.66f, kBase = -0.1f;
    // Wide wells round the long-travel wheels.
    const float arch = f.wheelRadius + 0.08f;
    const std::vector<Vec2> lower{{1.28f, 0.1f},  {1.18f, 0.22f}, {0.7f, 0.3f},   {0.3f, 0.32f},
                                  {-0.6f, 0.32f}, {-1.2f, 0.3f},  {-1.26f, 0.12f}};
    const std::vector<Vec2> cabin{{0.42f, 0.3f}, {0.18f, 0.66f}, {-0.5f, 0.66f}, {-0.62f, 0.3f}};
    m.shell = Part("Shell",
                   Merge({ExtrudeAt(Silhouette(f, kBase, arch, lower), kDepth, 0.f, ""),
                          ExtrudeAt(cabin, kCabinDepth, 0.f, "")},
                         n + " Shell"),
                   LitMaterial(n + " Paint", Color::FromHex(0xE3A33B)));
    auto dark = LitMaterial(n + " Trim", kDarkTrim);
    const std::vector<Vec2> glass{{0.34f, 0.36f}, {0.16f, 0.61f}, {-0.44f, 0.61f}, {-0.54f, 0.36f}};
    m.parts.push_back(Part("Glass", ExtrudeAt(glass, kCabinDepth + 0.02f, 0.f, n + " Glass"),
                           LitMaterial(n + " Glass", Color::FromHex(0x3A4A5A))));
    // Composite flares over the wells.
    constexpr float kFlare = 0.06f;
    std::vector<std::shared_ptr<eng::Mesh>> flares;
    for (Vec2 wheel : {f.front, f.back}) {
        // The limits are the body's own ends, so the flares stop level with nose and tail. For a
        // radius of 0.47 the outer edge is 0.61 and the cuts fall at about 49 and 128.5 degrees,
        // unless the underside cuts in sooner.
        const auto [from, to] = FlareRange(wheel, arch, arch + kFlare, kBase, -1.26f, 1.28f);
        flares.push_back(
            ExtrudeAt(ArcBand(wheel, arch, arch + kFlare, from, to), kDepth + 0.04f, 0.f, ""));
    }
    m.parts.push_back(Part("Flares", Merge(flares, n + " Flares"),
                           LitMaterial(n + " Flares", Color::FromHex(0x3A3F47))));
    m.parts.push_back(Part("Stripe",
                           BoxAt({-0.2f, 0.26f, 0.f}, {1.9f, 0.05f, kDepth + 0.02f}, n + " Stripe"),
                           LitMaterial(n + " Stripe", Color::FromHex(0xC8421E))));
    // The cage from the roof down to the tail, one tube on each side and a cross bar.
    const std::vector<Vec2> tube{{-0.44f, 0.66f}, {-0.5f, 0.66f}, {-1.2f, 0.32f}, {-1.12f, 0.32f}};
    m.parts.push_back(
        Part("Cage",
             Merge({ExtrudeAt(tube, 0.05f, -0.3f, ""), ExtrudeAt(tube, 0.05f, 0.3f, ""),
                    BoxAt({-1.16f, 0.34f, 0.f}, {0.06f, 0.05f, 0.62f}, "")},
                   n + " Cage"),
             dark));
    // The spare lying on the rear deck, the light bar on the roof.
    m.parts.push_back(
        Part("SpareWheel", eng::MeshBuilder::Cylinder(0.2f, 0.1f, 12, n + " SpareWheel"),
             LitMaterial(n + " SpareWheel", kRubber), {-0.92f, 0.38f, 0.f}, {90.f, 0.f, 0.f}));
    m.parts.push_back(Part("LightBar",
                           BoxAt({-0.12f, 0.7f, 0.f}, {0.5f, 0.07f, 0.56f}, n + " LightBar"),
                           LitMaterial(n + " LightBar", kHeadLight)));
    m.parts.push_back(
        Part("SkidPlate",
             BoxAt({1.25f, 0.06f, 0.f}, {0.1f, 0.06f, kDepth - 0.06f}, n + " SkidPlate"), dark));
    AddLights(m, {1.22f, 0.16f}, {-1.23f, 0.22f}, kDepth);
    AddFlagMount(m, {-1.2f, 0.34f}, dark);
    return m;
}

// --- the classic pickup: round fenders, tall cab, chrome grille and a wooden bed ----

CarModel Classic(const std::string& name, const Frame& f) {
    CarModel m;
    m.templateName = name;
    const std::string& n = m.templateName;
    constexpr float kDepth = 0.8f, kCabinDepth = 0.7f, kBase = -0.12f;
    const float arch = f.wheelRadius + 0.07f;
    const std::vector<Vec2> lower{{1.2f, 0.1f},   {1.18f, 0.34f},  {1.02f, 0.44f}, {0.2f, 0.46f},
                                  {0.16f, 0.36f}, {-1.22f, 0.36f}, {-1.24f, 0.12f}};
    const std::vector<Vec2> cabin{{0.22f, 0.34f}, {0.14f, 0.9f}, {-0.46f, 0.9f}, {-0.5f, 0.34f}};
    m.shell = Part("Shell",
                   Merge({ExtrudeAt(Silhouette(f, kBase, arch, lower), kDepth, 0.f, ""),
                          ExtrudeAt(cabin, kCabinDepth, 0.f, "")},
                         n + " Shell"),
                   LitMaterial(n + " Paint", Color::FromHex(0x3FA39A)));
    auto dark = LitMaterial(n + " Trim", kDarkTrim);
    auto chrome = LitMaterial(n + " Chrome", kChrome);
    // Overhangs the top of the cabin by 0.03 at the front and back and 0.01 at each side. Its
    // lower face is at 0.895, just inside the cabin, so no gap shows.
    m.parts.push_back(Part("Roof", BoxAt({-0.16f, 0.92f, 0.f}, {0.66f, 0.05f, 0.72f}, n + " Roof"),
                           LitMaterial(n + " Roof", Color::FromHex(0xF3E9D2))));
    const std::vector<Vec2> glass{{0.12f, 0.5f}, {0.08f, 0.82f}, {-0.38f, 0.82f}, {-0.4f, 0.5f}};
    m.parts.push_back(Part("Glass", ExtrudeAt(glass, kCabinDepth + 0.02f, 0.f, n + " Glass"),
                           LitMaterial(n + " Glass", kGlass)));
    // Round fenders standing out of the body, and the running board between them.
    constexpr float kFender = 0.12f;
    std::vector<std::shared_ptr<eng::Mesh>> fenders;
    for (Vec2 wheel : {f.front, f.back}) {
        // Found in the same way as the jeep's flares, but the band is wider at 0.12 and stands
        // 0.05 out of each side.
        const auto [from, to] = FlareRange(wheel, arch, arch + kFender, kBase, -1.24f, 1.22f);
        fenders.push_back(
            ExtrudeAt(ArcBand(wheel, arch, arch + kFender, from, to), kDepth + 0.1f, 0.f, ""));
    }
    // At a radius of 0.47 the arch is 0.54 and the board runs from -0.34 to 0.34. It takes the
    // fenders' width so that the three pieces join into one line.
    const float boardFrom = f.back.x + arch, boardTo = f.front.x - arch;
    fenders.push_back(BoxAt({(boardFrom + boardTo) * 0.5f, kBase + 0.03f, 0.f},
                            {std::max(boardTo - boardFrom, 0.05f), 0.06f, kDepth + 0.1f}, ""));
    m.parts.push_back(Part("Fenders", Merge(fenders, n + " Fenders"),
                           LitMaterial(n + " Fenders", Color::FromHex(0x23645E))));
    m.parts.push_back(
        Part("Grille", BoxAt({1.2f, 0.27f, 0.f}, {0.05f, 0.28f, 0.44f}, n + " Grille"), chrome));
    auto lamp = LitMaterial(n + " Lamps", kHeadLight);
    // Both lamps share one material, but each gets its own mesh. That matters later, since
    // StretchPart changes a mesh in place.
    for (float z : {0.3f, -0.3f})
        m.parts.push_back(Part(z > 0.f ? "LampLeft" : "LampRight",
                               eng::MeshBuilder::Sphere(0.075f, 10, 6, n + " Lamp"), lamp,
                               {1.08f, 0.47f, z}));
    // The bed: wooden sides and a tail gate.
    auto wood = LitMaterial(n + " Wood", Color::FromHex(0x9C6B3C));
    m.parts.push_back(Part("Bed",
                           Merge({BoxAt({-0.86f, 0.45f, 0.37f}, {0.72f, 0.16f, 0.05f}, ""),
                                  BoxAt({-0.86f, 0.45f, -0.37f}, {0.72f, 0.16f, 0.05f}, ""),
                                  BoxAt({-1.22f, 0.45f, 0.f}, {0.04f, 0.16f, 0.78f}, "")},
                                 n + " Bed"),
                           wood));
    m.parts.push_back(Part(
        "BumperFront",
        BoxAt({1.24f, 0.08f, 0.f}, {0.06f, 0.08f, kDepth + 0.12f}, n + " BumperFront"), chrome));
    m.parts.push_back(Part(
        "BumperRear", BoxAt({-1.26f, 0.1f, 0.f}, {0.06f, 0.08f, kDepth + 0.12f}, n + " BumperRear"),
        chrome));
    AddLights(m, {1.17f, 0.2f}, {-1.23f, 0.26f}, kDepth);
    // The foot's height is the top of the tail gate, 0.45 + 0.08 = 0.53.
    AddFlagMount(m, {-1.2f, 0.53f}, dark);
    return m;
}

/// The half wheelbase the models are drawn for, m.
constexpr float kNominalHalfBase = 0.88f;

/// Bakes a part's place into its mesh and stretches it along x round `middle`.
void StretchPart(ModelPart& part, float middle, float stretch) {
    // A part without a mesh has nothing to stretch and keeps its position and rotation.
    if (!part.mesh) return;
    const eng::Quat rotation = eng::EulerToQuat(part.euler);
    // Works on a copy of the vertices and then writes them back to the same mesh. A mesh shared by
    // two parts would be stretched twice, so each part needs its own.
    std::vector<Vec3> vertices = part.mesh->vertices();
    for (Vec3& v : vertices) {
        // Rotation and offset come first because the stretch must act along the car, not along the
        // part's own axis. With middle 0.1 and stretch 1.25, a point at x 0.88 ends at 0.1 + 1.1 =
        // 1.2.
        v = rotation * v + part.position;
        v.x = middle + v.x * stretch;
    }
    part.mesh->SetVertices(std::move(vertices));
    // Stretching one axis tilts sloped surfaces, so the old normals no longer fit, and the old
    // bounds no longer enclose the moved vertices.
    part.mesh->RecalculateNormals();
    part.mesh->RecalculateBounds();
    // The placement is now inside the vertices; left in place it would be applied a second time
    // when the part is added to a car.
    part.position = Vec3(0.f);
    part.euler = Vec3(0.f);
}

// Moves the shell, the parts and the flag mount by the same rule, so they stay lined up. Run it
// once per model, after the builder has finished.
void Stretch(CarModel& model, float middle, float stretch) {
    // A chassis that already has the nominal wheelbase and centre is left alone, so its parts keep
    // their separate position and rotation. Code that uses a model must therefore handle both
    // forms.
    if (std::fabs(stretch - 1.f) < 1e-4f && std::fabs(middle) < 1e-4f) return;
    StretchPart(model.shell, middle, stretch);
    for (ModelPart& part : model.parts) StretchPart(part, middle, stretch);
    model.flagMount.x = middle + model.flagMount.x * stretch;
}

// Ties a template name to the function that draws it. To add a car, write its builder and add a
// row; CarModelNames and BuildCarModel both read this table.
struct Builder {
    const char* name;
    CarModel (*build)(const std::string& name, const Frame&);
};
constexpr Builder kBuilders[] = {
    {"Car_Buggy", Buggy}, {"Car_Jeep", Jeep},   {"Car_Monster", Monster}, {"Car_Truck", Truck},
    {"Car_Rally", Rally}, {"Car_Racer", Racer}, {"Car_Desert", Desert},   {"Car_Classic", Classic}};

}  // namespace

// Returns the names in table order, and these are the names that BuildCarModel accepts.
std::vector<std::string> CarModelNames() {
    std::vector<std::string> names;
    for (const Builder& b : kBuilders) names.emplace_back(b.name);
    return names;
}

CarModel BuildCarModel(const std::string& name, const CarLayout& chassis) {
    // Each model is drawn round wheels kNominalHalfBase either side of the
    // middle and then stretched along the car to its own wheelbase; heights
    // and the wheel size are the chassis's own.
    const Frame own = FrameOf(chassis);
    // For wheels at 1.2 and -1.0 the middle is 0.1 and half the wheelbase is 1.1, so the stretch
    // is 1.1 / 0.88 = 1.25. The drawn wheels at 0.88 and -0.88 then land exactly on 1.2 and -1.0.
    const float middle = (own.front.x + own.back.x) * 0.5f;
    // The lower limit keeps the factor positive. Wheels at the same x would flatten the model to a
    // sheet, and a front wheel behind the back one would mirror it.
    const float stretch = std::max((own.front.x - own.back.x) * 0.5f / kNominalHalfBase, 0.1f);
    Frame drawn = own;
    drawn.front.x = kNominalHalfBase;
    drawn.back.x = -kNominalHalfBase;
    // A shortened model keeps its arches clear of the tires.
    drawn.wheelRadius = own.wheelRadius / std::min(stretch, 1.f);
    for (const Builder& b : kBuilders)
        if (name == b.name) {
            CarModel model = b.build(name, drawn);
            Stretch(model, middle, stretch);
            return model;
        }
    ENG_ASSERT(false, "BuildCarModel: ask for one of CarModelNames()");
    // Reached for an unknown name if the assertion lets the program go on: the caller gets an
    // empty model with no template name and no parts.
    return {};
}

void RegisterCarModel(const CarModel& model) {
    // The model is captured by value because the function outlives this call and the caller's
    // model may be gone by the time it runs. The copy still points to the same meshes and
    // materials, which the cars made from it share.
    eng::TemplateLibrary::Register(model.templateName, [model](eng::GameObject& root) {
        // The shell is the first renderer under the root: opponents tint the
        // first one they find.
        eng::MeshRenderer* shell =
            AddMeshChild(root, model.shell.name, model.shell.mesh, model.shell.material,
                         model.shell.position, model.shell.euler);
        // Parts are added after the shell and in list order; putting this loop first would break
        // the rule that the shell's renderer is found first.
        for (const ModelPart& part : model.parts)
            AddMeshChild(root, part.name, part.mesh, part.material, part.position, part.euler);
        // An empty child that marks where the flag goes. As a child of the root it moves with the
        // car, and its position is given in the root's frame.
        eng::GameObject* mount = eng::GameObject::Create("FlagMount", root.transform());
        mount->transform()->SetLocalPosition(model.flagMount);
        // Hands the body the two things made above, the shell's renderer and the flag's transform,
        // so both must exist before this point.
        auto* body = root.AddComponent<CarBody>();
        body->SetRenderer(shell);
        body->flagTransform = mount->transform();
    });
}

}  // namespace game::looks
