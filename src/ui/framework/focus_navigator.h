#pragma once
// Menus without a pointer: the keyboard and gamepads move a focus over the
// buttons of the screen on top (the active popup, else the current page with
// the top canvases shown over it; never the race HUD, which the finger plays)
// and press the focused button through the same pointer press, release and
// click a finger on it makes (a virtual pointer of the UI module: same punch,
// sound, haptic and handler). Arrows, d-pad and left stick move to the
// nearest button in that direction, Tab / Shift+Tab step in reading order,
// Return / Space / A press; Back stays the back key's (BackKey). A button
// counts when it is shown, usable, not faded out, on screen and not covered
// (a ray cast at it hits it, so click blockers and popups above hide it).
// A screen that opens focuses its primary button; a popup that closes hands
// the focus back to what was focused below. The ring around the focused
// button shows after a navigation input and hides on mouse or touch input;
// it eases from button to button. While a text field is being edited the
// keys are the field's. One navigator lives on the screens' root; it runs in
// Update, its presses arrive with the next frame's pointer pass.

#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/input/navigation_input.h"
#include "engine/render/rect.h"
#include "engine/widgets/sprite.h"

namespace eng {
class Button;
class Image;
}  // namespace eng

namespace game {

class AUIManager;

/// A control that Left and Right change while it has the focus (a slider, a
/// value stepper) instead of moving the focus; a component on the focused
/// button's object.
class AFocusAdjustHandler {
  public:
    virtual ~AFocusAdjustHandler() = default;
    /// `step` −1 for Left, +1 for Right; true when the control took it.
    virtual bool OnFocusAdjust(int step) = 0;
};

namespace focus {

/// How much a sideways gap costs against distance along the direction.
inline constexpr float kSideWeight = 2.f;
/// And the sideways offset of the centres (of two below, the one more in line).
inline constexpr float kCentreWeight = 0.25f;

/// The rect a move from rect `from` in `direction` (a unit axis, y up)
/// reaches: among the rects whose centre lies ahead (in the direction's
/// half-plane), the one with the smallest distance along the direction plus
/// kSideWeight × the gap between the two rects across it (0 when they
/// overlap across) plus kCentreWeight × the centres' offset across; −1 when
/// none lies ahead. Ties go to the earlier index.
int StepInDirection(std::span<const eng::Rect> rects, int from, eng::Vec2 direction);

/// The indices of `rects` in reading order: rows from the top of the
/// screen (y up), a rect joining a row when its centre lies within half its
/// height of the row's first centre, left to right within a row.
std::vector<int> ReadingOrder(std::span<const eng::Rect> rects);

/// The screen px unit vector of a direction (y up); zero for None.
eng::Vec2 DirectionVector(eng::NavDirection direction);

}  // namespace focus

/// A button the keys can reach, with its rect in screen px.
struct FocusCandidate {
    eng::Button* button = nullptr;
    eng::Rect rect;
};

class FocusNavigator final : public eng::Component {
  public:
    static constexpr float kRingEaseSeconds = 0.14f;  ///< unscaled s from one button to the next
    static constexpr float kMouseMoveHides = 4.f;  ///< window px of mouse motion that hide the ring
    /// Unscaled s between two looks for a button to focus while none is
    /// (a screen animating in, a focused button that went away).
    static constexpr float kPrimaryRetrySeconds = 0.25f;
    /// Unscaled s after a screen opened in which the focus follows the best
    /// start as buttons appear, until the primary one is there (buttons fade
    /// in one after another); the player's first key ends it.
    static constexpr float kPrimaryWaitSeconds = 10.f;

    /// The live navigator (the last one woken), or nullptr.
    static FocusNavigator* Current();

    /// The ring: an image on a root canvas drawn over the screens (not a ray
    /// cast target) that extends `outset` reference px past the focused
    /// button, and the sprite of the ring around a button whose corners have
    /// `buttonRadius` reference px (round buttons are circles, the others
    /// rounded cards).
    void SetRing(eng::Image* ring, std::function<eng::SpriteRef(float buttonRadius)> spriteFor,
                 float outset);

    /// The screen the keys act on now: the active popup, else the current page
    /// when it takes key focus; nullptr while the processing overlay is up.
    eng::Component* TopScreen() const;
    /// The buttons the keys can reach on the top screen now, in hierarchy order.
    std::vector<FocusCandidate> Candidates() const;
    /// The same for a given screen of `ui` (a panel also gets the shown top canvases).
    static std::vector<FocusCandidate> CandidatesOf(eng::Component* screen, const AUIManager* ui);
    /// Whether the keys can reach `button` now; its screen rect in `rect`.
    static bool Reachable(const eng::Button* button, eng::Rect* rect = nullptr);
    /// The button the focus starts on for `screen` among `candidates`: its
    /// primary one when reachable, else the first in reading order that is
    /// not its back or close button; nullptr when none is reachable.
    static eng::Button* PrimaryOf(eng::Component* screen,
                                  std::span<const FocusCandidate> candidates);

    /// The focused button (it may be unreachable for a moment, e.g. while a
    /// fade covers it), or nullptr.
    eng::Button* focused() const;
    /// Whether the ring is drawn now.
    bool ringVisible() const;
    /// The screen rect (px) the ring is drawn at.
    eng::Rect ringRect() const { return m_ringShown; }
    /// Moves the focus as the keys would (and shows the ring); false when
    /// `button` cannot be reached now.
    bool Focus(eng::Button* button);

    void Awake() override;
    void OnDestroy() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

  private:
    struct Memory {
        eng::Handle<eng::Component> screen;
        eng::Handle<eng::Button> button;
    };

    void SetFocused(eng::Button* button);
    void Remember(eng::Component* screen, eng::Button* button);
    eng::Button* Remembered(eng::Component* screen) const;
    void TryPrimary();
    void StartPrimary();
    bool PointerActivity();
    void Move(eng::NavDirection direction, int tab);
    void PressFocused();
    void ReleasePress(bool cancel);
    void UpdateRing();

    eng::NavigationInput m_input;
    eng::Handle<eng::Component> m_screen;
    eng::Handle<eng::Button> m_focused;
    eng::Handle<eng::Button> m_pressed;  // the button a submit key holds down
    std::vector<Memory> m_memory;
    bool m_pendingPrimary = false;
    double m_pendingSince = 0.0;
    double m_nextPrimaryTry = 0.0;
    double m_nextFocusCheck = 0.0;
    bool m_showRing = false;  // the last input was the keys' or a gamepad's
    bool m_editedText = false;
    eng::Vec2 m_lastMouse{0.f};

    eng::Handle<eng::Image> m_ring;
    std::function<eng::SpriteRef(float)> m_ringSprite;
    float m_ringOutset = 0.f;
    float m_ringRadius = -1.f;
    bool m_ringDrawn = false;
    eng::Rect m_ringFrom;
    eng::Rect m_ringShown;
    float m_ringT = 1.f;
    eng::Handle<eng::Button> m_ringTarget;
};

}  // namespace game
