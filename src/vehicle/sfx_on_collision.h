#pragma once
// Plays sounds when the object it sits on touches or enters something: the
// triggers of one list answer bodies entering its trigger areas (by tag),
// those of another answer contacts (by tag, layer and, optionally, only
// contacts of its "up" colliders). A trigger picks one of its names at
// random and can scale the volume by the own body's speed. It asks the
// sound manager to play on its own audio source. Physics callbacks only.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class AudioSource;
class Collider2D;
class Rigidbody2D;
struct Collision2D;
}  // namespace eng

namespace game {

/// One sound rule (field order as authored).
struct SfxTrigger {
    std::vector<std::string> sfxNames;  ///< candidate effect names; one is picked at random
    std::string tag;                    ///< tag of the other object
    int layerMask = 0;                  ///< only the highest set layer counts (contacts only)
    bool velocityAffected = false;      ///< volume = inverse-lerp(0, 20, own body speed)
    bool localUpOnly = false;           ///< contacts only: only contacts of the up colliders count
    bool once = false;                  ///< contacts only: play only when the source is silent
};

class SFXOnCollision : public eng::Component {
public:
    /// Own body speed (units/s) at which a velocity-affected sound plays at full volume.
    static constexpr float kFullVolumeSpeed = 20.f;

    // --- authored ------------------------------------------------------------------
    void SetSource(eng::AudioSource* source) { m_source = source; }
    /// The body whose speed scales velocity-affected sounds.
    void SetRigidBody2D(eng::Rigidbody2D* body) { m_rigidBody2D = body; }
    void SetUpColliders(std::vector<eng::Collider2D*> colliders);
    /// Kept for the content; nothing reads them.
    void SetBottomColliders(std::vector<eng::Collider2D*> colliders);
    /// Rules for bodies entering a trigger area, and for contacts.
    void SetTriggers(std::vector<SfxTrigger> colliderTriggers, std::vector<SfxTrigger> collisionTriggers);

    eng::AudioSource* source() const { return m_source.get(); }
    eng::Rigidbody2D* rigidBody2D() const { return m_rigidBody2D.get(); }
    const std::vector<SfxTrigger>& colliderTriggers() const { return m_colliderTriggers; }
    const std::vector<SfxTrigger>& collisionTriggers() const { return m_collisionTriggers; }

    /// 1, or inverse-lerp(0, 20, own body speed) for a velocity-affected trigger.
    float VolumeFor(const SfxTrigger& trigger) const;

    // --- physics callbacks ---------------------------------------------------------
    /// Every trigger rule whose tag is the entering collider's tag plays, as a
    /// layered one-shot (layer, up colliders and `once` play no part).
    void OnTriggerEnter2D(eng::Collider2D& other) override;
    /// The contact rules in order: tag, then layer must match; a rule limited
    /// to the up colliders meeting a contact of another collider ends the
    /// pass; a matching rule plays with its `once`.
    void OnCollisionEnter2D(const eng::Collision2D& collision) override;

private:
    void Play(const SfxTrigger& trigger, bool once);

    eng::Handle<eng::AudioSource> m_source;
    eng::Handle<eng::Rigidbody2D> m_rigidBody2D;
    std::vector<eng::Handle<eng::Collider2D>> m_upColliders;
    std::vector<eng::Handle<eng::Collider2D>> m_bottomColliders;
    std::vector<SfxTrigger> m_colliderTriggers;
    std::vector<SfxTrigger> m_collisionTriggers;
};

}  // namespace game
