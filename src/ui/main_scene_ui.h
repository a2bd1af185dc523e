#pragma once
// The screens of the main scene: its scene manager and UI manager, every
// panel, popup and top canvas built in code under one canvas, the back key,
// and the set-up that puts them into "MainScene" and lets every level be
// played inside them: when a level is ready the race HUD opens as the root
// page and the level starts; when it ends the result popup offers the next
// level or a retry.

#include <functional>

#include "engine/core/object.h"
#include "ui/framework/scene_manager.h"
#include "ui/framework/ui_manager.h"

namespace eng {
class Scene;
}

namespace game {

class GameManager;
class MainSceneManager;

class MainSceneUIManager final : public AUIManager {
  public:
    /// Back past the root page: this handler when set, else the ad
    /// scheduler's exit dialog when the run has one, else the LeaveGamePopup.
    static inline std::function<void()> exitDialog;

    MainSceneManager* sceneManagerOfMainScene() const;

  protected:
    void OnLeaveRootPanel() override;
};

class MainSceneManager final : public ASceneManager {
  public:
    eng::Handle<GameManager> gameManager;

    MainSceneUIManager* UIOfMainScene() const;
    void OnQuit() override;
    /// The home page comes with the home screen; until then the scene is
    /// ready as soon as it runs.
    void Start() override;
};

struct ScreensSetup {
    /// A level that is ready starts at once in the race HUD (there is no
    /// start page yet); false leaves starting to the caller.
    bool startLevels = true;
    /// After a result, go on by itself after this many seconds of real time
    /// (pressing the result popup's button); < 0: wait for the player.
    float continueAfter = -1.f;
};

/// Builds the screens into the scene being built (the main scene's extra).
MainSceneUIManager* BuildMainSceneScreens(const eng::Scene& scene);
/// Puts the screens into "MainScene" and ties the level starter to them.
/// Call after level play was installed.
void InstallScreens(const ScreensSetup& setup);

}  // namespace game
