#pragma once
// The game manager of the main scene: owns the live level, chooses and loads
// the next level template (replacing the old level over two frames), keeps
// the state of play, gates the player's input, books a won level in the
// player data (it never saves: the application manager does) and announces
// level start and end. It draws nothing and knows no screen. Frame handler
// (input release after a restart) and timed sequences (loads), main thread.

#include <functional>
#include <string>

#include "app/asset_refs.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/singleton.h"
#include "level/game_state.h"
#include "vehicle/car_host.h"

namespace eng {
class AudioListener;
class CameraBrain;
class GameObject;
}  // namespace eng

namespace game {

class Level;

class GameManager final : public eng::Singleton<GameManager> {
  public:
    // --- state -----------------------------------------------------------------------
    GameState gameState = GameState::InMenu;  ///< the state of play
    bool canInput = false;                    ///< the player's input is accepted
    eng::Handle<Level> currentLevel;          ///< the live level, or none

    // --- authored ----------------------------------------------------------------------
    NamedTemplate particleWinPrefab;            ///< win celebration, made under the main camera
    eng::Handle<eng::CameraBrain> cameraBrain;  ///< director on the main camera
    eng::Handle<eng::AudioListener> defaultAudioListener;  ///< fallback listener of the scene

    // --- notifications -----------------------------------------------------------------
    /// A level starts (StartLevel).
    static inline eng::Event<> OnLevelStart;
    /// A level ends: true when won, false when failed.
    static inline eng::Event<bool> OnLevelEnd;
    /// A level was created (and a generated one got its track), in the
    /// frame it was made.
    static inline eng::Event<Level&> OnLevelCreated;

    // --- queries ---------------------------------------------------------------------
    /// The live level is a tournament level (false without a game manager).
    static bool isInTournament();
    /// Index in the level list; −1 for a level passed by template, −2 for a
    /// generated level chosen because cohortRandomLevels is on.
    int CurrentLevelIndex() const { return m_currentLevelIndex; }
    /// A load by index is in progress.
    bool isLoading() const { return m_loading; }
    /// Input comes back with the next touch that begins.
    bool restartWaitingForInput() const { return m_restartWaitingForInput; }
    /// The live win effect, or null.
    eng::GameObject* endGameEffect() const { return m_endGamePS.get(); }

    // --- operations ------------------------------------------------------------------
    /// Loads the player's next level and sets the state to InMenu.
    void LoadNextLevel();
    /// Loads the player's next level without touching the state.
    void BackToHome();
    /// Load by index: ignored while one is in progress. A level replaced
    /// while the screen is clear is covered by the screen fade (FXManager):
    /// the old level goes once the screen is covered, and the fade lifts as
    /// the new one comes in. A caller that covered the screen itself (its
    /// fade image is up) gets its load at once.
    void LoadLevel(int levelIndex);
    /// Load by template (tournaments, developer menu), with no guard; covered
    /// by the fade as above.
    void LoadLevel(const NamedTemplate& level, int index);
    /// A level change is waiting for the screen fade to cover the screen.
    bool levelChangeWaitingForFade() const { return m_waitingForFade > 0; }
    /// Destroys the live level, if any.
    void RemoveCurrentLevel();
    /// InGame, input on, OnLevelStart, the car's motor start.
    void StartLevel();
    /// Books the win (only in InGame) and raises OnLevelEnd(true).
    void LevelWon();
    /// Books the failure (only in InGame) and raises OnLevelEnd(false).
    void LevelFailed();
    /// Reloads the current level; input returns with the next touch.
    void RestartLevel();
    /// Input returns with the next touch (after a checkpoint respawn).
    void WaitForInput() { m_restartWaitingForInput = true; }
    /// Stops play: input off; InGame becomes InMenu.
    void StopOnGoingLevel();
    /// The current press lies over a user-interface element.
    bool isMousePositionOverUI() const;

    // --- lifecycle --------------------------------------------------------------------
    /// Registers as the cars' host.
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    /// What the cars see of the game manager (CarHost).
    struct CarHostAdapter final : ICarHost {
        GameManager* gameManager = nullptr;
        bool canInput() const override;
        bool isInGame() const override;
        bool isInTournament() const override;
        void ReportLevelFailed() override;
        void SetDefaultAudioListenerEnabled(bool enabled) override;
    };

    eng::Sequence LoadByIndex(int levelIndex);
    eng::Sequence LoadByTemplate(NamedTemplate level, int index);
    /// Instantiates `level` as the current level; false (logged) when it cannot.
    bool CreateLevel(const NamedTemplate& level, bool generated);
    /// Starts the physics world and the fixed-step phase afresh before a
    /// level is made; an error names what still lives in the world.
    static void StartRunAfresh();
    void DestroyEndGameEffect();
    int ChosenNextIndex() const;
    /// Runs `load` at once, or once the screen fade has covered the screen
    /// when a live level would otherwise vanish in a cut.
    void CoverLevelChange(std::function<void()> load);

    int m_currentLevelIndex = 0;
    bool m_isInTournament = false;
    bool m_restartWaitingForInput = false;
    bool m_loading = false;
    int m_waitingForFade = 0;        // level changes waiting for the screen to be covered
    bool m_useRandomLevels = false;  // declared by the design; unused
    eng::Handle<eng::GameObject> m_endGamePS;
    CarHostAdapter m_carHost;
};

}  // namespace game
