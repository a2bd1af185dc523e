#pragma once
// A full-screen page of the screen framework (home, garage, shop, the race
// HUD). Exactly one panel is current; the manager shows and hides panel
// objects and keeps the history. Subclasses override OnBackAction (false:
// Back does nothing on this page unless forced) and OnBackButtonPressed.
// The keyboard and gamepad focus starts on the page's primary button when
// the page opens; a page played by the finger (the race HUD) takes no
// key focus, so Space and A stay the finger there.

#include <typeindex>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace game {

class AUIManager;
class PushButton;

class AUIPanel : public eng::Component {
  public:
    /// Its manager, set when the manager registers it.
    eng::Handle<AUIManager> UIManager;

    /// The page's back button (may be absent); set while building the page.
    void SetBackButton(PushButton* button);
    PushButton* backButton() const;
    /// The button the key focus starts on when the page opens (may be
    /// absent: the first button in reading order, the back button last).
    void SetPrimaryButton(PushButton* button);
    PushButton* primaryButton() const;
    /// Whether the keyboard and gamepad move a focus over this page.
    virtual bool TakesKeyFocus() const { return true; }

    void Awake() override;
    void OnDestroy() override;

    /// Calls the manager's Back (not forced).
    virtual void OnBackButtonPressed();
    /// The concrete class.
    virtual std::type_index GetType() const { return typeid(*this); }
    /// Whether Back may leave this page.
    virtual bool OnBackAction() { return true; }

  private:
    eng::Handle<PushButton> m_backButton;
    eng::Handle<PushButton> m_primaryButton;
    eng::ScopedConnection m_backClick;
};

}  // namespace game
