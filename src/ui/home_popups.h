#pragma once
// The small dialogs of the home page: the confirmation before leaving the
// game (Back at the root page), the plain information dialog (a page that is
// not in this build yet says so instead of a dead button), and the two unlock
// announcements, garage and tournaments, that the home page opens when the
// player has finished enough levels. An unlock dialog plays its opening
// burst, and its OK button plays the closing animation; at the animation's
// end the dialog runs `onClosePopupAction` (the home page then closes it and
// opens the page that was unlocked).

#include <functional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "ui/framework/push_button.h"
#include "ui/framework/ui_popup.h"

namespace game {

class UiBurst;

/// Asks the player to confirm leaving the game; accepting quits.
class LeaveGamePopup final : public AConfirmPopup {
  public:
    void OnAcceptButtonPressed() override;
};

/// A dialog announcing an unlocked page. The close animation scales the card
/// away over kCloseDuration and then calls OnCloseAE.
class AUnlockPopup : public AClosablePopup {
  public:
    static constexpr float kCloseDuration = 0.3f;  ///< s of the closing animation

    struct Parts {
        eng::GameObject* blockClick = nullptr;
        UiBurst* openBurst = nullptr;
        PushButton* okButton = nullptr;
        eng::Transform* card = nullptr;
    };
    void SetParts(const Parts& parts);

    /// Raised when the closing animation ends.
    eng::Event<> onClosePopupAction;

    /// Clicks reach the dialog: its blocker is hidden.
    bool CanClick() const;
    /// Shows the blocker and starts the closing animation.
    void LaunchClosePopUp();
    void OnClickOkBtn() { LaunchClosePopUp(); }
    /// The end of the closing animation: runs onClosePopupAction.
    void OnCloseAE();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    eng::Handle<eng::GameObject> m_blockClickGO;
    eng::Handle<UiBurst> m_openPS;
    eng::Handle<PushButton> m_okBtn;
    eng::Handle<eng::Transform> m_card;
    eng::ScopedConnection m_okClick;
    eng::Tween m_closeTween;
};

class UnlockGaragePopup final : public AUnlockPopup {};
class UnlockTournamentPopup final : public AUnlockPopup {};

LeaveGamePopup* BuildLeaveGamePopup(eng::Transform* parent);
/// Title, message and an OK button that closes it ("InformationOkButton").
InformationPopup* BuildInformationPopup(eng::Transform* parent);
UnlockGaragePopup* BuildUnlockGaragePopup(eng::Transform* parent);
UnlockTournamentPopup* BuildUnlockTournamentPopup(eng::Transform* parent);

}  // namespace game
