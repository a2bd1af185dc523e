#pragma once
// The UI bot of automation (--ui): plays through the real screens by
// pressing their buttons through the UI driver (the same pointer events a
// mouse click sends), while the driving bot drives the races. What it
// presses is a table with one row per screen: the screen's class name (a
// popup or a panel) or the object name of a page shown inside a panel (the
// guide video page inside the home page), and the button to press there;
// a row may name another button for when the bot takes rewarded videos.
// The active popup is answered first, then the first row, in table order,
// whose page is shown (so a page inside a panel comes before its panel).
// Several rows may name the same screen: the first whose button can be
// pressed now (and whose condition, if it has one, holds) wins. A screen
// without a row that stays current for kStuckSeconds gets the back key. A
// video that did not pay (aborted, or refused by the publisher) leaves its
// screen up: the bot then takes the plain way on for the rest of that
// showing. Lives in the persistent scene.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace game {

struct UiBotRow {
    std::string screen;       ///< popup or panel class name, or the object name of a shown page
    std::string button;       ///< object name of the button to press
    std::string videoButton;  ///< pressed instead when the bot takes videos ("" = `button`)
    /// When set, the row answers only while this says so (a visit to the
    /// shop when the coins buy something there, say).
    std::function<bool()> when = nullptr;
};

/// The rows the bot answers screens with; other parts of the game add
/// theirs (AddUiBotRow) before the bot runs.
std::vector<UiBotRow>& UiBotTable();
/// Adds a row; with `first` it goes before the existing rows.
void AddUiBotRow(UiBotRow row, bool first = false);

class UiBot final : public eng::Component {
  public:
    /// Unscaled s between two presses (a click needs two frames to arrive,
    /// and screens animate in).
    static constexpr double kPressInterval = 0.5;
    /// Unscaled s a screen without a row may stay before the back key.
    static constexpr double kStuckSeconds = 3.0;

    /// Whether the bot watches rewarded videos when a screen offers one.
    bool takeVideos = true;

    /// The row that answers what is shown now (nullptr: nothing to press).
    static const UiBotRow* RowForCurrentScreens(bool takeVideos, std::string* button = nullptr);

    int presses() const { return m_presses; }
    const std::string& lastPressed() const { return m_lastPressed; }

    void Update() override;

  private:
    double m_nextPressAt = 0.0;
    double m_unknownSince = -1.0;
    std::string m_unknownScreen;
    std::string m_lastPressed;
    int m_presses = 0;
    /// Video buttons already pressed on the screen shown now.
    std::string m_videoScreen;
    std::vector<std::string> m_videosTried;
};

}  // namespace game
