#pragma once
// The main scene, "MainScene", assembled in code: the sound manager, the main
// camera with its camera director and the scene's fallback audio listener,
// the game manager (which owns the levels), the touch manager, and the level
// starter that asks for the player's next level when the scene opens and,
// for automation, starts it at once. Screens add their objects through the
// `extra` hook. Registration only; the scene is built when it is loaded.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace game {

inline constexpr const char* kMainSceneName = "MainScene";

struct MainSceneOptions {
    /// Ask the game manager for the player's next level when the scene opens
    /// (the home panel does this once it exists).
    bool loadNextLevelOnStart = true;
    /// Load this level template instead of the next level (automation).
    std::string firstLevel;
    /// The nation raced on firstLevel (a tournament started from the command
    /// line); −1: the first nation whose level it is.
    int firstNation = -1;
    /// Start each loaded level at once instead of waiting for a start button.
    bool startLevelAtOnce = false;
    /// Until the result screens exist: a few seconds after a level ends, go
    /// on by itself (the next level after a win, a retry after a failure).
    bool continueAfterResult = false;
    float continueDelay = 2.5f;  ///< s of real time after the result
    /// How a loaded level is started (the screens open the race HUD first);
    /// empty: the game manager's StartLevel.
    std::function<void()> startLevel;
    /// How the flow goes on after a result (the screens press their result
    /// popup's button); empty or false: the next level or a retry directly.
    std::function<bool(bool won)> continueResult;
};

/// The options the next build of "MainScene" uses (set by RegisterMainScene;
/// other modules may add to them before the scene loads).
MainSceneOptions& mainSceneOptions();
/// Adds (or replaces, by `key`) a builder that runs after the scene's own
/// objects and `extra` were made.
void SetMainSceneExtra(const std::string& key, std::function<void(eng::Scene&)> extra);

/// Asks the game manager for the first level of the scene: `firstLevel`
/// when set (a nation's level raced against that nation), else the player's
/// next level. The home page does this when it opens; without screens the
/// level starter does.
void LoadFirstLevel(const MainSceneOptions& options);

/// Registers the builder of "MainScene". `extra` runs after the scene's own
/// objects were made.
void RegisterMainScene(const MainSceneOptions& options,
                       std::function<void(eng::Scene&)> extra = {});

/// Loads the player's next level when the scene opens; with startLevelAtOnce
/// it starts every level the game manager loads as soon as it is there.
class LevelStarter final : public eng::Component {
  public:
    MainSceneOptions options;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    eng::Handle<eng::Component> m_startedLevel;  // the level last started
    eng::ScopedConnection m_levelEnd;
    bool m_resultPending = false;
    bool m_lastWon = false;
    float m_resultAt = 0.f;  // unscaled time of the result
};

}  // namespace game
