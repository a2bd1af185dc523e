#include "content/vehicle_looks.h"

#include <map>
#include <utility>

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
constexpr const char* kSparks = "Fx_Sparks";

/// The body paints by material name.
const std::map<std::string, std::shared_ptr<eng::Material>, std::less<>>& Paints() {
    static const auto paints = [] {
        std::map<std::string, std::shared_ptr<eng::Material>, std::less<>> table;
        const std::pair<const char*, Color> colours[] = {
            {"Body_Red", Color::FromHex(0xD7263D)},
            {"Body_Blue", Color::FromHex(0x1F6FD1)},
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
    auto material = std::make_shared<eng::Material>(eng::Shader::Transparent(), kWheelTrail);
    eng::TemplateLibrary::Register(kWheelTrail, [material](eng::GameObject& root) {
        auto* renderer = root.AddComponent<eng::TrailRenderer>();
        renderer->SetSharedMaterial(material);
        renderer->time = 0.8f;
        renderer->startWidth = 0.16f;
        renderer->endWidth = 0.04f;
        renderer->minVertexDistance = 0.12f;
        renderer->emitting = false;
        auto* trail = root.AddComponent<Trail>();
        trail->trailRenderer = renderer;
        trail->SetColors(Color(0.16f, 0.12f, 0.09f, 0.55f), Color(0.16f, 0.12f, 0.09f, 0.f));
    });
}

/// The spark trail effect: hot specks thrown back and down, white-yellow
/// cooling to red as they die.
void RegisterSparks() {
    eng::TemplateLibrary::Register(kSparks, [](eng::GameObject& root) {
        auto* sparks = root.AddComponent<eng::ParticleSystem>();
        sparks->looping = true;
        sparks->playOnAwake = true;
        sparks->duration = 1.f;
        sparks->startLifetime = {0.25f, 0.5f};
        sparks->startSpeed = {2.5f, 4.5f};
        sparks->startSize = {0.04f, 0.09f};
        sparks->startColor = Color::FromHex(0xFFE9A8);
        sparks->gravityModifier = 0.8f;
        sparks->rateOverTime = 40.f;
        sparks->maxParticles = 80;
        sparks->shape = eng::ParticleShape::Cone;
        sparks->shapeAngle = 35.f;
        sparks->shapeRadius = 0.05f;
        sparks->simulationSpace = eng::ParticleSimulationSpace::World;
        sparks->colorOverLifetimeEnabled = true;
        sparks->colorOverLifetime = eng::Gradient({{Color::FromHex(0xFFF6D8), 0.f},
                                                   {Color::FromHex(0xFFB238), 0.4f},
                                                   {Color::FromHex(0xD9381E), 1.f}},
                                                  {{1.f, 0.f}, {1.f, 0.6f}, {0.f, 1.f}});
    });
}

}  // namespace

std::vector<std::string> VehicleLookTemplateNames() {
    std::vector<std::string> names = looks::CarModelNames();
    for (const WheelModelLayout& wheel : CatalogueWheelModels())
        names.push_back(wheel.templateName);
    for (const std::string& flag : looks::FlagNames()) names.push_back(flag);
    names.emplace_back(kWheelTrail);
    names.emplace_back(kSparks);
    return names;
}

void RegisterVehicleLooks() {
    const auto missing = [](const std::string& name) { return !eng::TemplateLibrary::Has(name); };
    for (const std::string& car : looks::CarModelNames())
        if (missing(car)) looks::RegisterCarModel(looks::BuildCarModel(car, PlayerCarLayout()));
    for (const WheelModelLayout& wheel : CatalogueWheelModels())
        if (missing(wheel.templateName)) BuildWheelModelTemplate(wheel);
    for (const std::string& flag : looks::FlagNames())
        if (missing(flag)) looks::RegisterFlagModel(looks::BuildFlagLook(flag));
    if (missing(kWheelTrail)) RegisterWheelTrail();
    if (missing(kSparks)) RegisterSparks();
    for (const auto& [name, paint] : Paints()) eng::MaterialLibrary::Register(name, paint);
}

std::shared_ptr<eng::Material> BodyPaint(const std::string& name) {
    const auto& paints = Paints();
    const auto it = paints.find(name);
    return it == paints.end() ? nullptr : it->second;
}

}  // namespace game
