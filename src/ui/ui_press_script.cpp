/*
 * Tries the pending presses on each update and marks one done when the driver accepts it.
 */
#include "ui/ui_press_script.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "ui/framework/ui_driver.h"

namespace game {

void UiPressScript::Update() {
    bool pending = false;
    for (ScriptedPress& press : presses) {
        if (press.done) continue;
        pending = true;
        if (eng::Time::timeAsDouble() < press.atSeconds) continue;
        if (!UiDriver::Press(press.button)) continue;  // not shown yet: try again next frame
        press.done = true;
        eng::LogInfo(eng::Str("Pressed ", press.button, " at ", eng::Time::timeAsDouble(), " s"));
    }
    // Runs one update after the last press succeeds, or on the first for an empty list.
    if (!pending) SetReceivesUpdate(false);
}

}  // namespace game
