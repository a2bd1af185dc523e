/*
 * Checks for a back press on each Update and sends it either to the installed handler or to the
 * current UI manager, never both.
 */
#include "ui/framework/back_key.h"

#include "engine/input/input.h"
#include "ui/framework/ui_manager.h"

namespace game {

bool BackKey::PressedThisFrame() {
    return eng::Input::GetBackKeyDown() || eng::Input::GetGamepadButtonDown(eng::GamepadButton::B);
}

void BackKey::Dispatch() {
    if (handler) {
        handler();
        return;
    }
    if (AUIManager* ui = AUIManager::Current()) ui->Back(false);
}

void BackKey::Update() {
    if (PressedThisFrame()) Dispatch();
}

}  // namespace game
