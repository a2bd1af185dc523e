/*
 * Halts a level under a dialog and sets it going again. PauseKey turns key, gamepad and
 * application pause events into a request to the UI manager, provided CanPause holds. Enabling the
 * popup saves the time scale and zeroes it, and disabling restores it, so every way of closing
 * that disables the popup restarts the clock. BuildPausePopup assembles the widgets and hands the
 * buttons over.
 */
#include "ui/pause_popup.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/widgets/image.h"
#include "engine/widgets/rect_transform.h"
#include "level/game_manager.h"
#include "ui/framework/strings.h"
#include "ui/framework/ui_manager.h"
#include "ui/game_panel.h"
#include "ui/look/look.h"

namespace game {

void PausePopup::SetButtons(PushButton* restart, PushButton* home) {
    m_restart = restart;
    m_home = home;
}

void PausePopup::Awake() {
    AClosablePopup::Awake();
    if (PushButton* b = m_restart.get())
        m_restartClick = b->onClick.Add([this] { OnRestartPressed(); });
    if (PushButton* b = m_home.get()) m_homeClick = b->onClick.Add([this] { OnHomePressed(); });
}

void PausePopup::OnDestroy() {
    m_restartClick.Disconnect();
    m_homeClick.Disconnect();
    AClosablePopup::OnDestroy();
}

void PausePopup::OnEnable() {
    AClosablePopup::OnEnable();
    // Game time stands still under the dialog while it covers a level in play.
    const GameManager* gm = GameManager::Instance();
    // Remembers whether this opening stopped the clock, so that OnDisable leaves the time scale
    // alone otherwise.
    m_stoppedTime = gm && gm->gameState == GameState::InGame;
    if (!m_stoppedTime) return;
    m_timeScaleBefore = eng::Time::timeScale();
    eng::Time::SetTimeScale(0.f);
}

void PausePopup::OnDisable() {
    // A saved scale of 0 would leave the game frozen, so 1 is used then; a saved 0.5 comes back as
    // 0.5.
    if (m_stoppedTime) eng::Time::SetTimeScale(m_timeScaleBefore > 0.f ? m_timeScaleBefore : 1.f);
    m_stoppedTime = false;
    AClosablePopup::OnDisable();
}

void PausePopup::OnRestartPressed() {
    // The dialog is closed before the restart is requested; without a game manager the button does
    // no more than close it.
    Close();
    if (GameManager* gm = GameManager::Instance()) gm->RestartLevel();
}

void PausePopup::OnHomePressed() {
    Close();
    if (AUIManager* ui = UIManager.get())
        if (GamePanel* hud = ui->GetPanel<GamePanel>()) hud->OnClickHomeButton();
}

bool PauseKey::CanPause() {
    AUIManager* ui = AUIManager::Current();
    GameManager* gm = GameManager::Instance();
    // Any active popup refuses the pause, so dialogs do not stack.
    if (!ui || !gm || gm->gameState != GameState::InGame || ui->activePopup()) return false;
    AUIPanel* current = ui->currentPanel();
    // The null test comes first because GetPanel may find nothing, and two nulls would compare
    // equal.
    return current && current == ui->GetPanel<GamePanel>();
}

bool PauseKey::PauseNow() {
    if (!CanPause()) return false;
    // Current() can be used unchecked because CanPause has just found it non-null.
    AUIManager::Current()->OpenPopup<PausePopup>();
    return true;
}

void PauseKey::Update() {
    if (eng::Input::GetKeyDown(eng::Key::P) ||
        eng::Input::GetGamepadButtonDown(eng::GamepadButton::Start))
        PauseNow();
}

void PauseKey::OnApplicationPause(bool paused) {
    // Only the pausing half acts: coming back does not close the dialog, the player does.
    if (paused) PauseNow();
}

PausePopup* BuildPausePopup(eng::Transform* parent) {
    using namespace look;
    eng::GameObject* root = eng::CreateUiObject("PausePopup", parent);
    eng::EnsureRectTransform(*root)->SetStretchFull();
    eng::GameObject* dim = eng::CreateUiObject("PausePopupDim", root->transform());
    eng::EnsureRectTransform(*dim)->SetStretchFull();
    dim->AddComponent<eng::Image>()->color = eng::Color{0.02f, 0.04f, 0.1f, 0.62f};
    eng::GameObject* card =
        Element("PausePopupCard", root->transform(), {0.5f, 0.5f}, {760.f, 820.f}, {0.f, 40.f});
    CardBackground(card, kWhite);
    eng::GameObject* title =
        Element("PauseTitle", card->transform(), {0.5f, 1.f}, {640.f, 120.f}, {0.f, -50.f});
    Label(title, Strings::Get("pause.title"), 68, kInk, true);
    // The three buttons sit 180 units apart and are 150 high, which leaves gaps of 30.
    PushButton* resume =
        ActionButton("PauseResumeButton", card->transform(), {0.5f, 1.f}, {560.f, 150.f},
                     {0.f, -250.f}, kGo, Strings::Get("pause.resume"), 58);
    PushButton* restart =
        ActionButton("PauseRestartButton", card->transform(), {0.5f, 1.f}, {560.f, 150.f},
                     {0.f, -430.f}, kSky, Strings::Get("pause.restart"), 58);
    PushButton* home =
        ActionButton("PauseHomeButton", card->transform(), {0.5f, 1.f}, {560.f, 150.f},
                     {0.f, -610.f}, kLeave, Strings::Get("pause.home"), 58);
    PausePopup* popup = root->AddComponent<PausePopup>();
    // Resume is simply the popup's close button and needs no handler here; OnDisable restores the
    // clock.
    popup->SetCloseButton(resume);
    popup->SetButtons(restart, home);
    return popup;
}

}  // namespace game
