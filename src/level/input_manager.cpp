/*
 * Turns pointer drags or the keyboard axes into one movement value per frame. Pointer events only
 * leave their result in pointerDelta; SlideArea::Update then consumes it into delta, which
 * InputManager scales and hands out through static calls. Those calls give neutral values when no
 * instance or slide area exists. TouchManager works apart from this and only remembers a position.
 */
#include "level/input_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/layer_mask.h"
#include "engine/platform/haptics.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"

namespace game {

// --- SlideArea -------------------------------------------------------------------------------

SlideArea::SlideArea() {
    color = eng::Color::Clear();  // catches pointers, draws nothing
}

void SlideArea::OnEnable() {
    // A release may not reach a disabled area, so the count of held pointers starts afresh.
    m_touchCount = 0;
}

void SlideArea::Start() {
    pointerDelta = eng::Vec2(0.f);
    delta = eng::Vec2(0.f);
}

void SlideArea::OnPointerDown(eng::PointerEventData&) {
    ++m_touchCount;
    pointerDelta = eng::Vec2(0.f);
    eng::Haptics::Play(eng::HapticPattern::LightImpact);
}

void SlideArea::OnDrag(eng::PointerEventData& event) {
    const eng::Camera* camera = eng::Camera::main();
    const float orthographicSize = camera ? camera->orthographicSize : 5.f;
    const float screenHeight = static_cast<float>(eng::Screen::height());
    // The drag's share of the screen height times the view height of twice the orthographic size:
    // 192 pixels on a 1920 pixel screen at size 5 make 1 world unit.
    pointerDelta =
        screenHeight > 0.f ? event.delta / screenHeight * 2.f * orthographicSize : eng::Vec2(0.f);
}

void SlideArea::OnPointerUp(eng::PointerEventData&) {
    // The count may have been reset by a pause while a finger was down; its late release must not
    // take it below zero.
    if (m_touchCount > 0) --m_touchCount;
    pointerDelta = eng::Vec2(0.f);
    eng::Haptics::Play(eng::HapticPattern::LightImpact);
}

void SlideArea::Update() {
    const float vertical = eng::Input::GetAxis("Vertical");
    const float horizontal = eng::Input::GetAxis("Horizontal");
    if (vertical == 0.f && horizontal == 0.f) {
        // Consuming the drag here lets delta fall back to zero on the next frame without a new
        // drag event.
        if (pointerDelta != eng::Vec2(0.f)) {
            delta = horizontalOnly ? eng::Vec2(pointerDelta.x, 0.f) : pointerDelta;
            pointerDelta = eng::Vec2(0.f);
        } else {
            delta = eng::Vec2(0.f);
        }
    } else {
        // Any keyboard input takes precedence over the drag. A fully pressed axis moves 2 units
        // per second, whatever the frame rate.
        delta =
            eng::Vec2(horizontal, horizontalOnly ? 0.f : vertical) * eng::Time::deltaTime() * 2.f;
    }
}

void SlideArea::OnApplicationPause(bool) {
    // Runs on entering and on leaving a pause, so no pointer counts as held across it.
    m_touchCount = 0;
    pointerDelta = eng::Vec2(0.f);
}

// --- InputManager -------------------------------------------------------------------------------

void InputManager::Awake() {
    if (s_singleton && s_singleton.get() != this) {
        eng::Destroy(gameObject());
        return;
    }
    s_singleton = this;
}

void InputManager::OnDestroy() {
    // A duplicate that destroyed itself in Awake also gets here and must not clear the real
    // instance.
    if (s_singleton.get() == this) s_singleton.reset();
}

float InputManager::sensitivity() {
    const InputManager* m = s_singleton.get();
    return m ? m->m_sensitivity : 1.f;
}

void InputManager::SetSensitivity(float value) {
    if (InputManager* m = s_singleton.get()) m->m_sensitivity = value;
}

eng::Vec2 InputManager::moveDelta() {
    const InputManager* m = s_singleton.get();
    const SlideArea* area = m ? m->m_slideArea.get() : nullptr;
    return area ? area->delta * m->m_sensitivity : eng::Vec2(0.f);
}

bool InputManager::isMoving() {
    const InputManager* m = s_singleton.get();
    const SlideArea* area = m ? m->m_slideArea.get() : nullptr;
    return area && area->isMoving();
}

// --- TouchManager -------------------------------------------------------------------------------

void TouchManager::Start() {
    m_backgroundMask = eng::LayerMask::GetMask("Background");
}

void TouchManager::Update() {
    if (eng::Input::touchCount() > 0) m_lastTouch = eng::Input::GetTouch(0).position;
}

}  // namespace game
