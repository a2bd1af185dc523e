/*
 * Makes a scene's manager the application's current one until it is destroyed, and passes requests
 * to close a popup on to the UI manager.
 */
#include "ui/framework/scene_manager.h"

#include "app/application_manager.h"
#include "app/enums.h"
#include "ui/framework/ui_manager.h"

namespace game {

void ASceneManager::Awake() {
    if (!ApplicationManager::isInitialized()) {
        ApplicationManager::LoadScene(game::Scene::InitScene);
        return;
    }
    m_registered = true;
    ApplicationManager::SetCurrentSceneManager(this);
    if (AUIManager* ui = m_UIManager.get()) ui->SetSceneManager(this);
}

void ASceneManager::OnDestroy() {
    // Another manager may have registered since; clearing without this check would remove that
    // one.
    if (m_registered && ApplicationManager::currentSceneManager<ASceneManager>() == this)
        ApplicationManager::SetCurrentSceneManager(nullptr);
}

void ASceneManager::CloseActivePopup(bool force) {
    if (AUIManager* ui = m_UIManager.get()) ui->CloseActivePopup(force);
}

}  // namespace game
