/*
 * Answers the current screen with one button press at a time. Update waits out the press interval,
 * asks RowForCurrentScreens for the first table row that fits and can be pressed, and presses its
 * button through UiDriver. It remembers the video buttons used on the current screen, so a repeat
 * falls back to the plain button. When no row answers, a timer decides whether the screen is
 * unknown for long enough to send the back key.
 */
#include "ui/ui_bot.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/fake_input.h"
#include "engine/widgets/button.h"
#include "ui/framework/ui_driver.h"

namespace game {

// Built on the first call, so rows can be added from anywhere without depending on start-up order.
// Callers get the live table, and its order is the priority.
std::vector<UiBotRow>& UiBotTable() {
    static std::vector<UiBotRow> rows = {
        // Popups.
        {"UnlockGaragePopup", "UnlockGaragePopupOkButton", ""},
        {"UnlockTournamentPopup", "UnlockTournamentPopupOkButton", ""},
        {"InformationPopup", "InformationOkButton", ""},
        {"LeaveGamePopup", "LeaveDeclineButton", ""},
        // The win popup's embedded item offer comes before its collect buttons.
        // Each video row is followed by the plain way on, for when no video is ready.
        {"WinPopup", "ItemUnlock_ShopType_NoThanksBtn", "ItemUnlock_ShopType_RV_ClaimBtn"},
        {"WinPopup", "ItemUnlock_ShopType_NoThanksBtn", ""},
        {"WinPopup", "ItemUnlock_TournamentType_NoThanksBtn",
         "ItemUnlock_TournamentType_RV_ClaimBtn"},
        {"WinPopup", "ItemUnlock_TournamentType_NoThanksBtn", ""},
        {"WinPopup", "NormalCollectBtn", "RVCollectBtn"},
        {"WinPopup", "NormalCollectBtn", ""},
        {"LosePopup", "LoseNoThanksBtn", "RetryRVBtn"},
        {"LosePopup", "LoseNoThanksBtn", ""},
        {"DailyItemUnlockPopup", "DailyItemPopUp_NoThanksBtn", "DailyItemPopUp_RV_ClaimBtn"},
        {"DailyItemUnlockPopup", "DailyItemPopUp_NoThanksBtn", ""},
        // A mission reward is taken (it is free).
        {"ItemUnlockPopup", "ItemUnlock_StatsPanelType_RV_ClaimBtn", ""},
        // Pages inside panels, before their panel.
        {"GuidePanel", "GuidePlayButton", ""},
        // Panels.
        {"MainPanel", "StartButton", ""},
        {"TournamentStartPanel", "TournamentStartButton", ""},
        {"TournamentPanel", "TournamentPlayButton", ""},
        {"TournamentPanel", "TournamentHomeButton", "TournamentSkipCooldownButton"},
    };
    return rows;
}

// Two rows added with `first` end up in reverse order, the later one in front. Adding may move the
// rows in memory, so a row pointer obtained earlier must not be used afterwards.
void AddUiBotRow(UiBotRow row, bool first) {
    auto& rows = UiBotTable();
    if (first)
        rows.insert(rows.begin(), std::move(row));
    else
        rows.push_back(std::move(row));
}

namespace {

// A missing object, one without a Button and a button that is not interactable all give false,
// which sends the search on to the next row.
bool CanPress(const std::string& name) {
    eng::GameObject* go = UiDriver::Find(name);
    const eng::Button* button = go ? go->GetComponent<eng::Button>() : nullptr;
    return button && button->IsInteractable();
}

const std::string& ButtonOf(const UiBotRow& row, bool takeVideos) {
    return takeVideos && !row.videoButton.empty() ? row.videoButton : row.button;
}

}  // namespace

const UiBotRow* UiBot::RowForCurrentScreens(bool takeVideos, std::string* button) {
    const std::string popup = UiDriver::CurrentPopup();
    const std::string panel = UiDriver::CurrentPanel();
    for (const UiBotRow& row : UiBotTable()) {
        // With a popup up, only its own rows count, so the panel beneath is left alone. Without
        // one, a row also fits when an object of its screen name can be found, which is how pages
        // inside panels match.
        const bool shown = popup.empty() ? (row.screen == panel ||
                                            (row.screen != panel && UiDriver::Find(row.screen)))
                                         : row.screen == popup;
        if (!shown || (row.when && !row.when())) continue;
        const std::string& name = ButtonOf(row, takeVideos);
        // This makes paired rows work: if RVCollectBtn cannot be pressed, the WinPopup row naming
        // it is skipped and the next one offers NormalCollectBtn. `button` is written only when a
        // row is returned.
        if (!CanPress(name)) continue;
        if (button) *button = name;
        return &row;
    }
    return nullptr;
}

void UiBot::Update() {
    const double now = eng::Time::unscaledTimeAsDouble();
    if (now < m_nextPressAt) return;
    std::string button;
    const std::string popupNow = UiDriver::CurrentPopup();
    const std::string screenNow = popupNow.empty() ? UiDriver::CurrentPanel() : popupNow;
    // Another screen name starts a new showing, so its video buttons may be tried again.
    if (screenNow != m_videoScreen) {
        m_videoScreen = screenNow;
        m_videosTried.clear();
    }
    if (const UiBotRow* row = RowForCurrentScreens(takeVideos, &button)) {
        // For example, RVCollectBtn is pressed and noted; if WinPopup still offers it at the next
        // press, the second lookup without videos yields NormalCollectBtn.
        if (button == row->videoButton) {
            // The same video button again on the same screen: the last one
            // did not pay, so take the plain way on.
            if (std::find(m_videosTried.begin(), m_videosTried.end(), button) !=
                m_videosTried.end())
                RowForCurrentScreens(false, &button);
            else
                m_videosTried.push_back(button);
        }
        m_unknownSince = -1.0;
        // A press that fails does not set the wait, so the next Update tries again at once.
        if (UiDriver::Press(button)) {
            ++m_presses;
            m_lastPressed = button;
            m_nextPressAt = now + kPressInterval;
        }
        return;
    }
    // A screen the table does not know: after a while, the back key.
    const std::string popup = UiDriver::CurrentPopup();
    const std::string screen = popup.empty() ? UiDriver::CurrentPanel() : popup;
    // An empty name and GamePanel never get the back key. Neither does a screen that has a row
    // whose button cannot be pressed yet; the bot just waits there.
    bool known = screen.empty() || screen == "GamePanel";
    for (const UiBotRow& row : UiBotTable()) known = known || row.screen == screen;
    if (known) {
        m_unknownSince = -1.0;
        return;
    }
    // -1 means the timer is not running. It starts over when a different unknown screen appears.
    if (m_unknownSince < 0.0 || m_unknownScreen != screen) {
        m_unknownSince = now;
        m_unknownScreen = screen;
        return;
    }
    if (now - m_unknownSince < kStuckSeconds) return;
    eng::LogInfo("UI bot: no row for " + screen + "; pressing back");
    eng::FakeInput::PressBack();
    // Restarting the timer spaces out the back keys: a screen first seen at 10 s gets one at 13 s
    // and, if still there, another at about 16 s.
    m_unknownSince = now;
    m_nextPressAt = now + kPressInterval;
}

}  // namespace game
