#pragma once
// Background and decor movers, part two: the root of an environment's
// background. Holds its parallax layers and a global factor that scales
// every layer's speed (a tournament level slows them all); the factors
// accumulate, so writing 0.7 twice leaves the layers at 0.49 of their
// authored speed.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class ParallaxElement;

class ParallaxManager final : public eng::Component {
  public:
    /// The layers the global factor reaches (authored).
    void SetElements(std::vector<eng::Handle<ParallaxElement>> elements);
    const std::vector<eng::Handle<ParallaxElement>>& elements() const { return m_parallaxElements; }

    /// The last global factor applied.
    float GlobalSpeed() const { return m_globalSpeed; }
    /// Stores `value` and multiplies every layer's speed by it.
    void SetGlobalSpeed(float value);

    void Awake() override;

  private:
    std::vector<eng::Handle<ParallaxElement>> m_parallaxElements;
    float m_globalSpeed = 1.f;
};

}  // namespace game
