/*
 * Turns physics callbacks into named sound requests by walking one of two rule lists. Matching
 * rules from either list go through Play, which picks a name, works out the volume and hands both
 * to the SoundManager together with this object's own source. A missing name list, source or
 * manager is logged once and drops the sound. Rule order matters for contacts, since one rule can
 * end the pass.
 */
#include "vehicle/sfx_on_collision.h"

#include <algorithm>
#include <utility>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/rigidbody2d.h"
#include "vehicle/sound_manager.h"

namespace game {

// The pointers are kept as handles, and the contact test skips empty ones.
void SFXOnCollision::SetUpColliders(std::vector<eng::Collider2D*> colliders) {
    m_upColliders.assign(colliders.begin(), colliders.end());
}

void SFXOnCollision::SetBottomColliders(std::vector<eng::Collider2D*> colliders) {
    m_bottomColliders.assign(colliders.begin(), colliders.end());
}

void SFXOnCollision::SetTriggers(std::vector<SfxTrigger> colliderTriggers, std::vector<SfxTrigger> collisionTriggers) {
    m_colliderTriggers = std::move(colliderTriggers);
    m_collisionTriggers = std::move(collisionTriggers);
}

float SFXOnCollision::VolumeFor(const SfxTrigger& trigger) const {
    if (!trigger.velocityAffected) return 1.f;
    const eng::Rigidbody2D* body = m_rigidBody2D.get();
    // Without a body the speed is unknown, so the request still goes out, at volume 0.
    if (!body) {
        eng::LogOnce(eng::LogLevel::Error, "SFXOnCollision on '" + gameObject()->name +
                                               "': a velocity-affected sound needs m_rigidBody2D; it plays silent");
        return 0.f;
    }
    // The volume grows linearly with speed: 10 units/s gives 0.5.
    return eng::InverseLerp(0.f, kFullVolumeSpeed, glm::length(body->velocity()));
}

void SFXOnCollision::Play(const SfxTrigger& trigger, bool once) {
    if (trigger.sfxNames.empty()) {
        eng::LogOnce(eng::LogLevel::Error, "SFXOnCollision on '" + gameObject()->name + "': a trigger for tag '" +
                                               trigger.tag + "' has no sfxNames; it plays nothing");
        return;
    }
    eng::AudioSource* source = m_source.get();
    if (!source) {
        eng::LogOnce(eng::LogLevel::Error, "SFXOnCollision on '" + gameObject()->name +
                                               "' has no audio source (m_source); its sounds are not played");
        return;
    }
    SoundManager* sounds = SoundManager::Instance();
    if (!sounds) {
        eng::LogOnce(eng::LogLevel::Error, "SFXOnCollision: no SoundManager in the scene; contact sounds are not played");
        return;
    }
    // The index relies on the upper bound being excluded: three names give 0, 1 or 2. The empty
    // check above guarantees at least one choice.
    const int pick = eng::Random::Range(0, static_cast<int>(trigger.sfxNames.size()));
    sounds->PlaySfxOnSource(source, trigger.sfxNames[static_cast<size_t>(pick)], VolumeFor(trigger), once);
}

void SFXOnCollision::OnTriggerEnter2D(eng::Collider2D& other) {
    const std::string& tag = other.gameObject()->tag;
    // The loop does not stop at a match, so two rules with the same tag both play, layered.
    for (const SfxTrigger& trigger : m_colliderTriggers)
        if (trigger.tag == tag) Play(trigger, false);
}

void SFXOnCollision::OnCollisionEnter2D(const eng::Collision2D& collision) {
    const eng::GameObject* other = collision.gameObject;
    if (!other) return;
    for (const SfxTrigger& trigger : m_collisionTriggers) {
        if (other->tag != trigger.tag) continue;
        // A layer index is compared with a single index taken from the mask: a mask holding layers
        // 3 and 8 answers layer 8 only.
        if (other->layer() != eng::LayerMask::HighestLayer(trigger.layerMask)) continue;
        if (trigger.localUpOnly) {
            const bool fromUp = std::any_of(m_upColliders.begin(), m_upColliders.end(),
                                            [&](const eng::Handle<eng::Collider2D>& c) {
                                                return c && c.get() == collision.otherCollider;
                                            });
            // Rules placed earlier have already played. With rules A, B (up only) and C all
            // matching by tag and layer, a contact of another collider plays A and never reaches
            // C.
            if (!fromUp) return;  // this contact plays no further rule
        }
        Play(trigger, trigger.once);
    }
}

}  // namespace game
