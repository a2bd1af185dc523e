#pragma once
// Dialogs of the screen framework, shown over the panels; a manager keeps at
// most one of its popups shown (opening one closes the other).
//   AUIPopup        raises onPopupOpened / onPopupClosed when shown / hidden;
//                   Close runs OnClose and hides the popup.
//   AClosablePopup  a close button, IsClosable true, one-shot onClosed callbacks.
//   AConfirmPopup   accept and decline buttons with onConfirm / onDecline;
//                   closing it by any means counts as declining.
//   InformationPopup a closable popup with a title and a message.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/widgets/text.h"

namespace game {

class AUIManager;
class PushButton;

class AUIPopup : public eng::Component {
  public:
    static inline eng::Event<AUIPopup*> onPopupOpened;
    static inline eng::Event<AUIPopup*> onPopupClosed;

    eng::Handle<AUIManager> UIManager;

    void OnEnable() override;
    void OnDisable() override;

    virtual bool IsClosable() const { return false; }

    /// The button the key focus starts on when the popup opens (may be
    /// absent: a confirm popup's accept button, else the first button in
    /// reading order, the close button last).
    void SetPrimaryButton(PushButton* button);
    PushButton* primaryButton() const;
    /// OnClose, then hides the popup's object.
    virtual void Close();
    virtual void OnClose() {}

  private:
    eng::Handle<PushButton> m_primaryButton;
};

class AClosablePopup : public AUIPopup {
  public:
    /// Each callback runs at most once: the list is emptied when it runs.
    std::vector<std::function<void()>> onClosed;

    void SetCloseButton(PushButton* button);
    PushButton* closeButton() const;

    void Awake() override;
    void OnDestroy() override;
    bool IsClosable() const override { return true; }
    void OnClose() override;
    virtual void OnCloseButtonPressed() { Close(); }

  private:
    eng::Handle<PushButton> m_closeButton;
    eng::ScopedConnection m_closeClick;
};

class AConfirmPopup : public AClosablePopup {
  public:
    std::function<void()> onConfirm;
    std::function<void()> onDecline;

    void SetButtons(PushButton* accept, PushButton* decline);
    PushButton* confirmButton() const;
    PushButton* declineButton() const;

    void Awake() override;
    void OnDestroy() override;
    void OnDisable() override;
    void OnClose() override;
    /// Runs onConfirm (the popup stays open).
    virtual void OnAcceptButtonPressed();
    /// Runs onDecline once.
    virtual void OnDeclineButtonPressed();

  private:
    eng::Handle<PushButton> m_acceptButton;
    eng::Handle<PushButton> m_declineButton;
    eng::ScopedConnection m_acceptClick;
    eng::ScopedConnection m_declineClick;
};

class InformationPopup : public AClosablePopup {
  public:
    void SetLabels(eng::Text* title, eng::Text* message);
    void SetTitle(const std::string& text);
    void SetMessage(const std::string& text);

  private:
    eng::Handle<eng::Text> m_title;
    eng::Handle<eng::Text> m_message;
};

}  // namespace game
