/*
 * Reports popups opening and closing through shared events raised from OnEnable and OnDisable,
 * which the UI manager listens to. Close first runs the virtual OnClose, where derived popups call
 * their callbacks, and then deactivates the object, which raises the closed event. Buttons are
 * connected in Awake and so must be set before it.
 */
#include "ui/framework/ui_popup.h"

#include "engine/core/game_object.h"
#include "engine/widgets/text.h"
#include "ui/framework/push_button.h"

namespace game {

void AUIPopup::OnEnable() {
    onPopupOpened.Raise(this);
}
void AUIPopup::OnDisable() {
    onPopupClosed.Raise(this);
}

void AUIPopup::SetPrimaryButton(PushButton* button) {
    m_primaryButton = button;
}
PushButton* AUIPopup::primaryButton() const {
    return m_primaryButton.get();
}

// OnClose runs while the popup is still active, so its callbacks can still read the popup's state.
void AUIPopup::Close() {
    OnClose();
    gameObject()->SetActive(false);
}

// --- closable --------------------------------------------------------------------------------

void AClosablePopup::SetCloseButton(PushButton* button) {
    m_closeButton = button;
}
PushButton* AClosablePopup::closeButton() const {
    return m_closeButton.get();
}

void AClosablePopup::Awake() {
    if (PushButton* button = m_closeButton.get())
        m_closeClick = button->onClick.Add([this] { OnCloseButtonPressed(); });
}

void AClosablePopup::OnDestroy() {
    m_closeClick.Disconnect();
}

void AClosablePopup::OnClose() {
    std::vector<std::function<void()>> callbacks;
    // The list is emptied before any callback runs. A callback that opens another popup makes the
    // manager close this one again, and that second pass finds nothing to repeat. Callbacks added
    // meanwhile wait for the next Close.
    callbacks.swap(onClosed);
    for (auto& callback : callbacks)
        if (callback) callback();
}

// --- confirm ---------------------------------------------------------------------------------

void AConfirmPopup::SetButtons(PushButton* accept, PushButton* decline) {
    m_acceptButton = accept;
    m_declineButton = decline;
}
PushButton* AConfirmPopup::confirmButton() const {
    return m_acceptButton.get();
}
PushButton* AConfirmPopup::declineButton() const {
    return m_declineButton.get();
}

void AConfirmPopup::Awake() {
    AClosablePopup::Awake();
    if (PushButton* accept = m_acceptButton.get())
        m_acceptClick = accept->onClick.Add([this] { OnAcceptButtonPressed(); });
    if (PushButton* decline = m_declineButton.get())
        m_declineClick = decline->onClick.Add([this] { OnDeclineButtonPressed(); });
}

void AConfirmPopup::OnDestroy() {
    m_acceptClick.Disconnect();
    m_declineClick.Disconnect();
    AClosablePopup::OnDestroy();
}

// The handlers last for one showing and must be set again for the next. They are cleared before
// the closed event is raised, so handlers set by a listener of that event survive.
void AConfirmPopup::OnDisable() {
    onConfirm = nullptr;
    onDecline = nullptr;
    AClosablePopup::OnDisable();
}

// Closing counts as declining: onDecline runs if it is still set, followed by the onClosed
// callbacks.
void AConfirmPopup::OnClose() {
    OnDeclineButtonPressed();
    AClosablePopup::OnClose();
}

void AConfirmPopup::OnAcceptButtonPressed() {
    if (onConfirm) onConfirm();
}

void AConfirmPopup::OnDeclineButtonPressed() {
    if (!onDecline) return;
    // Moved out before the call, so it runs once even if the handler closes the popup, which leads
    // back here. The local copy also keeps the running function alive when OnDisable clears the
    // member.
    std::function<void()> decline = std::move(onDecline);
    onDecline = nullptr;
    decline();
}

// --- information -----------------------------------------------------------------------------

void InformationPopup::SetLabels(eng::Text* title, eng::Text* message) {
    m_title = title;
    m_message = message;
}
// Without a title label the text is dropped.
void InformationPopup::SetTitle(const std::string& text) {
    if (eng::Text* t = m_title.get()) t->text = text;
}
void InformationPopup::SetMessage(const std::string& text) {
    if (eng::Text* t = m_message.get()) t->text = text;
}

}  // namespace game
