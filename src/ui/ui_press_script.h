#pragma once
// Presses asked for on the command line (--press NAME@SECONDS): from that
// many seconds of game time on, the button named NAME is pressed through the
// UI driver (real pointer events) as soon as it is shown and usable; each
// press happens once and is logged. Lives in the persistent scene.

#include <string>
#include <vector>

#include "engine/core/component.h"

namespace game {

struct ScriptedPress {
    std::string button;    ///< object name
    double atSeconds = 0;  ///< game time from which to press
    bool done = false;
};

class UiPressScript final : public eng::Component {
  public:
    std::vector<ScriptedPress> presses;

    void Update() override;
};

}  // namespace game
