/*
 * Runs the application from first scene to quit: Awake claims the single live slot, Start loads
 * the player data, and the load notification starts Load, which applies settings and ends with the
 * launch time check. Process-wide values sit in one record reached through S(), apart from the
 * component; config, assets and datas go through the live instance and give null without one. A
 * currency change writes the store, arms a countdown that Update turns into a save, then raises
 * its event. Pause and quit save at once, and the resume check measures from the stored quit time.
 */
#include "app/application_manager.h"

#include "app/authored_content.h"
#include "app/comfort_settings.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/sequence.h"
#include "engine/core/time.h"
#include "engine/platform/analytics.h"
#include "engine/platform/haptics.h"
#include "engine/platform/reachability.h"

namespace game {
namespace {

// State of the process rather than of a component: it keeps its values when a manager is
// destroyed, until ResetStatics.
struct Statics {
    eng::Handle<ApplicationManager> singleton;
    eng::Handle<eng::Component> currentSceneManager;
    bool canTakeOfflineEarning = true;
    bool oeNeedToBeClaimed = false;
    std::chrono::seconds timeSinceLastAppQuit{0};
    std::chrono::seconds timeSinceFirstLaunch{0};
    bool utcInitialized = false;
    bool launchDaysCounted = false;  // consecutive days counted on the loaded record
    uint32_t utcLaunchTime = 0;
    uint32_t lastUtcLaunchTime = 0;
    uint32_t utcTomorrow = 0;
    bool newDay = false;
    uint64_t xpMax = 0;
    bool tryModel = false;
    float timeBeforeSave = 0.f;
    const eng::Culture* currentCulture = nullptr;
};

Statics& S() {
    static Statics statics;
    return statics;
}

// Widening to signed 64 bits first keeps a clock that was set back readable: from 100 to 40 gives
// -60 s, where uint32_t arithmetic would wrap to 4294967236.
std::chrono::seconds Between(uint32_t from, uint32_t to) {
    return std::chrono::seconds(static_cast<int64_t>(to) - static_cast<int64_t>(from));
}

// Gives null when no manager is live, after logging which operation needed it, so callers must
// test the result.
GameDatas* LiveDatas(std::string_view operation) {
    GameDatas* store = ApplicationManager::datas();
    if (!store)
        eng::LogOnce(eng::LogLevel::Error,
                     eng::Str(operation, " needs the application manager; open the first scene before using it"));
    return store;
}

}  // namespace

ApplicationManager::ApplicationManager() : ApplicationManager(Authored().config, Authored().assets) {}

ApplicationManager::ApplicationManager(GameConfig& config, GameAssets& assets)
    : m_gameConfig(&config), m_gameAssets(&assets), m_gameDatas(std::make_unique<GameDatas>(config, assets)) {}

ApplicationManager::~ApplicationManager() = default;

// --- lifecycle ------------------------------------------------------------------------

void ApplicationManager::Awake() {
    Statics& s = S();
    // A second instance marks itself before asking to be destroyed. The later callbacks test that
    // flag and return, otherwise its own store, which Start never loaded, would be asked to save.
    if (s.singleton && s.singleton.get() != this) {
        m_duplicate = true;
        eng::Destroy(gameObject());
        return;
    }
    s.singleton = this;
    eng::SceneManager::DontDestroyOnLoad(gameObject());
    CheckCulture();
    // The private copy of the configuration that enableRemoteSettings asks for
    // exists only inside an authoring editor; a built game works on the original.
    m_gameConfig->Inititialize();
    // Needs the slot claimed above: the availability check reads the configuration through the
    // singleton and would answer false without it.
    StartSequence(RewardedVideoPolling());
}

void ApplicationManager::Start() {
    if (m_duplicate) return;
    // Subscribed before loading, so a load that completes inside the call is still heard.
    m_loadCompleteConnection = GameDatas::onLoadComplete.Add([this] { OnGameDatasLoaded(); });
    m_gameDatas->LoadDatas();
}

// A further load notification would run Load again, session count included.
void ApplicationManager::OnGameDatasLoaded() { StartSequence(Load()); }

eng::Sequence ApplicationManager::Load() {
    eng::Haptics::SetEnabled(m_gameDatas->isVibrationActive());
    eng::Analytics::Initialize();
    co_await eng::WaitFrame();
    m_gameDatas->SetSessionCount(AddSaturated<uint32_t>(m_gameDatas->sessionCount(), 1));
    m_gameDatas->LoadSettings();
    eng::Application::SetTargetFrameRate(m_gameConfig->application.targetFrameRate);
    eng::Application::SetVSync(true);
    ComfortSettings::Apply();
    // The rate is read back from the engine, not the configuration, so the physics step follows
    // the value in force. Zero or a negative rate must not reach the division below.
    const int rate = eng::Application::targetFrameRate();
    if (rate > 0) {
        // Physics runs 1.5 steps per target frame: a rate of 60 gives 1 / 90 s, about 0.0111 s.
        eng::Time::SetFixedDeltaTime(1.f / (static_cast<float>(rate) * 1.5f));
    } else {
        eng::LogOnce(eng::LogLevel::Error,
                     eng::Format("targetFrameRate is {0}; the physics step keeps {1} s. Set a positive "
                                 "frame rate in the configuration",
                                 rate, eng::Time::fixedDeltaTime()));
    }
    // Runs on the loaded record, and tells the onUTCTimeUpdated listeners that the times are
    // ready.
    CheckAppLaunchTimes();
}

void ApplicationManager::Update() {
    if (m_duplicate) return;
    Statics& s = S();
    // Zero means that no save is pending. Unscaled time keeps the countdown going while game time
    // is slowed or stopped, and the reset to 0 makes one request give one save.
    if (s.timeBeforeSave > 0.f) {
        s.timeBeforeSave -= eng::Time::unscaledDeltaTime();
        if (s.timeBeforeSave <= 0.f) {
            s.timeBeforeSave = 0.f;
            m_gameDatas->SaveDatas();
        }
    }
}

void ApplicationManager::OnApplicationPause(bool paused) {
    if (m_duplicate) return;
    if (paused) {
        eng::LogInfo("OnApplicationPause : True");
        // While oeNeedToBeClaimed is set, the stored quit time stays as it was; the save below
        // runs either way.
        if (!S().oeNeedToBeClaimed) SetupOffineEarningValues();
        m_gameDatas->SaveDatas();
    } else {
        eng::LogInfo("OnApplicationPause : False");
        // A resume can come before the launch check has run. It then gets the full check, because
        // the focus check sets neither utcLaunchTime nor the first launch values.
        if (S().utcInitialized) {
            CheckAppFocusTimes();
        } else {
            CheckAppLaunchTimes();
        }
    }
}

void ApplicationManager::OnApplicationQuit() {
    if (m_duplicate) return;
    if (!S().oeNeedToBeClaimed) SetupOffineEarningValues();
    m_gameDatas->SaveDatas();
}

void ApplicationManager::OnDestroy() {
    if (m_duplicate) return;
    // Saves directly, since no later Update of this component can finish a pending countdown.
    m_gameDatas->SaveDatas();
    m_loadCompleteConnection.Disconnect();
    // Only the holder clears the slot, and it does so last: from here datas(), config() and
    // assets() give null.
    if (S().singleton.get() == this) S().singleton.reset();
}

// --- time checks ----------------------------------------------------------------------

void ApplicationManager::CheckAppLaunchTimes() {
    GameDatas* store = datas();
    if (!store) return;
    Statics& s = S();
    const uint32_t now = utcTime();
    const eng::DateTime nowDate = ConvertTimeStampToDateTime(now);
    const eng::DateTime lastLaunch = ConvertTimeStampToDateTime(store->lastApplicationLaunchTime());
    const eng::DateTime lastQuit = ConvertTimeStampToDateTime(store->lastApplicationQuitTime());

    // Zero marks a record without a first launch. The time is written only then, so
    // timeSinceFirstLaunch starts at 0 s and later launches measure from the same moment.
    if (store->firstApplicationLaunchTime() == 0) store->SetFirstApplicationLaunchTime(now);
    s.timeSinceFirstLaunch = Between(store->firstApplicationLaunchTime(), now);
    s.utcLaunchTime = now;
    // The flag is raised here and in the focus check and lowered by neither; once true, it stays
    // so until ResetStatics.
    if (lastQuit.dayOfYear != nowDate.dayOfYear) s.newDay = true;

    // The check runs again at the end of start-up when a resume ran it first:
    // a launch day is counted once per process, on the loaded record.
    if (!s.launchDaysCounted) {
        // With the last launch on day 41, a launch on day 42 gives 1 and extends the run, one on
        // day 44 gives 3 and restarts it at 1, and one on day 41 gives 0 and leaves it alone.
        const int days = nowDate.dayOfYear - lastLaunch.dayOfYear;
        if (days == 1) {
            store->SetConsecutiveDaysLaunches(AddSaturated<uint32_t>(store->consecutiveDaysLaunches(), 1));
        } else if (days >= 2) {
            store->SetConsecutiveDaysLaunches(1);
        }
        s.launchDaysCounted = store->isLoaded();
    }

    // Zero means that no quit time was stored yet; measuring from it would give a span reaching
    // back to 1970.
    if (store->lastApplicationQuitTime() != 0) s.timeSinceLastAppQuit = Between(store->lastApplicationQuitTime(), now);
    // Set before the event, so listeners already see it as true. It also lets
    // SetupOffineEarningValues start writing quit times.
    s.utcInitialized = true;
    onUTCTimeUpdated.Raise();
}

void ApplicationManager::CheckAppFocusTimes() {
    GameDatas* store = datas();
    if (!store) return;
    Statics& s = S();
    const uint32_t now = utcTime();
    const eng::DateTime nowDate = ConvertTimeStampToDateTime(now);
    const eng::DateTime lastQuit = ConvertTimeStampToDateTime(store->lastApplicationQuitTime());
    // Unlike the launch check, a resume is stored as the last launch time, and the count of
    // consecutive days is not touched.
    store->SetLastApplicationLaunchTime(now);
    if (lastQuit.dayOfYear != nowDate.dayOfYear) s.newDay = true;
    // A quit time of 1000 stored at the pause and a resume at 1300 give 300 s.
    s.timeSinceLastAppQuit = Between(store->lastApplicationQuitTime(), now);
    onUTCTimeUpdated.Raise();
}

void ApplicationManager::SetupOffineEarningValues() {
    Statics& s = S();
    GameDatas* store = datas();
    // Until a launch check has run, the quit time of the previous session must stay in the store,
    // because that check still has to measure from it.
    if (!s.utcInitialized || !store) return;
    s.canTakeOfflineEarning = true;
    // Stored before the save, so the file written next already holds it.
    store->SetLastApplicationQuitTime(utcTime());
    store->SaveDatas();
}

// --- polling ----------------------------------------------------------------------------

eng::Sequence ApplicationManager::RewardedVideoPolling() {
    for (;;) {
        const bool available = canWatchRewardedVideo();
        // Only changes are announced. The remembered value starts as false, so ads being available
        // at start-up raise the event, while their absence raises nothing.
        if (available != lastRewardedVideoAvailable) {
            // Updated before the event, so a listener that reads the field sees the new value.
            lastRewardedVideoAvailable = available;
            onRewardedVideoAvailabilityChange.Raise(available);
        }
        co_await eng::WaitSeconds(1.f);
    }
}

eng::Sequence ApplicationManager::CheckNetworkReachability() {
    for (;;) {
        const bool reachable = networkReachable();
        // The same rule as for rewarded videos: the first result is announced only if the network
        // is reachable.
        if (reachable != lastNetworkReachable) {
            lastNetworkReachable = reachable;
            onNetworkReachabilityChange.Raise(reachable);
        }
        co_await eng::WaitSeconds(1.f);
    }
}

// The new loop runs beside the one from Awake. Both compare with lastRewardedVideoAvailable, so
// whichever sees a change first announces it and the other finds nothing new.
void ApplicationManager::OnAdInitialized() { StartSequence(RewardedVideoPolling()); }

// --- culture ----------------------------------------------------------------------------

void ApplicationManager::CheckCulture() {
    const std::string_view language = eng::Culture::LanguageNameOf(eng::Application::systemLanguage());
    const eng::Culture* culture = eng::Culture::FindByEnglishName(language);
    // A system language without a culture falls back to English; the result is null only if that
    // is not found either.
    if (!culture) culture = eng::Culture::FindByEnglishName("English");
    S().currentCulture = culture;
}

// --- statics ------------------------------------------------------------------------------

ApplicationManager* ApplicationManager::singleton() { return S().singleton.get(); }
bool ApplicationManager::isInitialized() { return static_cast<bool>(S().singleton); }

GameConfig* ApplicationManager::config() {
    ApplicationManager* m = singleton();
    return m ? m->m_gameConfig : nullptr;
}
GameAssets* ApplicationManager::assets() {
    ApplicationManager* m = singleton();
    return m ? m->m_gameAssets : nullptr;
}
GameDatas* ApplicationManager::datas() {
    ApplicationManager* m = singleton();
    return m ? m->m_gameDatas.get() : nullptr;
}

eng::Component* ApplicationManager::CurrentSceneManagerComponent() { return S().currentSceneManager.get(); }
void ApplicationManager::SetCurrentSceneManager(eng::Component* sceneManager) {
    S().currentSceneManager = sceneManager;
}

std::string ApplicationManager::currentScene() {
    // Without an engine there is no scene to ask, so the name is empty.
    return eng::Engine::TryGet() ? eng::SceneManager::ActiveScene().name() : std::string();
}

bool ApplicationManager::networkReachable() { return eng::Reachability::IsInternetReachable(); }

std::string ApplicationManager::applicationVersion() {
    const GameConfig* c = config();
    return c ? c->application.version : std::string();
}

void ApplicationManager::LoadScene(Scene scene) { LoadScene(std::string(SceneName(scene))); }

void ApplicationManager::LoadScene(const std::string& sceneName) {
    // This only arms the countdown. The save may come after the scene change, which works because
    // the manager is kept across loads.
    SaveGameDatas();
    eng::SceneManager::LoadSceneAsync(sceneName);
}

// Requests less than a second apart keep pushing the save back, so a burst of changes ends in one
// write.
void ApplicationManager::SaveGameDatas() { S().timeBeforeSave = 1.f; }

void ApplicationManager::MuteSound() {
    // -80 dB is an amplitude factor of 0.0001. The player's sound setting is not changed, so
    // UnMuteSound can go back to it.
    if (GameAssets* a = assets(); a && a->audioMixer) a->audioMixer->SetFloat("Master", -80.f);
}

void ApplicationManager::UnMuteSound() {
    GameAssets* a = assets();
    GameDatas* store = datas();
    if (a && a->audioMixer && store) a->audioMixer->SetFloat("Master", store->isSoundActive() ? 0.f : -80.f);
}

void ApplicationManager::Quit() { eng::Application::Quit(); }

bool ApplicationManager::isAdsEnabled() {
    const GameConfig* c = config();
    return c && c->application.enableAds;
}

bool ApplicationManager::canWatchInterstitial() {
    const GameDatas* store = datas();
    return isAdsEnabled() && store && store->levelProgression() > 1;
}

bool ApplicationManager::canWatchRewardedVideo() { return isAdsEnabled() && networkReachable(); }

uint32_t ApplicationManager::utcTime() { return eng::Clock::UtcNow(); }

eng::DateTime ApplicationManager::ConvertTimeStampToDateTime(uint32_t unixSeconds) {
    return eng::Clock::ToDateTime(unixSeconds);
}

void ApplicationManager::ChangeCurrency(bool soft, uint64_t value, bool add) {
    GameDatas* store = LiveDatas(soft ? "Changing the coins" : "Changing the diamonds");
    if (!store) return;
    const uint64_t old = soft ? store->softCurrency() : store->hardCurrency();
    uint64_t next = old + value;
    if (!add) {
        // The balance is unsigned, so this is tested before subtracting: removing 30 from 50
        // leaves 20, while removing 80 gives 0 and a warning instead of a huge wrapped number.
        if (value > old) {
            eng::LogWarning(eng::Format("Removing {0} {1} from a balance of {2}; the balance becomes 0", value,
                                        soft ? "coins" : "diamonds", old));
            next = 0;
        } else {
            next = old - value;
        }
    }
    if (soft) {
        store->SetSoftCurrency(next);
    } else {
        store->SetHardCurrency(next);
    }
    // The store is written and the save armed before the event, so a listener that reads the
    // balance finds the new one. The event carries the balances, not the requested amount:
    // removing 80 from 50 raises 50 and 0.
    SaveGameDatas();
    (soft ? onCoinsChange : onHardChange).Raise(old, next);
}

void ApplicationManager::AddSoftCurrency(uint64_t value) { ChangeCurrency(true, value, true); }
void ApplicationManager::RemoveSoftCurrency(uint64_t value) { ChangeCurrency(true, value, false); }
void ApplicationManager::AddHardCurrency(uint64_t value) { ChangeCurrency(false, value, true); }
void ApplicationManager::RemoveHardCurrency(uint64_t value) { ChangeCurrency(false, value, false); }

bool ApplicationManager::canTakeOfflineEarning() { return S().canTakeOfflineEarning; }
bool ApplicationManager::oeNeedToBeClaimed() { return S().oeNeedToBeClaimed; }
std::chrono::seconds ApplicationManager::timeSinceLastAppQuit() { return S().timeSinceLastAppQuit; }
std::chrono::seconds ApplicationManager::timeSinceFirstLaunch() { return S().timeSinceFirstLaunch; }
bool ApplicationManager::utcInitialized() { return S().utcInitialized; }
uint32_t ApplicationManager::utcLaunchTime() { return S().utcLaunchTime; }
// This value, utcTomorrow, xpMax and tryModel are only held here: their setters write them and
// nothing in this class computes them.
uint32_t ApplicationManager::lastUtcLaunchTime() { return S().lastUtcLaunchTime; }
void ApplicationManager::SetLastUtcLaunchTime(uint32_t value) { S().lastUtcLaunchTime = value; }
uint32_t ApplicationManager::utcTomorrow() { return S().utcTomorrow; }
void ApplicationManager::SetUtcTomorrow(uint32_t value) { S().utcTomorrow = value; }
bool ApplicationManager::newDay() { return S().newDay; }
uint64_t ApplicationManager::xpMax() { return S().xpMax; }
void ApplicationManager::SetXpMax(uint64_t value) { S().xpMax = value; }
bool ApplicationManager::tryModel() { return S().tryModel; }
void ApplicationManager::SetTryModel(bool value) { S().tryModel = value; }
float ApplicationManager::timeBeforeSave() { return S().timeBeforeSave; }
const eng::Culture* ApplicationManager::currentCulture() { return S().currentCulture; }

// The live handle is carried over because Awake does not run again for an existing manager, and
// the static getters would lose it. A pending save is dropped, as the countdown returns to 0.
void ApplicationManager::ResetStatics() {
    eng::Handle<ApplicationManager> live = S().singleton;
    S() = Statics{};
    S().singleton = live;
}

}  // namespace game
