/*
 * Shapes and breaks a chain of planks by switching bodies and hinges on existing objects, without
 * creating or removing any. SetParts has to come before SetLength, which can pick the active
 * planks and static ends only once there are parts. The trigger of BridgeBreaker then calls Cut,
 * and a delayed sequence completes the break by disabling a collider and moving the planks to
 * another layer.
 */
#include "terrain/bridge.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/hinge_joint2d.h"
#include "engine/physics/rigidbody2d.h"

namespace game {
namespace {

bool IsCar(const eng::Collider2D& other) {
    const eng::GameObject* go = other.gameObject();
    return go && (go->CompareTag("Player") || go->CompareTag("Enemy"));
}

/// Switches a plank's hinge limits on (angleLimit ≥ 0) and sets them to ±angleLimit (> 0).
void Limit(eng::Rigidbody2D& plank, float angleLimit) {
    if (angleLimit < 0.f) return;
    auto* hinge = plank.gameObject()->GetComponent<eng::HingeJoint2D>();
    if (!hinge) return;
    hinge->SetUseLimits(true);
    if (angleLimit > 0.f) hinge->SetLimits({-angleLimit, angleLimit});
}

}  // namespace

void Bridge::SetParts(std::vector<eng::Rigidbody2D*> planks) {
    m_parts.clear();
    for (eng::Rigidbody2D* p : planks) m_parts.emplace_back(p);
}

std::vector<eng::Rigidbody2D*> Bridge::parts() const {
    std::vector<eng::Rigidbody2D*> out;
    for (const auto& p : m_parts) out.push_back(p.get());
    return out;
}

void Bridge::SetLength(float value) {
    m_length = value;
    // Without parts the value is stored but not marked as applied, so the same length still takes
    // effect when set again after SetParts.
    if (value == m_lengthInternal || m_parts.empty()) return;
    m_lengthInternal = value;
    const int last = static_cast<int>(m_parts.size()) - 1;
    // With ten planks, a length of 7 gives ceil(4.67) = 5: planks 0 to 5 are active, 0 and 5
    // static. The clamp stops a long value at the last plank and a negative one at 0.
    const int count = std::clamp(static_cast<int>(std::ceil(value / kPlankLength)), 0, last);
    for (int i = 0; i <= last; ++i) {
        eng::Rigidbody2D* plank = m_parts[static_cast<size_t>(i)].get();
        if (!plank) continue;
        plank->gameObject()->SetActive(i <= count);
        plank->SetBodyType(i == 0 || i == count ? eng::RigidbodyType2D::Static
                                                : eng::RigidbodyType2D::Dynamic);
    }
}

void Bridge::Cut(int numCut, float angleLimit) {
    const int last = static_cast<int>(m_parts.size()) - 1;
    if (last < 0) return;
    if (numCut == -1) {
        // Starts at 1 so that plank 0 stays the static anchor the chain hangs from.
        for (int i = 1; i <= last; ++i) {
            eng::Rigidbody2D* plank = m_parts[static_cast<size_t>(i)].get();
            if (!plank) continue;
            Limit(*plank, angleLimit);
            if (plank->bodyType() == eng::RigidbodyType2D::Static)
                plank->SetBodyType(eng::RigidbodyType2D::Dynamic);
        }
        return;
    }
    numCut = std::min(numCut, last);
    if (angleLimit >= 0.f && numCut > 1)
        for (int i = 1; i <= numCut - 1; ++i)
            if (eng::Rigidbody2D* plank = m_parts[static_cast<size_t>(i)].get())
                Limit(*plank, angleLimit);
    // The min above bounds only the upper end, so a negative value other than −1 has to stop here
    // before it becomes an index.
    if (numCut < 0) return;
    if (eng::Rigidbody2D* plank = m_parts[static_cast<size_t>(numCut)].get())
        if (auto* hinge = plank->gameObject()->GetComponent<eng::HingeJoint2D>())
            hinge->SetEnabled(false);
}

int BridgeBreaker::LayerFromLayermask(int mask) {
    // Unsigned, so that bit 31 can be tested like the others. Mask 8704 has bits 13 and 9 set, and
    // the downward scan returns 13.
    const auto bits = static_cast<unsigned>(mask);
    for (int layer = 31; layer >= 0; --layer)
        if (bits & (1u << layer)) return layer;
    return -1;
}

void BridgeBreaker::OnTriggerEnter2D(eng::Collider2D& other) {
    if (m_activated || !IsCar(other)) return;
    // Set before the cut, so further cars entering the trigger find the break already done.
    m_activated = true;
    StartSequence(DisableAICollider(kDisableDelay));
    // An m_angleLimit of 30 gives hinges ±15 degrees; a negative one stays negative and leaves the
    // limits untouched.
    if (Bridge* bridge = m_bridge.get()) bridge->Cut(m_numCut, m_angleLimit * 0.5f);
}

eng::Sequence BridgeBreaker::DisableAICollider(float delay) {
    co_await eng::WaitSeconds(delay);
    // The handles are read after the wait, because the collider, the bridge or a plank may have
    // gone in the meantime.
    if (eng::Collider2D* ai = m_aiCollider.get()) ai->SetEnabled(false);
    const int layer = LayerFromLayermask(planksLayerMask);
    if (Bridge* bridge = m_bridge.get())
        for (int i = 0; i < bridge->partCount(); ++i)  // no list copy: this runs in play
            if (eng::Rigidbody2D* plank = bridge->part(i); plank && layer >= 0)
                plank->gameObject()->SetLayer(layer);
}

}  // namespace game
