/*
 * Builds an endless loop out of single tweens: each completion calls the public StartTween, which
 * begins the next move at phase zero, while OnEnable is what applies m_startPhase.
 */
#include "terrain/auto_move_loop.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace game {

void AutoMoveLoop::StartTween() {
    StartTween(0.f);
}

void AutoMoveLoop::StartTween(float phase) {
    if (m_tween.IsActive()) {
        m_tween.Pause();
        m_tween.Kill();
    }
    eng::Transform* target = m_target.get();
    if (!target || m_localPoses.size() < 2) {
        eng::LogOnce(eng::LogLevel::Warning,
                     eng::Str("AutoMoveLoop on '", name(),
                              "' needs a target and two local positions; it does not move"));
        return;
    }
    target->SetLocalPosition(m_localPoses[0]);
    m_tween = eng::Tween::LocalMove(target, m_localPoses[1], m_duration)
                  .SetDelay(m_delay)
                  .SetEase(m_ease)
                  .SetLink(this)
                  .OnComplete([this] { StartTween(); });
    // The cap keeps the jump short of the end of the move: with a duration of 10 s, a phase of 1
    // goes to 9.99 s instead of 10.
    if (phase > 0.f) m_tween.Goto(std::min(phase, 0.999f) * m_duration, true);
}

void AutoMoveLoop::OnEnable() {
    StartTween(m_startPhase);
}

void AutoMoveLoop::OnDisable() {
    if (m_tween.IsActive()) m_tween.Pause();
}

}  // namespace game
