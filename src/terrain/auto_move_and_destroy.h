#pragma once
// Background and decor movers: an object that drifts left at a steady speed
// and is destroyed once it has passed x = -20 (birds crossing the sky). The
// drift is along the world x axis; the vanish line is read in the parent's
// frame, which is the world for a root object and, for decor hung under the
// camera's background, a line just past the left edge of the view.

#include "engine/core/component.h"

namespace game {

class AutoMoveAndDestroy final : public eng::Component {
  public:
    static constexpr float kVanishX = -20.f;

    /// Sets the leftward speed in units per second.
    void Init(float speedMove) { m_speedMove = speedMove; }
    float speedMove() const { return m_speedMove; }

    void Update() override;

  private:
    float m_speedMove = 0.f;
};

}  // namespace game
