#pragma once
// The application-wide manager: the single live instance in the first scene,
// kept across scene loads. Holds the configuration, the catalogue and the
// player data store and hands them out statically; runs the start-up sequence
// (load data, frame rate, physics step, launch times), tracks launch and
// resume times in UTC, saves on pause, quit and teardown and one second of
// real time after a request, adds and removes the currencies and announces
// the changes, and polls rewarded-video availability once a second.
// It never draws anything. Frame callbacks and sequences, main thread.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "app/enums.h"
#include "app/game_assets.h"
#include "app/game_config.h"
#include "app/game_datas.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/platform/clock.h"
#include "engine/platform/culture.h"

namespace game {

class ASceneManager;  // the screen framework's scene manager base

class ApplicationManager final : public eng::Component {
public:
    /// Works on `config` and `assets` (both outlive the manager); the content
    /// loaded at start-up when omitted.
    ApplicationManager();
    ApplicationManager(GameConfig& config, GameAssets& assets);
    ~ApplicationManager() override;

    // --- lifecycle ------------------------------------------------------------
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    // --- the instance and what it holds ----------------------------------------------
    static ApplicationManager* singleton();
    /// True while a live instance exists.
    static bool isInitialized();
    static GameConfig* config();
    static GameAssets* assets();
    static GameDatas* datas();

    /// The scene manager of the active scene (a component of the screen
    /// framework); each registers itself when created and clears itself on teardown.
    template <class SceneManagerT = ASceneManager>
    static SceneManagerT* currentSceneManager() {
        return dynamic_cast<SceneManagerT*>(CurrentSceneManagerComponent());
    }
    static void SetCurrentSceneManager(eng::Component* sceneManager);

    /// Name of the active scene.
    static std::string currentScene();
    static bool networkReachable();
    static std::string applicationVersion();

    /// Loads the scene named after the value.
    static void LoadScene(Scene scene);
    /// Requests a deferred save, then loads the named scene in the background
    /// in place of the current one.
    static void LoadScene(const std::string& sceneName);
    /// Requests a save one second (real time) from now; a new request restarts the countdown.
    static void SaveGameDatas();
    /// "Master" to −80 dB.
    static void MuteSound();
    /// "Master" to 0 dB when sound is active, else −80 dB.
    static void UnMuteSound();
    static void Quit();

    static bool isAdsEnabled();
    /// Ads enabled and levelProgression > 1.
    static bool canWatchInterstitial();
    /// Ads enabled and the internet reachable.
    static bool canWatchRewardedVideo();

    /// Now, in Unix seconds.
    static uint32_t utcTime();
    static eng::DateTime ConvertTimeStampToDateTime(uint32_t unixSeconds);

    static void AddSoftCurrency(uint64_t value);
    /// Callers check the balance first; a larger amount empties the balance
    /// (logged) instead of wrapping around.
    static void RemoveSoftCurrency(uint64_t value);
    static void AddHardCurrency(uint64_t value);
    static void RemoveHardCurrency(uint64_t value);

    // --- notifications -------------------------------------------------------------
    static inline eng::Event<bool> onRewardedVideoAvailabilityChange;
    static inline eng::Event<bool> onNetworkReachabilityChange;
    static inline eng::Event<> onUTCTimeUpdated;
    static inline eng::Event<uint64_t, uint64_t> onCoinsChange;  ///< old, new balance
    static inline eng::Event<uint64_t, uint64_t> onHardChange;   ///< old, new balance

    // --- process-wide state ---------------------------------------------------------
    static bool canTakeOfflineEarning();
    static bool oeNeedToBeClaimed();
    static std::chrono::seconds timeSinceLastAppQuit();
    static std::chrono::seconds timeSinceFirstLaunch();
    static bool utcInitialized();
    static uint32_t utcLaunchTime();
    static uint32_t lastUtcLaunchTime();
    static void SetLastUtcLaunchTime(uint32_t value);
    static uint32_t utcTomorrow();
    static void SetUtcTomorrow(uint32_t value);
    static bool newDay();
    static uint64_t xpMax();
    static void SetXpMax(uint64_t value);
    /// Car-trial mode (set by the trial screen, cleared by the home panel).
    static bool tryModel();
    static void SetTryModel(bool value);
    /// Seconds left before a requested save; 0 when none is pending.
    static float timeBeforeSave();
    static const eng::Culture* currentCulture();
    /// Puts every process-wide value back to its start value (a new process,
    /// or a test that starts the application again).
    static void ResetStatics();

    // --- instance -----------------------------------------------------------------
    bool lastNetworkReachable = false;
    bool lastRewardedVideoAvailable = false;

    /// Starts a further run of the rewarded-video polling.
    void OnAdInitialized();
    /// The network polling sequence (nothing starts it by default).
    eng::Sequence CheckNetworkReachability();

private:
    static eng::Component* CurrentSceneManagerComponent();
    void OnGameDatasLoaded();
    eng::Sequence Load();
    eng::Sequence RewardedVideoPolling();
    static void CheckCulture();
    static void CheckAppLaunchTimes();
    static void CheckAppFocusTimes();
    static void SetupOffineEarningValues();
    static void ChangeCurrency(bool soft, uint64_t value, bool add);

    GameConfig* m_gameConfig = nullptr;
    GameAssets* m_gameAssets = nullptr;
    std::unique_ptr<GameDatas> m_gameDatas;
    bool m_isRewardedAvailable = false;  // declared by the design; unused
    bool m_duplicate = false;            // a second instance, destroying itself
    eng::ScopedConnection m_loadCompleteConnection;
};

}  // namespace game
