/*
 * Turns the first entry of a collider tagged as the player's car into instant feedback and a
 * delayed respawn record. Nothing here clears m_triggered, so the gate works once per instance.
 */
#include "level/checkpoint.h"

#include "engine/core/transform.h"
#include "engine/physics/collider2d.h"
#include "engine/platform/haptics.h"
#include "engine/render/particle_system.h"
#include "engine/tween/tween.h"
#include "level/internal/level_sound.h"
#include "level/level_tags.h"

namespace game {

eng::Vec3 Checkpoint::respawnPoint() const {
    if (const eng::Transform* anchor = vehicleTFM.get()) return anchor->position();
    return transform()->position();
}

void Checkpoint::OnTriggerEnter2D(eng::Collider2D& other) {
    if (m_triggered || !other.gameObject()->CompareTag(kPlayerCarTag)) return;
    // Set before the effects and the sequence start, so a second tagged collider entering during
    // the delay cannot raise OnCheckpointTrigger again.
    m_triggered = true;
    for (const auto& flag : m_listAnim)
        if (eng::Transform* t = flag.get())
            eng::Tween::PunchRotation(t, {0.f, 0.f, 25.f}, 0.8f, 6, 0.6f).SetLink(t);
    for (const auto& effect : m_listPS)
        if (eng::ParticleSystem* ps = effect.get()) ps->Play();
    OnCheckpointShowTxt.Raise();
    StartSequence(DelayTriggerEvent());
    eng::Haptics::Play(eng::HapticPattern::RigidImpact);
    PlayLevelSfx("Checkpoint");
}

eng::Sequence Checkpoint::DelayTriggerEvent() {
    co_await eng::WaitSeconds(kTriggerDelay);
    // Passes this gate itself, so a listener can read respawnPoint() from it.
    OnCheckpointTrigger.Raise(this);
}

}  // namespace game
