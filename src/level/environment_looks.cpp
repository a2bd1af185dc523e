/*
 * Turns a JSON description of each environment's colours, trees and backdrop into materials and
 * templates that the engine finds by name. ReadEnvironmentLooks validates the data into EnviroLook
 * values, then RegisterEnvironmentLooks keeps a copy and registers builders under the names the
 * assets use. The tree and backdrop meshes are made only when those builders run, so the builders
 * carry their own copies of the look. FindEnvironmentLook answers from the kept copy and finds
 * nothing before registration. EnviroBackdrop applies the sky and ambient colours when it wakes.
 */
#include "level/environment_looks.h"

#include <cmath>

#include "content/json_reader.h"
#include "engine/core/game_object.h"
#include "engine/core/template.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/material_library.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/render_settings.h"
#include "level/internal/backdrop_models.h"
#include "level/internal/mesh_objects.h"
#include "terrain/enviro_spawner.h"

namespace game {
namespace {

using content::ContentError;
using content::JsonDocument;
using content::JsonObject;
using content::JsonValue;

// The array holds only words, so a word's position is what ties it to a TreeKind value. Keep the
// order in step with the enum; the same goes for the two arrays below.
constexpr std::array<std::string_view, 6> kTreeKindNames = {"round", "pine",  "palm",
                                                            "dead",  "spire", "rock"};
constexpr std::array<std::string_view, 12> kShapeNames = {
    "hills", "mountains", "dunes",  "mesas",  "spires", "pines",
    "trees", "sea",       "cliffs", "stacks", "crags",  "volcano"};
constexpr std::array<std::string_view, 4> kDriftNames = {"none", "snow", "embers", "dust"};

eng::Color ReadColor(const JsonValue& v) {
    eng::Color c;
    // The string test comes first, so the value is taken as text only when it is text. Wrong type
    // and bad hex digits both end in the same message.
    if (!v.raw().is_string() || !internal::ParseHexColor(v.raw().get<std::string>(), c))
        v.Fail("a colour \"#RRGGBB\"");
    return c;
}

std::vector<eng::Color> ReadColors(const JsonValue& v, size_t minSize) {
    std::vector<eng::Color> out;
    for (const JsonValue& c : v.Array(minSize)) out.push_back(ReadColor(c));
    return out;
}

// Both bounds are allowed values. The range test is written as a negated "inside" check so that
// NaN, which fails every comparison, is rejected too.
float ReadShare(const JsonValue& v, float lo, float hi, const char* expected) {
    const float f = v.Float();
    if (!(f >= lo && f <= hi)) v.Fail(expected);
    return f;
}

EnviroLook ReadLook(JsonObject o) {
    EnviroLook look;
    const JsonValue terrain = o["terrain"];
    // Five is a minimum, not an exact count: RegisterEnvironmentLooks gives each terrain material
    // the colour at its own index and reuses the last one when the colours run out.
    look.terrain = ReadColors(terrain, 5);
    const JsonValue sky = o["sky"];
    // The minimum of two makes the indexing below valid; further sky colours are accepted but not
    // used.
    const std::vector<eng::Color> skyColors = ReadColors(sky, 2);
    look.skyTop = skyColors[0];
    look.skyBottom = skyColors[1];
    look.ambient = ReadColor(o["ambient"]);
    // At least one tree is required because registration picks a look with a modulo by the number
    // of trees.
    for (const JsonValue& t : o["trees"].Array(1)) {
        JsonObject tree = t.Object();
        TreeLook tl;
        tl.kind = tree["kind"].Enum<TreeKind>(kTreeKindNames);
        tl.trunk = ReadColor(tree["trunk"]);
        tl.leaves = ReadColor(tree["leaves"]);
        const JsonValue height = tree["height"];
        tl.height = height.Float();
        // Unlike ReadShare, the limits themselves are refused: a height of exactly 0.5 or 40
        // fails.
        if (!(tl.height > 0.5f && tl.height < 40.f))
            height.Fail("a tree height between 0.5 and 40 units");
        tree.Finish();
        look.trees.push_back(tl);
    }
    JsonObject background = o["background"].Object();
    for (const JsonValue& l : background["layers"].Array(2)) {
        JsonObject layer = l.Object();
        SilhouetteLook sl;
        sl.shape = layer["shape"].Enum<SilhouetteShape>(kShapeNames);
        sl.color = ReadColor(layer["color"]);
        sl.haze = ReadColor(layer["haze"]);
        // Without an accent the layer keeps the default set by SilhouetteLook.
        if (auto accent = layer.Optional("accent")) sl.accent = ReadColor(*accent);
        sl.speed = ReadShare(layer["speed"], 0.f, 1.f, "a parallax factor between 0 and 1");
        sl.height = ReadShare(layer["height"], 0.f, 0.5f, "a crest height between 0 and 0.5");
        sl.base = ReadShare(layer["base"], -0.3f, 0.3f, "a foot line between -0.3 and 0.3");
        layer.Finish();
        look.layers.push_back(sl);
    }
    // Array(2) checks only the lower limit, so the upper one is tested here, after all layers have
    // been parsed. An error inside a fourth layer is therefore met before this one.
    if (look.layers.size() > 3) background["layers"].Fail("two or three layers");
    SkyDecorLook& decor = look.decor;
    // Sun, clouds, birds and drift may each be left out, and decor then keeps its defaults for
    // that part. Once a block is present, its members are read as required ones.
    if (auto sun = background.Optional("sun")) {
        JsonObject s = sun->Object();
        decor.sun = ReadColor(s["color"]);
        decor.sunHalo = ReadColor(s["halo"]);
        decor.sunSize = ReadShare(s["size"], 0.01f, 0.3f, "a sun radius between 0.01 and 0.3");
        decor.sunAt = s["at"].Vec2();
        s.Finish();
    }
    if (auto clouds = background.Optional("clouds")) {
        JsonObject c = clouds->Object();
        decor.cloud = ReadColor(c["color"]);
        decor.clouds = c["count"].Int32In(0, 12);
        c.Finish();
    }
    if (auto birds = background.Optional("birds")) {
        JsonObject b = birds->Object();
        decor.bird = ReadColor(b["color"]);
        decor.birds = b["count"].Int32In(0, 9);
        b.Finish();
    }
    if (auto drift = background.Optional("drift")) {
        JsonObject d = drift->Object();
        decor.drift = d["kind"].Enum<DriftKind>(kDriftNames);
        decor.driftColor = ReadColor(d["color"]);
        decor.driftCount = d["count"].Int32In(0, 80);
        d.Finish();
    }
    background.Finish();
    look.water = ReadColor(o["water"]);
    look.rock = ReadColor(o["rock"]);
    o.Finish();
    return look;
}

// --- models -----------------------------------------------------------------------------------

void BuildTree(eng::GameObject& root, const TreeLook& look, const std::string& name) {
    using eng::MeshBuilder;
    // Most sizes and offsets are fractions of the height, so a model keeps its proportions when
    // the height changes; trunk thicknesses are mostly fixed. With h = 4 the round tree's trunk is
    // 2 high and centred at 1, which puts its foot at 0.
    const float h = look.height;
    auto trunk = internal::FlatColor(name + " Trunk", look.trunk);
    auto leaves = internal::FlatColor(name + " Leaves", look.leaves);
    switch (look.kind) {
        case TreeKind::Round:
            internal::MeshChild(root, "Trunk", MeshBuilder::Box({0.35f, h * 0.5f, 0.35f}), trunk,
                                {0.f, h * 0.25f, 0.f});
            internal::MeshChild(root, "Crown", MeshBuilder::Sphere(h * 0.3f, 7, 5), leaves,
                                {0.f, h * 0.62f, 0.f});
            break;
        case TreeKind::Pine:
            internal::MeshChild(root, "Trunk", MeshBuilder::Box({0.3f, h * 0.3f, 0.3f}), trunk,
                                {0.f, h * 0.15f, 0.f});
            // Three cones shrink as they rise. With h = 10 the radii are 3, 2.3 and 1.6 at heights
            // 2.2, 4.4 and 6.6; each cone is 4.2 high, more than the 2.2 step, so they overlap
            // without gaps.
            for (int i = 0; i < 3; ++i) {
                const float radius = h * (0.3f - 0.07f * static_cast<float>(i));
                internal::MeshChild(root, "Needles", MeshBuilder::Cone(radius, h * 0.42f, 7),
                                    leaves,
                                    {0.f, h * (0.22f + 0.22f * static_cast<float>(i)), 0.f});
            }
            break;
        case TreeKind::Palm: {
            internal::MeshChild(root, "Trunk", MeshBuilder::Box({0.3f, h, 0.3f}), trunk,
                                {0.15f, h * 0.5f, 0.f}, {0.f, 0.f, -6.f});
            // Five fronds at 72 degree steps (0 to 288) complete the circle. Their shared x offset
            // follows the trunk, which leans by 6 degrees.
            for (int i = 0; i < 5; ++i) {
                const float yaw = 72.f * static_cast<float>(i);
                internal::MeshChild(root, "Frond", MeshBuilder::Box({h * 0.5f, 0.08f, 0.5f}),
                                    leaves, {0.25f, h * 0.98f, 0.f}, {0.f, yaw, -22.f});
            }
            break;
        }
        case TreeKind::Dead:
            internal::MeshChild(root, "Trunk", MeshBuilder::Box({0.3f, h, 0.3f}), trunk,
                                {0.f, h * 0.5f, 0.f});
            internal::MeshChild(root, "Branch", MeshBuilder::Box({0.18f, h * 0.4f, 0.18f}), trunk,
                                {0.35f, h * 0.7f, 0.f}, {0.f, 0.f, -40.f});
            internal::MeshChild(root, "Branch", MeshBuilder::Box({0.15f, h * 0.3f, 0.15f}), trunk,
                                {-0.3f, h * 0.55f, 0.f}, {0.f, 0.f, 45.f});
            // A dead tree has no foliage, so the leaves colour goes to this small block at the
            // top.
            internal::MeshChild(root, "Ember", MeshBuilder::Box({0.2f, 0.2f, 0.2f}), leaves,
                                {0.f, h, 0.f});
            break;
        case TreeKind::Spire:
            internal::MeshChild(root, "Spire", MeshBuilder::Cone(h * 0.18f, h, 6), trunk,
                                {0.f, 0.f, 0.f});
            internal::MeshChild(root, "Spire", MeshBuilder::Cone(h * 0.12f, h * 0.55f, 5), leaves,
                                {h * 0.2f, 0.f, 0.3f});
            break;
        case TreeKind::Rock: {
            // A wet boulder with a smaller one leaning on it and moss on top.
            auto stone = MeshBuilder::Sphere(0.5f, 7, 4, "Boulder");
            // One sphere of radius 0.5 serves all three parts, so each local scale is the part's
            // size in units. With h = 2 the big boulder is 1.7 high, centred at 0.76, and tops out
            // near 1.6. The moss, 0.28 high and centred at 1.48, ends at about the same height and
            // shows as a cap.
            eng::GameObject* big = internal::MeshChild(root, "Boulder", stone, trunk,
                                                       {0.f, h * 0.38f, 0.f}, {8.f, 25.f, 6.f});
            big->transform()->SetLocalScale({h * 1.05f, h * 0.85f, h * 0.8f});
            eng::GameObject* small =
                internal::MeshChild(root, "Boulder", stone, trunk,
                                    {h * 0.55f, h * 0.2f, -h * 0.15f}, {-12.f, 70.f, -9.f});
            small->transform()->SetLocalScale({h * 0.55f, h * 0.45f, h * 0.5f});
            eng::GameObject* moss = internal::MeshChild(
                root, "Moss", stone, leaves, {-h * 0.05f, h * 0.74f, 0.f}, {0.f, 40.f, 4.f});
            moss->transform()->SetLocalScale({h * 0.6f, h * 0.14f, h * 0.5f});
            break;
        }
    }
}

}  // namespace

// Stops at the first content error. The looks may then be partly filled, so callers must test ok
// before using them. Other exception types pass through to the caller.
LooksLoadResult ReadEnvironmentLooks(const std::filesystem::path& file) {
    LooksLoadResult result;
    try {
        const JsonDocument doc = JsonDocument::Load(file, file.lexically_normal().string());
        JsonObject o = doc.root().Object();
        // The index in kEnviroTypeNames becomes the enum value, so that array must follow the
        // order of EnviroType. Every listed name is read, which gives each type a look on success.
        for (size_t i = 0; i < kEnviroTypeNames.size(); ++i)
            result.looks.looks[static_cast<EnviroType>(i)] =
                ReadLook(o[kEnviroTypeNames[i]].Object());
        o.Finish();
    } catch (const ContentError& error) {
        result.error = error.what();
        return result;
    }
    result.ok = true;
    return result;
}

namespace {
// A function-local static is created on first use, so a lookup made before registration sees an
// empty set instead of an unconstructed one.
EnvironmentLooks& Registered() {
    static EnvironmentLooks registered;
    return registered;
}
}  // namespace

// The pointer leads into the registered copy. Do not keep it across another
// RegisterEnvironmentLooks call, which overwrites that copy.
const EnviroLook* FindEnvironmentLook(EnviroType type) {
    const auto found = Registered().looks.find(type);
    return found == Registered().looks.end() ? nullptr : &found->second;
}

// The position in listEnviroRealist is taken as the EnviroType, and an environment without a look
// is skipped. Materials are registered on every call, but tree and backdrop templates only when
// their name is still free, so a second call with new looks recolours the former and leaves
// existing templates as they were.
void RegisterEnvironmentLooks(const EnvironmentLooks& looks, const GameAssets& assets) {
    Registered() = looks;
    for (size_t e = 0; e < assets.listEnviroRealist.size(); ++e) {
        const Enviro& enviro = assets.listEnviroRealist[e];
        auto found = looks.looks.find(static_cast<EnviroType>(e));
        if (found == looks.looks.end()) continue;
        const EnviroLook& look = found->second;
        for (size_t k = 0; k < enviro.listMaterials.size(); ++k) {
            const std::string& name = enviro.listMaterials[k].name;
            // With five colours and seven materials, materials 5 and 6 both take colour 4. The
            // list must not be empty, since size() - 1 would wrap around; ReadLook ensures that
            // for looks it has read.
            eng::MaterialLibrary::Register(
                name, internal::FlatColor(name, look.terrain[std::min(k, look.terrain.size() - 1)]));
        }
        if (!enviro.waterMaterial.empty())
            eng::MaterialLibrary::Register(enviro.waterMaterial.name,
                                           internal::FlatColor(enviro.waterMaterial.name, look.water));
        for (const MaterialName* rock : {&enviro.rockMaterial, &enviro.physicRockMaterial})
            if (!rock->empty())
                eng::MaterialLibrary::Register(rock->name, internal::FlatColor(rock->name, look.rock));
        for (size_t t = 0; t < enviro.listTrees.size(); ++t) {
            const std::string& name = enviro.listTrees[t].name();
            // When environments share a tree name, the first one to register it decides its look.
            if (name.empty() || eng::TemplateLibrary::Has(name)) continue;
            // Looks repeat in turn when there are more tree templates than looks: with three
            // looks, template 4 uses look 1.
            const TreeLook tree = look.trees[t % look.trees.size()];
            eng::TemplateLibrary::Register(
                name, [tree, name](eng::GameObject& root) { BuildTree(root, tree, name); });
        }
        const std::string& background = enviro.backgroundGO.name();
        if (!background.empty() && !eng::TemplateLibrary::Has(background)) {
            // The seed depends only on the environment's position, so it is the same on every run.
            // Adding 1 keeps the first environment's seed from being zero, and the unsigned
            // product simply wraps on overflow.
            const uint32_t seed = 0x9E3779B9u * static_cast<uint32_t>(e + 1);
            eng::TemplateLibrary::Register(
                background, [look, background, seed](eng::GameObject& root) {
                    // The captures are copies because the builder runs after this loop's
                    // references have gone.
                    internal::BuildBackground(root, look, background, seed);
                });
        }
    }
}

// The colours must be set before the component wakes, as they are read just once here. Without a
// camera among the parents the sky is left alone, but the ambient light is still set; that setting
// is global, so the last backdrop to wake decides it.
void EnviroBackdrop::Awake() {
    if (eng::Camera* camera = GetComponentInParent<eng::Camera>(true)) {
        camera->clearFlags = eng::CameraClearFlags::Gradient;
        camera->skyTopColor = skyTop;
        camera->skyBottomColor = skyBottom;
    }
    eng::RenderSettings::SetAmbientLight(ambient);
}

}  // namespace game
