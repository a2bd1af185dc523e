#pragma once
// Drag input around the one-finger drive (which the car reads itself): the
// input manager singleton that reports the drag of its slide area, the slide
// area (an invisible UI graphic that collects pointer drags in world units
// of the main camera's orthographic view, or the keyboard axes), and the
// touch manager that follows the first touch. No other part of the game
// reads their results. Frame handlers and pointer events, main thread.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/singleton.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/pointer_events.h"

namespace game {

class SlideArea final : public eng::Graphic,
                        public eng::APointerDownHandler,
                        public eng::ADragHandler,
                        public eng::APointerUpHandler {
  public:
    SlideArea();

    bool horizontalOnly = true;   ///< keep only the x component of the delta
    eng::Vec2 pointerDelta{0.f};  ///< drag since the last frame, world units
    eng::Vec2 delta{0.f};         ///< the delta of the last frame, world units

    bool moved() const { return delta != eng::Vec2(0.f); }
    bool isMoving() const { return m_touchCount > 0; }
    int touchCount() const { return m_touchCount; }

    void OnPointerDown(eng::PointerEventData& event) override;
    void OnDrag(eng::PointerEventData& event) override;
    void OnPointerUp(eng::PointerEventData& event) override;

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

  private:
    int m_touchCount = 0;
};

class InputManager final : public eng::Component {
  public:
    /// The one live instance (a second one destroys its own object).
    static InputManager* singleton() { return s_singleton.get(); }
    static float sensitivity();
    static void SetSensitivity(float value);
    /// The slide area's delta × sensitivity (zero without an instance).
    static eng::Vec2 moveDelta();
    /// A pointer is down on the slide area.
    static bool isMoving();

    eng::Handle<SlideArea> m_slideArea;  ///< authored
    float m_sensitivity = 1.f;

    void Awake() override;
    void OnDestroy() override;

  private:
    static inline eng::Handle<InputManager> s_singleton;
};

/// Follows the first touch each frame; looks up the "Background" layer when first active.
class TouchManager final : public eng::Singleton<TouchManager> {
  public:
    int m_backgroundMask = 0;  ///< mask of the layer named "Background"
    /// Window position of the first touch in the last frame that had one.
    eng::Vec2 lastTouchPosition() const { return m_lastTouch; }

    void Start() override;
    void Update() override;

  private:
    eng::Vec2 m_lastTouch{0.f};
};

}  // namespace game
