#pragma once
// The waving flag on a pole mounted on a car body. The cloth is drawn with
// the flag-waving shader ("_Speed" wave rate, "_Saturation", "_Opacity");
// each frame the flag follows the chassis's forward speed, changing the wave
// rate only when the speed moved by more than 1 unit/s since the last change.
// An opponent's flag is desaturated and see-through, and its pole fades like
// an opponent's tire. Frame handler only; the car controller creates it.

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class MeshRenderer;
class Rigidbody2D;
}  // namespace eng

namespace game {

class Flag : public eng::Component {
public:
    /// Wave rate for speed v: kBaseWaveRate + v × kWaveRatePerSpeed.
    static constexpr float kBaseWaveRate = 5.f;
    static constexpr float kWaveRatePerSpeed = 5.f;  ///< wave rate per unit/s
    /// Speed changes up to this (units/s) leave the wave rate as it is.
    static constexpr float kSpeedThreshold = 1.f;

    // --- authored ------------------------------------------------------------------
    /// The cloth and the pole renderers. When not set, creation takes the
    /// first renderer below the flag drawn with the flag shader as the cloth
    /// and the first other one as the pole.
    void SetRenderers(eng::MeshRenderer* flagRenderer, eng::MeshRenderer* flagBarRenderer);
    eng::MeshRenderer* flagRenderer() const { return m_flagRenderer.get(); }
    eng::MeshRenderer* flagBarRenderer() const { return m_flagBarRenderer.get(); }

    // --- operations ----------------------------------------------------------------
    /// Follows `rb` (nullptr: the flag keeps its wave rate). An opponent's
    /// cloth gets "_Saturation" and "_Opacity" from the game settings and its
    /// pole the fade mode with "_Color" (s, s, s, opacity).
    void Init(bool isOpponent, eng::Rigidbody2D* rb);
    /// The speed last applied to the shader, units/s.
    float Speed() const { return m_speed; }
    /// Does nothing when |v − Speed()| ≤ 1; otherwise stores v and sets the
    /// cloth's "_Speed" to 5 + 5v (a car driving backwards slows the waving).
    void SetSpeed(float v);
    eng::Rigidbody2D* rigidBody() const { return m_rb.get(); }

    // --- lifecycle -----------------------------------------------------------------
    void Awake() override;
    /// Speed := the chassis velocity's x, when a chassis is set.
    void Update() override;

private:
    eng::Handle<eng::MeshRenderer> m_flagRenderer;
    eng::Handle<eng::MeshRenderer> m_flagBarRenderer;
    eng::Handle<eng::Rigidbody2D> m_rb;
    float m_speed = 0.f;
};

}  // namespace game
