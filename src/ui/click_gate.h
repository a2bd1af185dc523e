#pragma once
// One button action per frame for a whole screen: two buttons of a popup
// pressed in the same frame run only the first (the button itself already
// drops its own second click of a frame).

#include <cstdint>

#include "engine/core/time.h"

namespace game {

class ClickGate {
  public:
    /// True for the first call of a frame, false for the others.
    bool Pass() {
        const int64_t frame = eng::Time::frameCount();
        if (frame == m_frame) return false;
        m_frame = frame;
        return true;
    }

  private:
    int64_t m_frame = -1;
};

}  // namespace game
