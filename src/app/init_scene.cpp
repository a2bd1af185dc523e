/*
 * Only records a builder: the objects are made when the scene manager runs it, and `extra` is
 * captured by copy so that it outlives this call.
 */
#include "app/init_scene.h"

#include "app/application_manager.h"
#include "app/enums.h"
#include "app/loading_panel.h"
#include "engine/core/game_object.h"

namespace game {

void RegisterInitScene(std::function<void(eng::Scene&)> extra) {
    eng::SceneManager::Register(std::string(SceneName(Scene::InitScene)), [extra](eng::Scene& scene) {
        eng::GameObject::Create("ApplicationManager")->AddComponent<ApplicationManager>();
        BuildLoadingPanel();
        if (extra) extra(scene);
    });
}

}  // namespace game
