/*
 * Fills the engine's template and material libraries with everything a car can wear: models,
 * wheels, flags, the tire track, particle trails and body paints. RegisterVehicleLooks gathers
 * names from the catalogue and look tables, and builds a template only where TemplateLibrary has
 * none under that name. The tire track and the particle trails are stored as functions that dress
 * a GameObject handed to them later. The paints and the trail looks live in function-local tables,
 * built on first use and shared by every later call, so pointers into them stay good. Car chassis
 * are looked up while registering, so authored content has to be loaded first.
 */
#include "content/vehicle_looks.h"

#include <map>
#include <utility>

#include "app/authored_content.h"
#include "content/internal/car_models.h"
#include "content/internal/flag_models.h"
#include "content/internal/look_parts.h"
#include "engine/core/game_object.h"
#include "engine/core/template.h"
#include "engine/render/gradient.h"
#include "engine/render/material.h"
#include "engine/render/material_library.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"
#include "vehicle/car_body.h"
#include "vehicle/car_template.h"
#include "vehicle/trail.h"

namespace game {

namespace {

using eng::Color;

constexpr const char* kWheelTrail = "WheelTrail";

/// The body paints by material name.
const std::map<std::string, std::shared_ptr<eng::Material>, std::less<>>& Paints() {
    // The table is built once, on the first call. BodyPaint and the material library therefore
    // hand out the same material objects, and a change to one shows on everything painted with it.
    static const auto paints = [] {
        std::map<std::string, std::shared_ptr<eng::Material>, std::less<>> table;
        const std::pair<const char*, Color> colours[] = {
            {"Body_Red", Color::FromHex(0xD7263D)},      {"Body_Blue", Color::FromHex(0x1F6FD1)},
            {"Body_Yellow", Color::FromHex(0xFFC22E)},   {"Body_Lime", Color::FromHex(0x8BD434)},
            {"Body_Orange", Color::FromHex(0xFF7A1A)},   {"Body_Violet", Color::FromHex(0x7B4BD6)},
            {"Body_Pink", Color::FromHex(0xFF6FB1)},     {"Body_Pearl", Color::FromHex(0xF1EEE6)},
            {"Body_Midnight", Color::FromHex(0x262A36)}, {"Body_Teal", Color::FromHex(0x14A8A0)},
            {"Body_Silver", Color::FromHex(0xAEB7C4)},   {"Body_Forest", Color::FromHex(0x2F7D3A)},
            {"Body_Mint", Color::FromHex(0x7FE8C8)},     {"Body_Gold", Color::FromHex(0xE0A526)},
            {"Body_Camo", Color::FromHex(0x5B6B3A)},     {"Body_Royal", Color::FromHex(0x5A2D82)},
        };
        for (const auto& [name, colour] : colours)
            table.emplace(name, looks::LitMaterial(name, colour));
        return table;
    }();
    return paints;
}

/// The tire track: a dark ribbon that fades within a second, laid only
/// while the car controller says the back wheel grips.
void RegisterWheelTrail() {
    // Made once outside the function below and captured by it, so all tracks share one material,
    // which lives as long as the registered template does.
    auto material = std::make_shared<eng::Material>(eng::Shader::Transparent(), kWheelTrail);
    eng::TemplateLibrary::Register(kWheelTrail, [material](eng::GameObject& root) {
        auto* renderer = root.AddComponent<eng::TrailRenderer>();
        renderer->SetSharedMaterial(material);
        renderer->time = 0.8f;
        renderer->startWidth = 0.16f;
        renderer->endWidth = 0.04f;
        renderer->minVertexDistance = 0.12f;
        // A new track starts switched off; otherwise it would draw a ribbon from the moment it is
        // created.
        renderer->emitting = false;
        auto* trail = root.AddComponent<Trail>();
        trail->trailRenderer = renderer;
        // Both ends have the same brown and only alpha drops, from 0.55 to 0, so the ribbon fades
        // without shifting in hue.
        trail->SetColors(Color(0.16f, 0.12f, 0.09f, 0.55f), Color(0.16f, 0.12f, 0.09f, 0.f));
    });
}

/// One trail effect as a particle system thrown back from the wheel.
void RegisterTrailEffect(const TrailEffectLook& look) {
    // The look is captured by value, because the function may run long after the caller's
    // reference has gone.
    eng::TemplateLibrary::Register(look.templateName, [look](eng::GameObject& root) {
        auto* ps = root.AddComponent<eng::ParticleSystem>();
        ps->looping = true;
        ps->playOnAwake = true;
        ps->duration = 1.f;
        // The look gives the upper limits and the factors give the lower ones: Fx_Sparks with
        // lifetime 0.5, speed 4.5 and size 0.16 yields 0.3 to 0.5 s, 2.7 to 4.5 m/s and 0.08 to
        // 0.16 m.
        ps->startLifetime = {look.lifetime * 0.6f, look.lifetime};
        ps->startSpeed = {look.speed * 0.6f, look.speed};
        ps->startSize = {look.size * 0.5f, look.size};
        // The look's own three colours come in only through the gradient over life below.
        ps->startColor = Color::White();
        ps->gravityModifier = look.gravity;
        ps->rateOverTime = look.rate;
        // Rate times longest life is the most specks alive at a steady flow; the spare 8 also
        // covers the fraction the cast cuts off. Fx_Sparks gets 40 × 0.5 + 8 = 28, Fx_Smoke 24 ×
        // 0.9 = 21.6, cut to 21, + 8 = 29.
        ps->maxParticles = static_cast<int>(look.rate * look.lifetime) + 8;
        ps->shape = eng::ParticleShape::Cone;
        ps->shapeAngle = look.spread;
        ps->shapeRadius = 0.05f;
        // In world space the specks stay where they were thrown and the car drives away from them;
        // in local space the whole cloud would move along with the wheel.
        ps->simulationSpace = eng::ParticleSimulationSpace::World;
        ps->colorOverLifetimeEnabled = true;
        // The second list is alpha: full until 60% of a speck's life, then down to 0 at its end,
        // so specks fade away instead of popping out. A spark that lives 0.5 s starts fading at
        // 0.3 s.
        ps->colorOverLifetime =
            eng::Gradient({{look.head, 0.f}, {look.middle, 0.4f}, {look.tail, 1.f}},
                          {{1.f, 0.f}, {1.f, 0.6f}, {0.f, 1.f}});
        // A growth of exactly 1 would be a flat curve, so the size module stays off. Fx_Smoke at
        // 2.2 swells a 0.34 m speck to about 0.75 m, while Fx_Flame at 0.4 shrinks one from 0.3 m
        // to 0.12 m.
        if (look.grow != 1.f) {
            ps->sizeOverLifetimeEnabled = true;
            ps->sizeOverLifetime = eng::Curve({{0.f, 1.f}, {1.f, look.grow}});
        }
    });
}

}  // namespace

// Collects names from the same sources RegisterVehicleLooks walks, without building or registering
// anything. Body paints are left out because they are materials, not templates.
std::vector<std::string> VehicleLookTemplateNames() {
    std::vector<std::string> names = looks::CarModelNames();
    for (const WheelModelLayout& wheel : CatalogueWheelModels())
        names.push_back(wheel.templateName);
    for (const std::string& flag : looks::FlagNames()) names.push_back(flag);
    names.emplace_back(kWheelTrail);
    for (const TrailEffectLook& fx : TrailEffectLooks()) names.push_back(fx.templateName);
    return names;
}

void RegisterVehicleLooks() {
    const auto missing = [](const std::string& name) { return !eng::TemplateLibrary::Has(name); };
    // Each model fits its car's build (the standard chassis without one).
    for (const std::string& car : looks::CarModelNames()) {
        // The car's own model and its standard-build twin are checked separately, so if just one
        // of them has gone missing, only that one is rebuilt.
        if (missing(car)) {
            const CarChassis* chassis = Authored().assets.FindCarChassis(car);
            looks::RegisterCarModel(
                looks::BuildCarModel(car, chassis ? PlayerCarLayout(*chassis) : PlayerCarLayout()));
        }
        // The opponents drive every model on the standard build: the same
        // model drawn round that build's wheels.
        const std::string standard = StandardBuildModelName(car);
        if (missing(standard)) {
            // Built under the car's own name to get the same silhouette, then renamed before
            // registering; without the rename it would be registered under the car's name instead
            // of the standard one.
            looks::CarModel model = looks::BuildCarModel(car, PlayerCarLayout());
            model.templateName = standard;
            looks::RegisterCarModel(model);
        }
    }
    for (const WheelModelLayout& wheel : CatalogueWheelModels())
        if (missing(wheel.templateName)) BuildWheelModelTemplate(wheel);
    for (const std::string& flag : looks::FlagNames())
        if (missing(flag)) looks::RegisterFlagModel(looks::BuildFlagLook(flag));
    if (missing(kWheelTrail)) RegisterWheelTrail();
    for (const TrailEffectLook& fx : TrailEffectLooks())
        if (missing(fx.templateName)) RegisterTrailEffect(fx);
    // Paints have no missing check: each call registers them again, with the same material objects
    // from the table.
    for (const auto& [name, paint] : Paints()) eng::MaterialLibrary::Register(name, paint);
}

// Rows are filled by position, so their values must keep the order of the fields in
// TrailEffectLook; a field inserted in the middle of the struct shifts the values after it. The
// vector is never changed once built, which keeps the pointers from FindTrailEffectLook valid.
const std::vector<TrailEffectLook>& TrailEffectLooks() {
    // name, head / middle / tail colours, size, speed, lifetime, gravity,
    // spread, rate, growth over life
    static const std::vector<TrailEffectLook> looks = {
        {"Fx_Sparks", Color::FromHex(0xFFF6D8), Color::FromHex(0xFFB238), Color::FromHex(0xD9381E),
         0.16f, 4.5f, 0.5f, 0.8f, 35.f, 40.f, 1.f},
        {"Fx_Smoke", Color::FromHex(0xE6E6E6), Color::FromHex(0xB4B8BE), Color::FromHex(0x8A8F96),
         0.34f, 1.2f, 0.9f, -0.05f, 25.f, 24.f, 2.2f},
        {"Fx_Flame", Color::FromHex(0xFFF2A8), Color::FromHex(0xFF8A1F), Color::FromHex(0xC8221A),
         0.3f, 2.2f, 0.45f, -0.2f, 20.f, 50.f, 0.4f},
        {"Fx_Bubbles", Color::FromHex(0xE8FBFF), Color::FromHex(0x8FE3F5), Color::FromHex(0x4FB8E0),
         0.24f, 1.0f, 1.1f, -0.12f, 40.f, 16.f, 1.3f},
        {"Fx_Stars", Color::FromHex(0xFFFFFF), Color::FromHex(0xFFE27A), Color::FromHex(0xFFC22E),
         0.2f, 2.0f, 0.8f, 0.1f, 45.f, 22.f, 0.5f},
        {"Fx_Confetti", Color::FromHex(0xFF6FB1), Color::FromHex(0x2FD8F2),
         Color::FromHex(0xFFC22E), 0.15f, 3.5f, 1.0f, 0.5f, 60.f, 40.f, 1.f},
        {"Fx_Snow", Color::FromHex(0xFFFFFF), Color::FromHex(0xEAF4FF), Color::FromHex(0xCFE3F7),
         0.18f, 1.4f, 1.2f, 0.15f, 50.f, 26.f, 0.8f},
        {"Fx_Hearts", Color::FromHex(0xFFB3D1), Color::FromHex(0xFF5C9A), Color::FromHex(0xD6336C),
         0.22f, 1.3f, 0.9f, -0.1f, 35.f, 14.f, 1.2f},
        {"Fx_Leaves", Color::FromHex(0xB5E35B), Color::FromHex(0x5DAE3A), Color::FromHex(0xC98A2E),
         0.2f, 2.4f, 1.0f, 0.35f, 50.f, 18.f, 1.f},
        {"Fx_Rainbow", Color::FromHex(0xF0483E), Color::FromHex(0x3CC85A), Color::FromHex(0x7B4BD6),
         0.26f, 2.0f, 0.8f, 0.f, 12.f, 45.f, 1.4f},
        {"Fx_GoldDust", Color::FromHex(0xFFF4C2), Color::FromHex(0xF2C14E),
         Color::FromHex(0xB8860B), 0.14f, 2.6f, 0.9f, 0.25f, 30.f, 55.f, 0.7f},
    };
    return looks;
}

// Compares whole names, case included, row by row; the table is short enough that an index would
// gain little.
const TrailEffectLook* FindTrailEffectLook(std::string_view templateName) {
    for (const TrailEffectLook& look : TrailEffectLooks())
        if (look.templateName == templateName) return &look;
    return nullptr;
}

void SetFlagDesignSource(FlagDesignSource source) {
    // The looks:: prefix matters here and in FlagPicture below: without it the function would call
    // itself.
    looks::SetFlagDesignSource(std::move(source));
}

eng::Bitmap FlagPicture(const std::string& templateName, int width, int height) {
    return looks::FlagPicture(templateName, width, height);
}

std::shared_ptr<eng::Material> BodyPaint(const std::string& name) {
    const auto& paints = Paints();
    const auto it = paints.find(name);
    // The caller gets a share in the table's own material, not a copy, so recolouring it would
    // recolour every other user of that paint.
    return it == paints.end() ? nullptr : it->second;
}

}  // namespace game
