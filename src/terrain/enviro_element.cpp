/*
 * Turns an environment announcement into a new look. Awake subscribes EnviroSwitch, which stores
 * the type and calls the subclass's SetupElement; that finds the set through EnviroOf and then
 * swaps materials or instantiates templates. When the set, material or template is missing,
 * SetupElement returns early and the element keeps what it has.
 */
#include "terrain/enviro_element.h"

#include "app/application_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/render/material.h"
#include "engine/render/material_library.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "terrain/enviro_notifications.h"

namespace game {

const Enviro* EnviroElement::EnviroOf(EnviroType type) {
    const GameAssets* assets = s_assets ? s_assets : ApplicationManager::assets();
    // A negative value would wrap to a huge index here, so the single size comparison below
    // rejects both ends of the range.
    const auto index = static_cast<size_t>(type);
    if (!assets || index >= assets->listEnviroRealist.size()) {
        eng::LogOnce(
            eng::LogLevel::Error,
            eng::Str("Environment elements: the catalogue has no environment set for ",
                     ToString(type),
                     "; the elements keep their look (it needs one Enviro per EnviroType)"));
        return nullptr;
    }
    return &assets->listEnviroRealist[index];
}

std::shared_ptr<eng::Material> FindElementMaterial(const MaterialName& name) {
    // An empty name gives null without a log entry; only a name the library does not know is
    // reported.
    if (name.empty()) return nullptr;
    auto material = eng::MaterialLibrary::Find(name.name);
    if (!material)
        eng::LogOnce(eng::LogLevel::Error, "Environment elements: no material named '" + name.name +
                                               "' (the element looks register them at start-up)");
    return material;
}

void EnviroElement::Awake() {
    m_connection = EnviroNotifications::OnEnviroTypeUpdate.Add(
        [this](EnviroType type) { EnviroSwitch(type); });
}

void EnviroElement::OnDestroy() {
    // The handler captures this, so it must not stay subscribed once the element is torn down.
    m_connection.Disconnect();
}

void EnviroElement::EnviroSwitch(EnviroType type) {
    m_enviroType = type;
    SetupElement();
}

void MudElement::SetupElement() {
    const Enviro* set = EnviroOf(m_enviroType);
    if (!set) return;
    const eng::TemplateRef mud = set->mudGO.Get();
    if (!mud) return;
    eng::Transform* self = transform();
    mud->Instantiate(self->position(), self->rotation(), self->parent());
    // Disconnecting at once keeps another announcement, arriving before the teardown, from
    // creating a second mud object.
    m_connection.Disconnect();
    eng::Destroy(gameObject());
}

void RockElement::SetupElement() {
    const Enviro* set = EnviroOf(m_enviroType);
    const auto material = set ? FindElementMaterial(set->rockMaterial) : nullptr;
    if (!material) return;
    // A clone per renderer keeps later changes to one rock's material away from the other rocks
    // and the library's own copy.
    for (const auto& handle : m_meshRendererList)
        if (eng::MeshRenderer* r = handle.get()) r->SetMaterial(material->Clone());
}

void PhysicsRocksEnviroElement::SetupElement() {
    const Enviro* set = EnviroOf(m_enviroType);
    const auto material = set ? FindElementMaterial(set->physicRockMaterial) : nullptr;
    if (!material) return;
    for (const auto& handle : m_rendererArray)
        if (eng::RendererComponent* r = handle.get()) r->SetSharedMaterial(material);
}

void WaterFallElement::SetupElement() {
    const Enviro* set = EnviroOf(m_enviroType);
    const eng::TemplateRef effect = set ? set->waterfall2D.Get() : nullptr;
    if (!effect) return;
    for (size_t k = 0; k < m_listWaterfall2D.size(); ++k) {
        eng::ParticleSystem* old = m_listWaterfall2D[k].get();
        if (!old) continue;
        eng::Transform* t = old->transform();
        // Place and parent are read from the old effect, so it has to exist until the new one is
        // created.
        eng::GameObject* created = effect->Instantiate(t->position(), t->rotation(), t->parent());
        // Our particles do not collide; the layer masks stay with the element for the content.
        eng::DestroyImmediate(old->gameObject());
        // The slot now refers to the new effect, so the next switch replaces that one in turn;
        // empty slots are skipped.
        m_listWaterfall2D[k] = created->GetComponent<eng::ParticleSystem>();
    }
}

}  // namespace game
