#pragma once
// The finish line of a level. The first car to reach it decides the race:
// the player's car stops and wins the level, an opponent's car fails it.
// Other bodies pass without effect and leave it armed. Once decided it stays
// disabled until Retry re-arms it. Trigger callback, main thread.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class Collider2D;
class ParticleSystem;
}  // namespace eng

namespace game {

class Level;

class EndLevelTrigger final : public eng::Component {
  public:
    /// Celebration effects played when the player wins.
    std::vector<eng::Handle<eng::ParticleSystem>> m_listPS;

    /// The level the finish belongs to (set by the level when it is created).
    void SetLevel(Level* level);
    Level* level() const;
    /// The finish has decided the race.
    bool isTriggered() const { return m_isTriggered; }
    /// Re-arms the finish.
    void Retry();

    void OnTriggerEnter2D(eng::Collider2D& other) override;

  private:
    eng::Handle<Level> m_level;
    bool m_isTriggered = false;
};

}  // namespace game
