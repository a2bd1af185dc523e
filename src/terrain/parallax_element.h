#pragma once
// Background and decor movers, part one: a parallax layer. A layer hangs
// under a parent that moves (the main camera) and, once the level has
// started, counters a share of the parent's travel so that it seems to lie
// at a depth: factor 0 moves with the parent (infinitely far), 1 stays put in
// the world, values between give the depth illusion. Runs each frame after
// the camera has followed its target (LateUpdate); allocates nothing.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

class ParallaxElement final : public eng::Component {
  public:
    /// What tells a layer that the level has started (the game manager's
    /// canInput). Set once by the level; with none the layers are left alone.
    using StartQuery = bool (*)();
    static void SetStartQuery(StartQuery query) { s_startQuery = query; }
    static StartQuery startQuery() { return s_startQuery; }

    /// Authored share of the parent's motion the layer counters.
    void SetSpeed(float speedParallax) { m_speedParallax = speedParallax; }
    float speedParallax() const { return m_speedParallax; }
    /// A layer whose pattern repeats every `width` units along x can travel
    /// without end: its x offset is kept within half a period of the rest
    /// pose (0, the default, never wraps).
    void SetWrapWidth(float width) { m_wrapWidth = width; }
    float wrapWidth() const { return m_wrapWidth; }
    /// m_speedParallax *= value (factors accumulate).
    void MultiplySpeed(float value) { m_speedParallax *= value; }

    /// Takes the layer's local position and its parent's world position as
    /// the rest pose.
    void SetupParallax();
    bool parallaxSetup() const { return m_parallaxSetup; }

    void LateUpdate() override;

  private:
    static inline StartQuery s_startQuery = nullptr;

    float m_speedParallax = 0.f;
    eng::Vec3 m_parentBasePos{0.f};
    eng::Vec3 m_baseLocalPos{0.f};
    bool m_parallaxSetup = false;
    float m_wrapWidth = 0.f;
};

}  // namespace game
