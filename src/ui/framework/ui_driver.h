#pragma once
// The UI driver of automation: presses a button by its object name through
// the same pointer events a mouse click sends (a left-button press and
// release at the button's centre, delivered by the next frames' input), and
// reads which panel and popup are current and what a label says. Tests and
// the command line use it; the game itself never does.

#include <optional>
#include <string>
#include <string_view>

namespace eng {
class GameObject;
}

namespace game {

class UiDriver {
  public:
    /// The shown object named `name` under a live canvas (the top-most in
    /// draw order when several share the name), or nullptr.
    static eng::GameObject* Find(std::string_view name);
    /// Queues a click on the shown, usable button named `name`: mouse down
    /// and up at its centre. The press arrives with the next frame, the
    /// click with the one after. False (nothing queued) when no such button
    /// is shown or it cannot be used now.
    static bool Press(std::string_view name);
    /// The class of the current panel and of the active popup ("" for none).
    static std::string CurrentPanel();
    static std::string CurrentPopup();
    /// The text of the label named `name` (or of the first label under it).
    static std::optional<std::string> TextOf(std::string_view name);
};

}  // namespace game
