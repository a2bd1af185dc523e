#pragma once
// The pause dialog of a level in play: P or a gamepad's Start, or the window
// losing its focus, stops the level's clock under a small dialog with resume,
// restart and home. Resume (and Back) goes on where the level stood; restart
// reloads the level; home leaves it as the HUD's home button does.
// PauseKey watches for the keys and the focus loss and opens the dialog only
// while a level is in play in the race HUD with no other dialog open.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "ui/framework/push_button.h"
#include "ui/framework/ui_popup.h"

namespace game {

class PausePopup final : public AClosablePopup {
  public:
    void SetButtons(PushButton* restart, PushButton* home);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void OnRestartPressed();
    void OnHomePressed();

  private:
    eng::Handle<PushButton> m_restart;
    eng::Handle<PushButton> m_home;
    eng::ScopedConnection m_restartClick;
    eng::ScopedConnection m_homeClick;
    float m_timeScaleBefore = 1.f;
    bool m_stoppedTime = false;  ///< opened over a level in play: time stopped
};

class PauseKey final : public eng::Component {
  public:
    /// A level is in play in the race HUD with no dialog open.
    static bool CanPause();
    /// Opens the pause dialog when CanPause; true when it opened.
    static bool PauseNow();

    void Update() override;
    void OnApplicationPause(bool paused) override;
};

PausePopup* BuildPausePopup(eng::Transform* parent);

}  // namespace game
