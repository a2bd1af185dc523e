/*
 * Moves a rig along with its target in x and y, and separately turns objects towards the main
 * camera. Both do nothing while their target is missing.
 */
#include "level/camera_controller.h"

#include "engine/core/application.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/virtual_camera.h"
#include "level/game_manager.h"
#include "level/play_content.h"

namespace game {

void CameraController::Awake() {
    m_offset = CurrentGameSettings().cameraOffset;
}

void CameraController::LateUpdate() {
    if (eng::Application::skipsInvisibleWork()) return;  // only the view rides on the rig
    Follow();
}

void CameraController::Follow() {
    const eng::Transform* target = m_followTFM.get();
    if (!target) return;
    const eng::Vec3 at = target->position();
    // Keeps the rig's own z, so the target's depth and the offset's z have no effect.
    transform()->SetPosition({at.x + m_offset.x, at.y + m_offset.y, transform()->position().z});
}

void LookAt::Start() {
    // Looked up once; a later change of main camera is not noticed.
    if (eng::Camera* camera = eng::Camera::main()) m_target = camera->transform();
}

void LookAt::Update() {
    const eng::Transform* target = m_target.get();
    if (!target) return;
    const eng::Vec3 forward = target->position() - transform()->position();
    // A near-zero vector has no direction to look along.
    if (glm::length(forward) > 1e-6f) transform()->SetRotation(eng::LookRotation(forward));
}

}  // namespace game
