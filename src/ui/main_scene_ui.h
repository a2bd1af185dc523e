#pragma once
// The screens of the main scene: its scene manager and UI manager, every
// panel, popup and top canvas built in code under one canvas, the back key,
// and the set-up that puts them into "MainScene". The scene opens on the home
// page with the player's next level built behind it; its start button opens
// the race HUD and starts the level, and the result screens come back to the
// home page (the win and lose popups under their own fade, the HUD's
// leave button through ReturnHome). For automation (--start-level) every loaded
// level starts at once in the race HUD instead.

#include <functional>
#include <string>

#include "engine/core/object.h"
#include "engine/core/sequence.h"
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
    /// Real seconds the "Loading ad" pause of ShowInterstitial and
    /// ShowRewardedVideo lasts before the game goes on.
    static constexpr float kAdLoadingSeconds = 0.5f;
    static constexpr const char* kLoadingAdMessage = "Loading ad";

    eng::Handle<GameManager> gameManager;
    /// Kept for the ad entry points; nothing reads it.
    bool rewardedShown() const { return m_rewardedShown; }
    void SetRewardedShown(bool value) { m_rewardedShown = value; }

    /// The scene manager of the running main scene, or nullptr.
    static MainSceneManager* Current();

    MainSceneUIManager* UIOfMainScene() const;
    void OnQuit() override;
    /// Opens the home page as the root page and asks for the player's next
    /// level, built behind it (automation that starts levels at once skips
    /// the home page).
    void InitMainPanel();
    /// Back to the home page from a result: closes the popup and, under the
    /// screen fade when there is one, removes the finished level and loads
    /// the next one (loadNextLevel), then opens the home page as the root.
    void ReturnHome(bool loadNextLevel);
    /// The old-style ad entry points: false when no ad may show; otherwise
    /// the game pauses under "Loading ad" for kAdLoadingSeconds of real time.
    bool ShowInterstitial();
    bool ShowRewardedVideo(std::function<void()> adEventCallback = {},
                           const std::string& location = {});
    /// Scene start: the home page, then the scene is ready.
    void Start() override;

  private:
    eng::Sequence AdPause();
    bool m_rewardedShown = false;
};

struct ScreensSetup {
    /// Automation: a level that is ready starts at once in the race HUD
    /// (--start-level) instead of waiting on the home page's start button.
    bool startLevels = false;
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
