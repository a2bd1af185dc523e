#include "vehicle/vehicle_content.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "engine/render/trail_renderer.h"
#include "vehicle/car_body.h"
#include "vehicle/car_template.h"
#include "vehicle/flag.h"
#include "vehicle/trail.h"

namespace game {

namespace {

// Placement shared with the car template: the wheels' centres and the
// clearance of the wheel arches around the wheel models.
constexpr float kWheelX = 0.88f;
constexpr float kWheelY = -0.38f;
constexpr float kArchRadius = 0.53f;
constexpr float kHalfLength = 1.15f;
constexpr float kBodyBottom = -0.2f;
// The body sits behind the wheels (the camera looks from −z), so the
// wheels' outer faces stay in front of it.
constexpr float kBodyFront = -0.1f;
constexpr float kBodyDepth = 0.8f;

std::shared_ptr<eng::Material> Lit(const std::string& name, eng::Color color) {
    auto material = std::make_shared<eng::Material>(eng::Shader::Lit(), name);
    material->SetColor(color);
    return material;
}

eng::MeshRenderer* AddMesh(eng::GameObject& parent, const std::string& name,
                           std::shared_ptr<eng::Mesh> mesh, std::shared_ptr<eng::Material> material,
                           eng::Vec3 localPosition) {
    eng::GameObject* go = eng::GameObject::Create(name, parent.transform());
    go->transform()->SetLocalPosition(localPosition);
    go->AddComponent<eng::MeshFilter>()->SetSharedMesh(std::move(mesh));
    auto* renderer = go->AddComponent<eng::MeshRenderer>();
    renderer->SetSharedMaterial(std::move(material));
    return renderer;
}

/// Bottom of the body at x: the lower edge, cut up by the wheel arches.
float BodyBottom(float x) {
    float y = kBodyBottom;
    for (float wheelX : {-kWheelX, kWheelX}) {
        const float dx = x - wheelX;
        if (std::fabs(dx) < kArchRadius)
            y = std::max(y, kWheelY + std::sqrt(kArchRadius * kArchRadius - dx * dx));
    }
    return y;
}

/// The side silhouette of the lower body, counter-clockwise.
std::vector<eng::Vec2> BodyOutline(float top) {
    std::vector<eng::Vec2> outline;
    constexpr int kSteps = 46;
    for (int i = 0; i <= kSteps; ++i) {
        const float x = -kHalfLength + 2.f * kHalfLength * static_cast<float>(i) / kSteps;
        outline.emplace_back(x, BodyBottom(x));
    }
    outline.emplace_back(kHalfLength, top - 0.1f);  // the nose slopes into the hood
    outline.emplace_back(0.5f, top);
    outline.emplace_back(-kHalfLength, top);
    return outline;
}

/// The outline moved towards its centre by `inset` along the centre rays.
std::vector<eng::Vec2> Shrink(const std::vector<eng::Vec2>& outline, float inset) {
    eng::Vec2 centre(0.f);
    for (eng::Vec2 p : outline) centre += p;
    centre /= static_cast<float>(outline.size());
    std::vector<eng::Vec2> out;
    for (eng::Vec2 p : outline) {
        const eng::Vec2 d = p - centre;
        const float len = glm::length(d);
        out.push_back(len > inset ? centre + d * ((len - inset) / len) : centre);
    }
    return out;
}

std::shared_ptr<eng::Texture> FlagTexture(const FlagModelSpec& spec) {
    constexpr int kW = 16, kH = 10;
    std::vector<uint8_t> rgba(static_cast<size_t>(kW * kH * 4));
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Checker: 2 × 2 squares; stripes: three bands, the middle one light.
            const bool first = spec.pattern == FlagModelSpec::Pattern::Checker
                                   ? ((x / 2 + y / 2) % 2 == 0)
                                   : (y < 3 || y >= 7);
            const eng::Color c = first ? spec.first : spec.second;
            uint8_t* px = &rgba[static_cast<size_t>((y * kW + x) * 4)];
            px[0] = static_cast<uint8_t>(c.r * 255.f);
            px[1] = static_cast<uint8_t>(c.g * 255.f);
            px[2] = static_cast<uint8_t>(c.b * 255.f);
            px[3] = 255;
        }
    auto texture = eng::Texture::Create(kW, kH, rgba.data());
    texture->filterMode = eng::FilterMode::Point;
    return texture;
}

}  // namespace

// --- car models ---------------------------------------------------------------------------

eng::TemplateRef BuildCarModelTemplate(const CarModelSpec& spec) {
    const float bodyZ = kBodyFront + kBodyDepth * 0.5f;
    auto shellMesh = eng::MeshBuilder::Extrude(BodyOutline(spec.bodyTop), kBodyDepth,
                                               spec.templateName + " Shell");
    auto cabinMesh =
        eng::MeshBuilder::Extrude(spec.cabin, kBodyDepth * 0.85f, spec.templateName + " Cabin");
    auto glassMesh = eng::MeshBuilder::Extrude(Shrink(spec.cabin, 0.09f), kBodyDepth * 0.9f,
                                               spec.templateName + " Glass");
    auto bumperMesh = eng::MeshBuilder::Box({0.16f, spec.bumperSize, kBodyDepth * 0.95f},
                                            spec.templateName + " Bumper");
    auto lightMesh = eng::MeshBuilder::Box({0.05f, 0.07f, 0.16f}, spec.templateName + " Light");
    auto paint = Lit(spec.templateName + " Paint", spec.paint);
    auto trim = Lit(spec.templateName + " Trim", spec.trim);
    auto glass = Lit(spec.templateName + " Glass", eng::Color::FromHex(0x9FD3E6));
    auto light = Lit(spec.templateName + " Light", eng::Color::FromHex(0xFFE9A8));

    return eng::TemplateLibrary::Register(spec.templateName, [=](eng::GameObject& root) {
        eng::MeshRenderer* shell = AddMesh(root, "Shell", shellMesh, paint, {0.f, 0.f, bodyZ});
        AddMesh(root, "Cabin", cabinMesh, trim, {0.f, 0.f, bodyZ + 0.02f});
        AddMesh(root, "Glass", glassMesh, glass, {0.f, 0.f, bodyZ + 0.02f});
        const float bumperY = BodyBottom(kHalfLength) + spec.bumperSize * 0.5f;
        AddMesh(root, "FrontBumper", bumperMesh, trim, {kHalfLength + 0.02f, bumperY, bodyZ});
        AddMesh(root, "RearBumper", bumperMesh, trim, {-kHalfLength - 0.02f, bumperY, bodyZ});
        AddMesh(root, "Light", lightMesh, light,
                {kHalfLength + 0.01f, spec.bodyTop - 0.08f, kBodyFront + 0.1f});

        eng::GameObject* mount = eng::GameObject::Create("FlagMount", root.transform());
        const eng::Vec2 roofBack = spec.cabin.back();
        mount->transform()->SetLocalPosition({roofBack.x + 0.05f, roofBack.y, bodyZ + 0.2f});

        auto* body = root.AddComponent<CarBody>();
        body->SetRenderer(shell);
        body->flagTransform = mount->transform();
    });
}

std::vector<CarModelSpec> CatalogueCarModels() {
    CarModelSpec buggy;  // low, light, a short cabin
    buggy.templateName = "Car_Buggy";

    CarModelSpec jeep;  // boxy, upright windscreen
    jeep.templateName = "Car_Jeep";
    jeep.paint = eng::Color::FromHex(0x5B8E3E);
    jeep.cabin = {{-0.8f, 0.2f}, {0.4f, 0.2f}, {0.3f, 0.68f}, {-0.78f, 0.68f}};
    jeep.bodyTop = 0.26f;
    jeep.bumperSize = 0.16f;

    CarModelSpec monster;  // heavy bumpers, a sloped cab
    monster.templateName = "Car_Monster";
    monster.paint = eng::Color::FromHex(0x7A3FB0);
    monster.trim = eng::Color::FromHex(0x1B1B1F);
    monster.cabin = {{-0.7f, 0.22f}, {0.5f, 0.22f}, {0.15f, 0.68f}, {-0.6f, 0.68f}};
    monster.bumperSize = 0.2f;
    return {buggy, jeep, monster};
}

// --- flags and trails ---------------------------------------------------------------------

eng::TemplateRef BuildFlagModelTemplate(const FlagModelSpec& spec) {
    constexpr float kPole = 0.6f, kClothW = 0.42f, kClothH = 0.28f;
    auto poleMesh = eng::MeshBuilder::Cylinder(0.015f, kPole, 6, spec.templateName + " Pole");
    auto clothMesh = eng::MeshBuilder::Grid(kClothW, kClothH, 10, 4, spec.templateName + " Cloth");
    auto poleMaterial = Lit(spec.templateName + " Pole", eng::Color::FromHex(0xB8BCC2));
    auto clothMaterial =
        std::make_shared<eng::Material>(eng::Shader::Flag(), spec.templateName + " Cloth");
    clothMaterial->SetMainTexture(FlagTexture(spec));

    return eng::TemplateLibrary::Register(spec.templateName, [=](eng::GameObject& root) {
        eng::MeshRenderer* pole =
            AddMesh(root, "Pole", poleMesh, poleMaterial, {0.f, kPole * 0.5f, 0.f});
        pole->transform()->SetLocalEulerAngles(
            {90.f, 0.f, 0.f});  // the cylinder's axis is z: stand it up
        // The cloth flies backwards from the top of the pole (u = 0 at the pole).
        eng::MeshRenderer* cloth = AddMesh(root, "Cloth", clothMesh, clothMaterial,
                                           {-kClothW * 0.5f, kPole - kClothH * 0.5f, 0.f});
        cloth->transform()->SetLocalEulerAngles({0.f, 180.f, 0.f});
        root.AddComponent<Flag>()->SetRenderers(cloth, pole);
    });
}

std::vector<FlagModelSpec> CatalogueFlagModels() {
    FlagModelSpec crestline;
    FlagModelSpec checker;
    checker.templateName = "Flag_Checker";
    checker.pattern = FlagModelSpec::Pattern::Checker;
    checker.first = eng::Color::FromHex(0x1D1D1F);
    checker.second = eng::Color::FromHex(0xF2F2F2);
    return {crestline, checker};
}

eng::TemplateRef BuildWheelTrailTemplate(const std::string& templateName) {
    auto material = std::make_shared<eng::Material>(eng::Shader::Transparent(), templateName);
    return eng::TemplateLibrary::Register(templateName, [material](eng::GameObject& root) {
        auto* renderer = root.AddComponent<eng::TrailRenderer>();
        renderer->SetSharedMaterial(material);
        renderer->time = 1.2f;
        renderer->startWidth = 0.14f;
        renderer->endWidth = 0.04f;
        renderer->startColor = eng::Color(0.22f, 0.16f, 0.1f, 0.55f);
        renderer->endColor = eng::Color(0.22f, 0.16f, 0.1f, 0.f);
        renderer->minVertexDistance = 0.15f;
        renderer->emitting = false;
        root.AddComponent<Trail>()->trailRenderer = renderer;
    });
}

// --- skins and the whole set --------------------------------------------------------------

std::shared_ptr<eng::Material> BodySkinMaterial(const std::string& name) {
    static const std::map<std::string, eng::Color> kColors = {
        {"Body_Red", eng::Color::FromHex(0xD7263D)},
        {"Body_Blue", eng::Color::FromHex(0x1B98E0)},
    };
    static std::map<std::string, std::shared_ptr<eng::Material>> made;
    auto it = made.find(name);
    if (it != made.end()) return it->second;
    auto color = kColors.find(name);
    if (color == kColors.end()) return nullptr;
    return made[name] = Lit(name, color->second);
}

void RegisterVehicleContent() {
    BuildCarTemplate(PlayerCarSpec());
    for (const WheelModelSpec& wheel : CatalogueWheelModels()) BuildWheelModelTemplate(wheel);
    for (const CarModelSpec& model : CatalogueCarModels()) BuildCarModelTemplate(model);
    for (const FlagModelSpec& flag : CatalogueFlagModels()) BuildFlagModelTemplate(flag);
    BuildWheelTrailTemplate();
    CarBody::SetMaterialResolver(BodySkinMaterial);
}

}  // namespace game
