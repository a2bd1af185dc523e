#pragma once
// The home nation choice: a closable popup with one selector per nation (its
// flag), in the order of the nation list. A click stores the nation in the
// player data at once (even if the popup is then closed without confirming);
// confirming refreshes the home nameplate and closes the popup. While no
// nation is chosen the confirm button is hidden and the flags bounce.

#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/tween/tween_sequence.h"
#include "engine/widgets/image.h"
#include "ui/framework/push_button.h"
#include "ui/framework/ui_popup.h"

namespace game {

/// One nation's button in the home nation choice.
class TerritorySelector final : public eng::Component {
  public:
    /// Carries the nation index of a clicked selector.
    static inline eng::Event<int> onClickTerritoryAction;

    int index = 0;  ///< nation index
    void SetParts(PushButton* button, eng::GameObject* selector);
    void SetSelected(bool selected);
    bool selected() const;

    void Awake() override;
    void OnDestroy() override;

  private:
    eng::Handle<PushButton> m_pushButton;
    eng::Handle<eng::GameObject> m_selector;
    eng::ScopedConnection m_click;
};

class SelectFlagPopup final : public AClosablePopup {
  public:
    void SetParts(PushButton* confirm, std::vector<TerritorySelector*> selectors,
                  eng::Transform* bouncing);

    void OnClickTerritory(int index);
    void OnConfirm();
    const std::vector<eng::Handle<TerritorySelector>>& selectors() const { return m_btns; }

    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void StopBounce();

    eng::Handle<PushButton> m_confirmBtn;
    std::vector<eng::Handle<TerritorySelector>> m_btns;
    eng::Handle<eng::Transform> m_bouncing;
    eng::TweenSequence m_bounceTween;
    eng::ScopedConnection m_territory;
    eng::ScopedConnection m_confirm;
};

SelectFlagPopup* BuildSelectFlagPopup(eng::Transform* parent);

}  // namespace game
