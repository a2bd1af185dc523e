#pragma once
// A clickable button. Pointer down/up/click and drag arrive from the pointer
// event system; the button re-raises them as events and runs its colour
// transition on the target graphic (normal, pressed, disabled tints, faded
// over colors.fadeDuration of unscaled time). A click is a press and a
// release on this same button. Down and click need the button to be
// interactable: its own flag and every alpha group above it (up to one that
// ignores its parents). The handlers are virtual so derived buttons can add
// behaviour and call the base.

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/widgets/pointer_events.h"

namespace eng {

class Graphic;

struct ColorBlock {
    Color normalColor = Color::White();
    Color pressedColor{0.784f, 0.784f, 0.784f, 1.f};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.502f};
    float colorMultiplier = 1.f;
    float fadeDuration = 0.1f;  ///< s of unscaled time
};

enum class SelectionTransition { None, ColorTint };

class Button : public Component,
               public APointerDownHandler,
               public APointerUpHandler,
               public APointerClickHandler,
               public ABeginDragHandler,
               public ADragHandler,
               public AEndDragHandler {
public:
    /// The graphic tinted by the transition; on Awake the Graphic on the
    /// button's own object is taken when none was set.
    Handle<Graphic> targetGraphic;
    SelectionTransition transition = SelectionTransition::ColorTint;
    ColorBlock colors;

    Event<> onClick;
    Event<const PointerEventData&> onPointerDown;
    Event<const PointerEventData&> onPointerUp;
    Event<const PointerEventData&> onBeginDrag;
    Event<const PointerEventData&> onDrag;
    Event<const PointerEventData&> onEndDrag;

    bool interactable() const { return m_interactable; }
    void SetInteractable(bool value);
    /// The own flag, the alpha groups above, and active and enabled.
    bool IsInteractable() const;
    /// A pointer is holding the button down.
    bool isPressed() const { return m_pressed; }

    void OnPointerDown(PointerEventData& event) override;
    void OnPointerUp(PointerEventData& event) override;
    void OnPointerClick(PointerEventData& event) override;
    void OnBeginDrag(PointerEventData& event) override;
    void OnDrag(PointerEventData& event) override;
    void OnEndDrag(PointerEventData& event) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

protected:
    /// The tint the transition aims at now.
    Color TargetTint() const;
    /// Puts the tint at its target at once (no fade).
    void SnapTint();

private:
    bool m_interactable = true;
    bool m_pressed = false;
    int m_pressPointer = 0;
    Color m_fadeFrom = Color::White();
    Color m_fadeTo = Color::White();
    float m_fadeTime = 0.f;  ///< s elapsed in the current fade
    bool m_haveTint = false;
};

}  // namespace eng
