/*
 * Tracks a press and fades the target graphic between tints. The pointer handlers change only
 * m_pressed and raise events, while Update asks TargetTint each frame and starts a fade when the
 * answer differs from m_fadeTo. Changes in alpha groups or the interactable flag are thus picked
 * up without a notification.
 */
#include "engine/widgets/button.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/widgets/alpha_group.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/rect_transform.h"

namespace eng {
namespace {

Color Scaled(Color c, float k) { return {Clamp01(c.r * k), Clamp01(c.g * k), Clamp01(c.b * k), Clamp01(c.a * k)}; }

}  // namespace

void Button::Awake() {
    EnsureRectTransform(*gameObject());
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Button::OnEnable() { SnapTint(); }

void Button::OnDisable() {
    m_pressed = false;
    if (Graphic* g = targetGraphic.get(); g && transition == SelectionTransition::ColorTint) g->SetTint(Color::White());
    m_haveTint = false;
}

void Button::SetInteractable(bool value) {
    if (m_interactable == value) return;
    m_interactable = value;
    // Otherwise a button made interactable again would show as pressed from the old press.
    if (!value) m_pressed = false;
}

bool Button::IsInteractable() const {
    if (!m_interactable || !gameObject() || !isActiveAndEnabled()) return false;
    return AlphaGroup::Evaluate(*gameObject()).interactable;
}

Color Button::TargetTint() const {
    // Tested before m_pressed, so a button blocked during a press shows the disabled tint.
    if (!IsInteractable()) return Scaled(colors.disabledColor, colors.colorMultiplier);
    if (m_pressed) return Scaled(colors.pressedColor, colors.colorMultiplier);
    return Scaled(colors.normalColor, colors.colorMultiplier);
}

void Button::SnapTint() {
    m_fadeTo = m_fadeFrom = TargetTint();
    // Marks the fade as finished, so the next Update stays at the target.
    m_fadeTime = colors.fadeDuration;
    m_haveTint = true;
    if (Graphic* g = targetGraphic.get(); g && transition == SelectionTransition::ColorTint) g->SetTint(m_fadeTo);
}

void Button::Update() {
    if (transition != SelectionTransition::ColorTint) return;
    Graphic* g = targetGraphic.get();
    if (!g) return;
    const Color target = TargetTint();
    if (!m_haveTint) {
        SnapTint();
        return;
    }
    if (target != m_fadeTo) {
        // Starts from the tint shown now, so reversing a fade halfway causes no jump.
        m_fadeFrom = g->tint();
        m_fadeTo = target;
        m_fadeTime = 0.f;
    }
    m_fadeTime += Time::unscaledDeltaTime();
    // At 0.05 s of a 0.1 s fade t is 0.5; a zero duration finishes at once and avoids the
    // division.
    const float t = colors.fadeDuration > 0.f ? Clamp01(m_fadeTime / colors.fadeDuration) : 1.f;
    g->SetTint(Lerp(m_fadeFrom, m_fadeTo, t));
}

void Button::OnPointerDown(PointerEventData& event) {
    if (!IsInteractable()) return;
    m_pressed = true;
    m_pressPointer = event.pointerId;
    onPointerDown.Raise(event);
}

void Button::OnPointerUp(PointerEventData& event) {
    // While one pointer holds the button, another's release is ignored. Interactability is not
    // tested, so a press can end on a blocked button.
    if (m_pressed && event.pointerId != m_pressPointer) return;
    m_pressed = false;
    onPointerUp.Raise(event);
}

void Button::OnPointerClick(PointerEventData& event) {
    (void)event;
    if (!IsInteractable()) return;
    onClick.Raise();
}

void Button::OnBeginDrag(PointerEventData& event) { onBeginDrag.Raise(event); }
void Button::OnDrag(PointerEventData& event) { onDrag.Raise(event); }
void Button::OnEndDrag(PointerEventData& event) { onEndDrag.Raise(event); }

}  // namespace eng
