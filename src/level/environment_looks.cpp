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
#include "level/internal/mesh_objects.h"
#include "terrain/enviro_spawner.h"

namespace game {
namespace {

using content::ContentError;
using content::JsonDocument;
using content::JsonObject;
using content::JsonValue;

constexpr std::array<std::string_view, 6> kTreeKindNames = {"round", "pine",  "palm",
                                                            "dead",  "spire", "rock"};


eng::Color ReadColor(const JsonValue& v) {
    eng::Color c;
    if (!v.raw().is_string() || !internal::ParseHexColor(v.raw().get<std::string>(), c))
        v.Fail("a colour \"#RRGGBB\"");
    return c;
}

std::vector<eng::Color> ReadColors(const JsonValue& v, size_t minSize) {
    std::vector<eng::Color> out;
    for (const JsonValue& c : v.Array(minSize)) out.push_back(ReadColor(c));
    return out;
}

EnviroLook ReadLook(JsonObject o) {
    EnviroLook look;
    const JsonValue terrain = o["terrain"];
    look.terrain = ReadColors(terrain, 5);
    const JsonValue sky = o["sky"];
    const std::vector<eng::Color> skyColors = ReadColors(sky, 2);
    look.skyTop = skyColors[0];
    look.skyBottom = skyColors[1];
    look.ambient = ReadColor(o["ambient"]);
    for (const JsonValue& t : o["trees"].Array(1)) {
        JsonObject tree = t.Object();
        TreeLook tl;
        tl.kind = tree["kind"].Enum<TreeKind>(kTreeKindNames);
        tl.trunk = ReadColor(tree["trunk"]);
        tl.leaves = ReadColor(tree["leaves"]);
        const JsonValue height = tree["height"];
        tl.height = height.Float();
        if (!(tl.height > 0.5f && tl.height < 40.f))
            height.Fail("a tree height between 0.5 and 40 units");
        tree.Finish();
        look.trees.push_back(tl);
    }
    look.hills = ReadColors(o["hills"], 1);
    look.water = ReadColor(o["water"]);
    look.rock = ReadColor(o["rock"]);
    o.Finish();
    return look;
}

// --- models -----------------------------------------------------------------------------------

/// Deterministic pseudo-random numbers for decoration shapes (they must not
/// consume the game's random source, which drives level generation).
struct ShapeNoise {
    uint32_t state;
    float Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
};

void BuildTree(eng::GameObject& root, const TreeLook& look, const std::string& name) {
    using eng::MeshBuilder;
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
            internal::MeshChild(root, "Ember", MeshBuilder::Box({0.2f, 0.2f, 0.2f}), leaves,
                                {0.f, h, 0.f});
            break;
        case TreeKind::Spire:
            internal::MeshChild(root, "Spire", MeshBuilder::Cone(h * 0.18f, h, 6), trunk,
                                {0.f, 0.f, 0.f});
            internal::MeshChild(root, "Spire", MeshBuilder::Cone(h * 0.12f, h * 0.55f, 5), leaves,
                                {h * 0.2f, 0.f, 0.3f});
            break;
        case TreeKind::Rock:
            internal::MeshChild(root, "Stack", MeshBuilder::Box({h * 0.5f, h, h * 0.45f}), trunk,
                                {0.f, h * 0.5f, 0.f}, {0.f, 20.f, 3.f});
            internal::MeshChild(root, "Moss", MeshBuilder::Box({h * 0.52f, 0.25f, h * 0.47f}),
                                leaves, {0.f, h, 0.f}, {0.f, 20.f, 3.f});
            break;
    }
}

/// A wide silhouette of rolling hills in the camera's view plane.
std::shared_ptr<eng::Mesh> HillOutline(ShapeNoise& noise, float width, float base, float minTop,
                                       float maxTop) {
    std::vector<eng::Vec2> outline{{-width * 0.5f, base}, {width * 0.5f, base}};
    const int peaks = 14;
    const float phase = noise.Next() * 6.28f;
    for (int i = peaks; i >= 0; --i) {
        const float u = static_cast<float>(i) / static_cast<float>(peaks);
        const float wave = 0.5f + 0.5f * std::sin(u * 11.f + phase) * std::cos(u * 4.f);
        const float top = minTop + (maxTop - minTop) * (0.6f * wave + 0.4f * noise.Next());
        outline.push_back({-width * 0.5f + width * u, top});
    }
    return eng::MeshBuilder::Extrude(outline, 1.f, "Hills");
}

void BuildBackground(eng::GameObject& root, const EnviroLook& look, const std::string& name,
                     uint32_t seed) {
    auto* backdrop = root.AddComponent<EnviroBackdrop>();
    backdrop->skyTop = look.skyTop;
    backdrop->skyBottom = look.skyBottom;
    backdrop->ambient = look.ambient;
    ShapeNoise noise{seed};
    const size_t layers = look.hills.size();
    for (size_t i = 0; i < layers; ++i) {
        // Far layers first: farther, wider and higher; nearer ones lower.
        const float far = static_cast<float>(layers - i);
        const float depth = 180.f + 90.f * far;
        auto mesh = HillOutline(noise, depth * 2.4f, -depth * 0.4f, -depth * 0.03f, depth * 0.1f);
        internal::MeshChild(
            root, "Hills", mesh,
            internal::UnlitColor(name + " Hills " + std::to_string(i), look.hills[i]),
            {0.f, 0.f, depth});
    }
}

}  // namespace

LooksLoadResult ReadEnvironmentLooks(const std::filesystem::path& file) {
    LooksLoadResult result;
    try {
        const JsonDocument doc = JsonDocument::Load(file, file.lexically_normal().string());
        JsonObject o = doc.root().Object();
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

void RegisterEnvironmentLooks(const EnvironmentLooks& looks, const GameAssets& assets) {
    for (size_t e = 0; e < assets.listEnviroRealist.size(); ++e) {
        const Enviro& enviro = assets.listEnviroRealist[e];
        auto found = looks.looks.find(static_cast<EnviroType>(e));
        if (found == looks.looks.end()) continue;
        const EnviroLook& look = found->second;
        for (size_t k = 0; k < enviro.listMaterials.size(); ++k) {
            const std::string& name = enviro.listMaterials[k].name;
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
            if (name.empty() || eng::TemplateLibrary::Has(name)) continue;
            const TreeLook tree = look.trees[t % look.trees.size()];
            eng::TemplateLibrary::Register(
                name, [tree, name](eng::GameObject& root) { BuildTree(root, tree, name); });
        }
        const std::string& background = enviro.backgroundGO.name();
        if (!background.empty() && !eng::TemplateLibrary::Has(background)) {
            const uint32_t seed = 0x9E3779B9u * static_cast<uint32_t>(e + 1);
            eng::TemplateLibrary::Register(background,
                                           [look, background, seed](eng::GameObject& root) {
                                               BuildBackground(root, look, background, seed);
                                           });
        }
    }
}

void EnviroBackdrop::Awake() {
    if (eng::Camera* camera = GetComponentInParent<eng::Camera>(true)) {
        camera->clearFlags = eng::CameraClearFlags::Gradient;
        camera->skyTopColor = skyTop;
        camera->skyBottomColor = skyBottom;
    }
    eng::RenderSettings::SetAmbientLight(ambient);
}

}  // namespace game
