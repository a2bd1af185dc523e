/*
 * Animates interface elements with sequences that take one step per frame. The state lives in
 * members which a running sequence reads again at each step, so a new call mostly steers the
 * animation under way: SetPos swaps the target, StopLoop clears a flag, Shake rewinds the time.
 * StartLoop instead replaces its sequence.
 */
#include "ui/presentation.h"

#include <cmath>

#include "app/comfort_settings.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace game {

// --- RectTransformPositionsLerp -----------------------------------------------------------

void RectTransformPositionsLerp::Awake() {
    if (!m_rect) m_rect = GetComponent<eng::RectTransform>();
}

void RectTransformPositionsLerp::SetPos(int index, bool instant) {
    // Bad indices are ignored, so a stored index was valid for m_poses when it was set.
    if (index < 0 || static_cast<size_t>(index) >= m_poses.size() || !rect()) return;
    if (instant) {
        m_move.Stop();
        m_isInLerp = false;
        m_currentOffset = 999.f;
        m_currentIndex = index;
        rect()->SetAnchoredPosition(m_poses[static_cast<size_t>(index)]);
        return;
    }
    // A request on an inactive object is dropped without storing its index, so repeating it later
    // still works.
    if (index == m_currentIndex || !gameObject()->activeInHierarchy()) return;
    // Puts the offset back above the end threshold, so that Move takes at least one more step
    // towards the new target.
    m_currentOffset = 999.f;
    m_currentIndex = index;
    if (!m_isInLerp) m_move = StartSequence(Move());
}

eng::Sequence RectTransformPositionsLerp::Move() {
    m_isInLerp = true;
    while (m_minOffsetToValidate < m_currentOffset) {
        eng::RectTransform* r = rect();
        if (!r) break;
        const eng::Vec2 target = m_poses[static_cast<size_t>(m_currentIndex)];
        const eng::Vec2 now = r->anchoredPosition();
        const eng::Vec2 d = target - now;
        m_currentOffset = std::sqrt(d.x * d.x + d.y * d.y);
        // Share of the remaining distance per step: 3 × 1/60 s = 0.05, so 100 units shrink to 95.
        // The clamp stops a long frame from overshooting.
        const float k = eng::Clamp01(m_damp * eng::Time::deltaTime());
        r->SetAnchoredPosition(now + d * k);
        co_await eng::WaitFrame();
    }
    m_isInLerp = false;
    // Closes the small gap left when the threshold ends the loop.
    if (eng::RectTransform* r = rect())
        r->SetAnchoredPosition(m_poses[static_cast<size_t>(m_currentIndex)]);
}

void RectTransformPositionsLerp::OnDisable() {
    // The object's sequences stop with it: finish the move at once.
    if (m_isInLerp) {
        m_isInLerp = false;
        if (eng::RectTransform* r = rect())
            if (m_currentIndex >= 0)
                r->SetAnchoredPosition(m_poses[static_cast<size_t>(m_currentIndex)]);
    }
    m_move.Stop();
}

// --- AutoScaleLoop ------------------------------------------------------------------------

void AutoScaleLoop::OnEnable() {
    if (!scales.empty()) transform()->SetLocalScale(scales[0]);
    if (loopOnEnable || active) StartLoop();
}

void AutoScaleLoop::StartLoop() {
    active = true;
    // On a disabled component only the flag is set; OnEnable starts the pulse later.
    if (!isActiveAndEnabled()) return;
    // Two pulses would fight over the scale; this also cuts off an ease back to rest.
    m_sequence.Stop();
    m_sequence = StartSequence(Pulse());
}

void AutoScaleLoop::StopLoop() {
    // Pulse notices the flag on its next step and then eases back for about a second.
    active = false;
}

eng::Sequence AutoScaleLoop::Pulse() {
    const eng::Vec3 rest = scales.size() > 0 ? scales[0] : eng::Vec3(1.f);
    // With a single scale, peak equals rest and nothing moves.
    const eng::Vec3 peak = scales.size() > 1 ? scales[1] : rest;
    while (active) {
        float at = eng::Time::time() * speed;
        // With period 2, curve time 5.5 becomes 1.5.
        if (curvePeriod > 0.f) at = std::fmod(at, curvePeriod);
        const float k = eng::Clamp01(curve.Evaluate(at));
        transform()->SetLocalScale(rest + (peak - rest) * k);
        co_await eng::WaitFrame();
    }
    float elapsed = 0.f;
    while (elapsed < 1.f) {
        const eng::Vec3 now = transform()->localScale();
        const float k = eng::Clamp01(8.f * eng::Time::deltaTime());
        transform()->SetLocalScale(now + (rest - now) * k);
        elapsed += eng::Time::deltaTime();
        co_await eng::WaitFrame();
    }
    transform()->SetLocalScale(rest);
}

// --- ShakeRectTfm -------------------------------------------------------------------------

void ShakeRectTfm::Awake() {
    if (!rect) rect = GetComponent<eng::RectTransform>();
    // Offsets are measured from this one stored position, so repeated shakes do not drift.
    if (eng::RectTransform* r = rect.get()) startLocalPos = newPos = r->anchoredPosition();
}

void ShakeRectTfm::OnEnable() {
    // Undoes the offset of a shake cut off by disabling.
    if (eng::RectTransform* r = rect.get()) r->SetAnchoredPosition(startLocalPos);
    t = 0.f;
}

void ShakeRectTfm::Shake() {
    if (!gameObject()->activeInHierarchy()) return;
    if (t != 0.f) {
        t = 0.f;  // the running shake starts over
        return;
    }
    StartSequence(ShakeSequence());
}

eng::Sequence ShakeRectTfm::ShakeSequence() {
    // A first step that lands on exactly 0 would look idle to Shake: start
    // from the first frame's step.
    do {
        // At speed 3 a shake lasts about a third of a second.
        t += eng::Time::deltaTime() * speed;
        // Reduced motion keeps the element still.
        newPos = {startLocalPos.x + shakeXCurve.Evaluate(t) * force * ComfortSettings::ShakeScale(),
                  startLocalPos.y};
        if (eng::RectTransform* r = rect.get()) r->SetAnchoredPosition(newPos);
        co_await eng::WaitFrame();
    } while (t < 1.f);
    // Zero means idle; left at 1 or more, the next Shake would only rewind t and start nothing.
    t = 0.f;
}

}  // namespace game
