/*
 * Connects a page's back button to the manager's Back for as long as the page lives.
 */
#include "ui/framework/ui_panel.h"

#include "ui/framework/push_button.h"
#include "ui/framework/ui_manager.h"

namespace game {

void AUIPanel::SetBackButton(PushButton* button) {
    m_backButton = button;
}
PushButton* AUIPanel::backButton() const {
    return m_backButton.get();
}

void AUIPanel::SetPrimaryButton(PushButton* button) {
    m_primaryButton = button;
}
PushButton* AUIPanel::primaryButton() const {
    return m_primaryButton.get();
}

// Connects the button known at this moment, so SetBackButton has to come before Awake; a button
// set later gets no click handler.
void AUIPanel::Awake() {
    if (PushButton* button = m_backButton.get())
        m_backClick = button->onClick.Add([this] { OnBackButtonPressed(); });
}

void AUIPanel::OnDestroy() {
    m_backClick.Disconnect();
}

// Does nothing until a manager has registered the page.
void AUIPanel::OnBackButtonPressed() {
    if (AUIManager* manager = UIManager.get()) manager->Back(false);
}

}  // namespace game
