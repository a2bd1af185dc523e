#pragma once
// Background and decor movers: shuttles a target object from one local
// position to another, again and again: after a wait it moves from the
// first pose to the second, then jumps back and repeats (clouds crossing the
// sky, a sun climbing slowly). The move pauses while the component is hidden
// and starts over when it is shown again. One pooled tween at a time, so the
// loop allocates nothing once the tween pool is warm.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace eng {
class Transform;
}

namespace game {

class AutoMoveLoop final : public eng::Component {
  public:
    float m_delay = 0.f;      ///< wait before each move, seconds
    float m_duration = 0.5f;  ///< one move, seconds
    eng::Ease m_ease = eng::Ease::Linear;
    eng::Handle<eng::Transform> m_target;  ///< what moves
    std::vector<eng::Vec3> m_localPoses;   ///< [0] the start, [1] the end
    /// Share of the first move already made when the loop is shown, so that
    /// a sky full of loops does not start with every cloud at its start.
    float m_startPhase = 0.f;

    /// Kills the running move, puts the target at the start and tweens it to
    /// the end after the delay; on completion it starts again.
    void StartTween();
    const eng::Tween& tween() const { return m_tween; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    void StartTween(float phase);
    eng::Tween m_tween;
};

}  // namespace game
