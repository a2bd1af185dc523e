/*
 * Puts the material of a body skin on the car's body renderer. Init() takes the equipped BODY item
 * from the player data and passes it to Init(content), which resolves the item's material name in
 * the library. Each failing step returns before the renderer is touched, so the car keeps the
 * material it had.
 */
#include "vehicle/car_body.h"

#include <utility>

#include "app/application_manager.h"
#include "app/game_datas.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/material_library.h"
#include "engine/render/renderer_component.h"

namespace game {

void CarBody::Init() {
    const GameDatas* store = ApplicationManager::datas();
    if (!store) {
        eng::LogOnce(eng::LogLevel::Error,
                     "CarBody: the equipped body skin comes from the player data; it needs the application manager");
        return;
    }
    Init(store->GetCurrentUnlockableContent(UnlockableContentType::BODY));
}

void CarBody::Init(const UnlockableContentPtr& content) {
    // No item means nothing to change; unlike the exits below, this one logs nothing.
    if (!content) return;
    eng::RendererComponent* body = m_renderer.get();
    if (!body) {
        eng::LogOnce(eng::LogLevel::Error, "CarBody on '" + gameObject()->name +
                                               "' has no body renderer; the car template must set one");
        return;
    }
    const MaterialName* name = content->contentToLoadMat();
    if (!name) {
        eng::LogOnce(eng::LogLevel::Error, "CarBody: item '" + content->name +
                                               "' has no material as contentToLoad; the body keeps its skin");
        return;
    }
    // The item carries only a name, so the material is looked up on each call.
    std::shared_ptr<eng::Material> material = eng::MaterialLibrary::Find(name->name);
    if (!material) {
        eng::LogOnce(eng::LogLevel::Error, "CarBody: no material named '" + name->name + "' (contentToLoad of item '" +
                                               content->name + "'); the body keeps its skin");
        return;
    }
    body->SetSharedMaterial(std::move(material));
}

}  // namespace game
