#pragma once
// The plank bridge that breaks under a car. `Bridge` keeps a chain of planks
// (each a rigid body holding on to the one before by a hinge): setting its
// length activates the planks that span it, the first and the last of them
// static anchors and the others hanging on their hinges. `BridgeBreaker`
// sits on a trigger in front of the bridge: the first car that enters cuts
// the chain (or releases the far end), and 0.75 s later switches off the
// opponents' collider and moves the planks to the layer they fall on.
// Physics callbacks and one timed sequence; main thread only.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"

namespace eng {
class Collider2D;
class Rigidbody2D;
}  // namespace eng

namespace game {

class Bridge final : public eng::Component {
  public:
    /// Length one plank spans, world units.
    static constexpr float kPlankLength = 1.5f;

    /// The planks from the start of the bridge, each with a HingeJoint2D (authored).
    void SetParts(std::vector<eng::Rigidbody2D*> planks);
    std::vector<eng::Rigidbody2D*> parts() const;
    int partCount() const { return static_cast<int>(m_parts.size()); }
    /// Plank `i` (0 ≤ i < partCount()), or null once it is gone.
    eng::Rigidbody2D* part(int i) const { return m_parts[static_cast<size_t>(i)].get(); }

    /// The authored length, world units.
    float length() const { return m_length; }
    /// A value other than the last applied one activates planks 0 to
    /// count = min(planks − 1, ceil(value / 1.5)); planks 0 and count are
    /// static, those between dynamic, the rest inactive.
    void SetLength(float value);
    float lengthInternal() const { return m_lengthInternal; }

    /// Breaks the chain. numCut −1: the hinges of planks 1 on get their limits
    /// (angleLimit ≥ 0 switches them on, > 0 also sets ±angleLimit) and the
    /// far anchor turns dynamic, so the bridge swings down from its first
    /// plank. Otherwise numCut is clamped to the last plank; planks 1 to
    /// numCut − 1 get their limits the same way and plank numCut's hinge is
    /// disabled.
    void Cut(int numCut, float angleLimit);

  private:
    std::vector<eng::Handle<eng::Rigidbody2D>> m_parts;
    float m_length = 0.f;
    float m_lengthInternal = -1.f;
};

class BridgeBreaker final : public eng::Component {
  public:
    /// Seconds between the break and the planks' layer change.
    static constexpr float kDisableDelay = 0.75f;

    int planksLayerMask = 0;                    ///< the layer the planks move to after the break
    eng::Handle<Bridge> m_bridge;               ///< the bridge to break
    eng::Handle<eng::Collider2D> m_aiCollider;  ///< carries opponents across; off after the break
    int m_numCut = -1;         ///< plank whose hinge breaks; −1 releases the far end
    float m_angleLimit = 0.f;  ///< twice the hinge limit applied, deg

    bool activated() const { return m_activated; }

    /// Index of the highest set bit of `mask`; −1 for an empty mask.
    static int LayerFromLayermask(int mask);

    /// A car ("Player" or "Enemy") entering breaks the bridge once.
    void OnTriggerEnter2D(eng::Collider2D& other) override;

  private:
    eng::Sequence DisableAICollider(float delay);

    bool m_activated = false;
};

}  // namespace game
