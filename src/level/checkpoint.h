#pragma once
// A checkpoint gate on the track. The first time the player's car drives
// through its trigger it plays its flag animations and effects, asks the
// level to show the checkpoint banner, and one second (scaled time) later
// tells the level to record it as the respawn point. Opponents never trigger
// it. It knows nothing of respawning itself. Trigger callback and one timed
// sequence, main thread.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class Collider2D;
class ParticleSystem;
class Transform;
}  // namespace eng

namespace game {

class Checkpoint final : public eng::Component {
  public:
    /// Raised 1 s after the pass with the checkpoint passed.
    static inline eng::Event<Checkpoint*> OnCheckpointTrigger;
    /// Raised at the pass (the level shows its banner).
    static inline eng::Event<> OnCheckpointShowTxt;

    /// Delay between the pass and OnCheckpointTrigger, s of scaled time.
    static constexpr float kTriggerDelay = 1.f;

    eng::Handle<eng::Transform> vehicleTFM;  ///< where a car is put back at this checkpoint
    /// Effects played at the pass (two slots; empty slots are skipped).
    std::vector<eng::Handle<eng::ParticleSystem>> m_listPS{2};
    /// Flags that wave (a punch of their rotation) at the pass; two slots.
    std::vector<eng::Handle<eng::Transform>> m_listAnim{2};

    bool triggered() const { return m_triggered; }
    /// World position of vehicleTFM (the checkpoint's own without one).
    eng::Vec3 respawnPoint() const;

    void OnTriggerEnter2D(eng::Collider2D& other) override;

  private:
    eng::Sequence DelayTriggerEvent();

    bool m_triggered = false;
};

}  // namespace game
