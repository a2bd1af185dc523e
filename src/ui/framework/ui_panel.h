#pragma once
// A full-screen page of the screen framework (home, garage, shop, the race
// HUD). Exactly one panel is current; the manager shows and hides panel
// objects and keeps the history. Subclasses override OnBackAction (false:
// Back does nothing on this page unless forced) and OnBackButtonPressed.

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
    eng::ScopedConnection m_backClick;
};

}  // namespace game
