// The application manager: start-up, launch and resume times, saving on
// pause, quit and after currency changes, polling and the culture.
#include <gtest/gtest.h>

#include <limits>

#include "app/application_manager.h"
#include "engine/core/core.h"
#include "engine/platform/analytics.h"
#include "engine/platform/haptics.h"
#include "engine/platform/nrbf_string.h"
#include "engine/platform/reachability.h"
#include "test_support.h"

namespace {

using game::ApplicationManager;

// Gives each test its own data folder, a new engine and a fixed clock. Tests that need an earlier
// run write its save file first, then create the manager and let frames pass, because loading
// starts only with the first frame.
class ApplicationManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The manager keeps its state in statics, so values from the test before would otherwise
        // still be there.
        ApplicationManager::ResetStatics();
        eng::AudioMixer::Main().ResetAll();
        eng::Reachability::SetOffline(false);
        eng::Application::SetSystemLanguage("en-US");
        // With the clock fixed, time moves only when a test advances it, and saved times can be
        // compared exactly to the second.
        eng::Clock::SetOverride(test::Utc(2026, 5, 20));
        config.application.enableAds = true;
    }
    void TearDown() override {
        // The clock, analytics and network state are process-wide, so they are put back for
        // whichever test runs next.
        eng::Clock::ClearOverride();
        eng::Analytics::Shutdown();
        eng::Reachability::SetOffline(false);
    }

    // The manager works with the fixture's own config, so a test can change a setting after
    // creation and see the effect.
    ApplicationManager* Create() {
        return eng::GameObject::Create("ApplicationManager")
            ->AddComponent<ApplicationManager>(config, assets);
    }
    /// Runs until the start-up sequence has finished (data loaded, times checked).
    ApplicationManager* StartUp() {
        ApplicationManager* manager = Create();
        // Start-up is spread over frames: the data loads in the first one, and the sequence then
        // waits another before it checks the times.
        engine->RunFrames(3);
        EXPECT_TRUE(ApplicationManager::utcInitialized());
        return manager;
    }
    /// A save file as a previous run left it.
    void SaveBefore(const std::function<void(game::SavedDatas&)>& change) {
        // The record is sized for the catalogue before the change is applied, so the caller's
        // values are the last ones written. Call this before the manager is created, or it comes
        // too late to be loaded.
        game::SavedDatas record;
        record.UpdateSaveDatas(assets.unlockableRealistCarScriptableArray.size());
        change(record);
        ASSERT_TRUE(game::SavedDatas::SaveDatas(record));
    }
    // Reads the file itself and not the manager's data, so it shows what a later run would find.
    game::SavedDatas OnDisk() {
        game::SavedDatas record;
        EXPECT_TRUE(game::SavedDatas::FromStream(folder.Read("product.sav"), record));
        return record;
    }

    /// A new process: the engine and every process-wide value start again.
    void Restart() {
        // The engine goes first, while the statics its objects use during teardown are still
        // valid. Only then are they reset and a new engine made.
        engine.reset();
        ApplicationManager::ResetStatics();
        engine = std::make_unique<eng::Engine>();
    }

    // Declared before the engine and so destroyed after it. The manager saves while the engine
    // shuts down and still needs the folder then.
    test::TempDataFolder folder;
    std::unique_ptr<eng::Engine> engine = std::make_unique<eng::Engine>();
    game::GameConfig config;
    game::GameAssets assets = test::MakeCatalogue(3);
};

TEST_F(ApplicationManagerTest, StartUpLoadsDataAndSetsFrameRateAndPhysicsStep) {
    config.application.targetFrameRate = 30;
    int loaded = 0;
    // Connected before the manager exists, so that even an early load would be counted. The total
    // must be exactly one.
    eng::ScopedConnection c = game::GameDatas::onLoadComplete.Add([&] { ++loaded; });
    Create();
    EXPECT_TRUE(ApplicationManager::isInitialized());
    EXPECT_TRUE(config.isInitialized());
    EXPECT_EQ(ApplicationManager::datas()->isLoaded(), false);  // loading waits for the first frame
    engine->RunFrames(3);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(ApplicationManager::datas()->sessionCount(), 1u);
    EXPECT_EQ(eng::Application::targetFrameRate(), 30);
    EXPECT_TRUE(eng::Application::vSync());
    EXPECT_FLOAT_EQ(eng::Time::fixedDeltaTime(), 1.f / 45.f);
    EXPECT_TRUE(eng::Analytics::IsInitialized());
    EXPECT_EQ(ApplicationManager::currentScene(), eng::SceneManager::ActiveScene().name());
    EXPECT_EQ(ApplicationManager::applicationVersion(), "1.0");
}

TEST_F(ApplicationManagerTest, FirstRunEver) {
    struct Case {
        const char* what;
        uint32_t now;
        bool newDay;
    };
    for (const Case c : {Case{"20 May", test::Utc(2026, 5, 20), true},
                         Case{"1 January", test::Utc(2027, 1, 1), false}}) {
        SCOPED_TRACE(c.what);
        // Each case needs an empty folder. With a shared one, the second case would find the save
        // of the first and would no longer be a first run.
        test::TempDataFolder fresh;
        Restart();
        eng::Clock::SetOverride(c.now);
        int updates = 0;
        eng::ScopedConnection u = ApplicationManager::onUTCTimeUpdated.Add([&] { ++updates; });
        eng::GameObject::Create("ApplicationManager")
            ->AddComponent<ApplicationManager>(config, assets);
        engine->RunFrames(3);
        const game::GameDatas* datas = ApplicationManager::datas();
        EXPECT_EQ(datas->firstApplicationLaunchTime(), c.now);
        EXPECT_EQ(ApplicationManager::timeSinceFirstLaunch(), std::chrono::seconds(0));
        // With no earlier quit on record the absence is zero. It must not be measured from time 0,
        // which would come out as decades.
        EXPECT_EQ(ApplicationManager::timeSinceLastAppQuit(), std::chrono::seconds(0));
        EXPECT_EQ(ApplicationManager::utcLaunchTime(), c.now);
        EXPECT_EQ(ApplicationManager::newDay(), c.newDay);
        EXPECT_EQ(updates, 1);
        engine.reset();  // before its data folder goes
    }
}

// Calendar days count here, not hours. Two minutes across midnight raise 4 to 5, while 22 hours
// within one day leave it at 4. A gap of two days starts again at 1, and so does a gap of a month
// that lands on the same day number.
TEST_F(ApplicationManagerTest, ConsecutiveDaysOfLaunches) {
    struct Case {
        const char* what;
        uint32_t lastLaunch;
        uint32_t now;
        uint32_t expected;  // from 4
    };
    const std::vector<Case> cases = {
        {"next day", test::Utc(2026, 3, 10, 23, 59), test::Utc(2026, 3, 11, 0, 1), 5},
        {"same day", test::Utc(2026, 3, 10, 1), test::Utc(2026, 3, 10, 23), 4},
        {"two days later", test::Utc(2026, 3, 10), test::Utc(2026, 3, 12), 1},
        {"a month later", test::Utc(2026, 3, 10), test::Utc(2026, 4, 10), 1},
        {"leap day", test::Utc(2028, 2, 28), test::Utc(2028, 2, 29), 5},
        {"31 December to 1 January", test::Utc(2025, 12, 31), test::Utc(2026, 1, 1), 4},
        {"30 December to 2 January", test::Utc(2025, 12, 30), test::Utc(2026, 1, 2), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDataFolder fresh;
        Restart();
        // Written after the new folder and the restart but before the manager, so that this run
        // loads it as the record of the previous one.
        SaveBefore([&](game::SavedDatas& r) {
            r.lastApplicationLaunchTime = c.lastLaunch;
            r.consecutiveDaysLaunches = 4;
            r.firstApplicationLaunchTime = c.lastLaunch;
        });
        eng::Clock::SetOverride(c.now);
        eng::GameObject::Create("ApplicationManager")
            ->AddComponent<ApplicationManager>(config, assets);
        engine->RunFrames(3);
        EXPECT_EQ(ApplicationManager::datas()->consecutiveDaysLaunches(), c.expected);
        EXPECT_EQ(ApplicationManager::datas()->lastApplicationLaunchTime(),
                  c.lastLaunch);  // only a resume sets it
        engine.reset();
    }
}

TEST_F(ApplicationManagerTest, StartUpCountersAtTheTopOfTheirRangeStayThere) {
    // The counters are unsigned 32-bit values, so one step past 4294967295 would wrap to 0 and
    // wipe out the player's count. They must stop there instead.
    constexpr uint32_t kTop = std::numeric_limits<uint32_t>::max();
    SaveBefore([&](game::SavedDatas& r) {
        r.sessionCount = kTop;
        r.consecutiveDaysLaunches = kTop;
        r.lastApplicationLaunchTime = test::Utc(2026, 5, 19);
        r.firstApplicationLaunchTime = test::Utc(2026, 5, 19);
    });
    StartUp();  // the next day: both counters would step past the top
    EXPECT_EQ(ApplicationManager::datas()->sessionCount(), kTop);
    EXPECT_EQ(ApplicationManager::datas()->consecutiveDaysLaunches(), kTop);
}

TEST_F(ApplicationManagerTest, PauseSavesAndResumeMeasuresTheAbsence) {
    StartUp();
    const uint32_t pausedAt = ApplicationManager::utcTime();
    eng::LogCapture log;
    engine->SetPaused(true);
    EXPECT_EQ(log.Count("OnApplicationPause : True"), 1);
    EXPECT_TRUE(ApplicationManager::canTakeOfflineEarning());
    // Read from disk while the game is still paused, since a paused application may be ended
    // without another chance to save.
    EXPECT_EQ(OnDisk().lastApplicationQuitTime, pausedAt);

    // 26 hours are more than a full day, so the date changes whatever the starting hour, and the
    // resume must report a new day.
    eng::Clock::AdvanceOverride(3600 * 26);
    engine->SetPaused(false);
    EXPECT_EQ(log.Count("OnApplicationPause : False"), 1);
    EXPECT_EQ(ApplicationManager::datas()->lastApplicationLaunchTime(), pausedAt + 3600 * 26);
    EXPECT_EQ(ApplicationManager::timeSinceLastAppQuit(), std::chrono::hours(26));
    EXPECT_TRUE(ApplicationManager::newDay());
}

TEST_F(ApplicationManagerTest, PausingBeforeLoadingCompletesRecordsNoQuitTime) {
    SaveBefore([](game::SavedDatas& r) {
        r.lastApplicationLaunchTime = test::Utc(2026, 5, 19);
        r.consecutiveDaysLaunches = 4;
        r.softCurrency = 300;
    });
    // Kept to compare the whole file after the pause. Saving data that has not loaded yet would
    // replace the 300 coins with an empty record.
    const std::string before = folder.Read("product.sav");
    Create();
    engine->SetPaused(true);  // before the first frame: nothing loaded yet
    EXPECT_EQ(ApplicationManager::datas()->lastApplicationQuitTime(), 0u);
    EXPECT_EQ(folder.Read("product.sav"), before);
    engine->SetPaused(false);  // runs the launch check instead of the resume check
    engine->RunFrames(3);
    const game::GameDatas* datas = ApplicationManager::datas();
    EXPECT_EQ(datas->softCurrency(), 300u);
    // Both the resume and the later start-up sequence check the launch, yet 4 becomes 5 and not 6.
    EXPECT_EQ(datas->consecutiveDaysLaunches(), 5u);  // yesterday's launch counted once
}

TEST_F(ApplicationManagerTest, ResumeDuringTheStartUpSequenceCountsTheDayOnce) {
    SaveBefore([](game::SavedDatas& r) {
        r.lastApplicationLaunchTime = test::Utc(2026, 5, 19);
        r.consecutiveDaysLaunches = 4;
    });
    Create();
    // A single tick stops between two states: the data is there but the times are not checked yet.
    // The two assertions below make sure the test really pauses in that gap.
    engine->Tick(1.f / 60.f);  // data loaded; the sequence waits one frame
    ASSERT_TRUE(ApplicationManager::datas()->isLoaded());
    ASSERT_FALSE(ApplicationManager::utcInitialized());
    engine->SetPaused(true);
    // Loaded data alone is not enough to record a quit time. The time check has to be finished as
    // well.
    EXPECT_EQ(ApplicationManager::datas()->lastApplicationQuitTime(), 0u);
    engine->SetPaused(false);
    // The resume completes the time check itself instead of waiting for the sequence. When the
    // sequence repeats the check, the day must not be counted again.
    EXPECT_TRUE(ApplicationManager::utcInitialized());
    engine->RunFrames(2);  // the sequence ends with the launch check again
    EXPECT_EQ(ApplicationManager::datas()->consecutiveDaysLaunches(), 5u);
}

TEST_F(ApplicationManagerTest, TwoCurrencyChangesWithinASecondSaveOnceASecondAfterTheSecond) {
    StartUp();
    std::vector<std::pair<uint64_t, uint64_t>> changes;
    eng::ScopedConnection c = ApplicationManager::onCoinsChange.Add(
        [&](uint64_t o, uint64_t n) { changes.emplace_back(o, n); });
    eng::Time::SetTimeScale(0.f);  // the countdown runs on real time
    // An eighth of a second is exact in binary floating point, so eight frames add up to exactly
    // one second without rounding error.
    constexpr float kFrame = 0.125f;
    ApplicationManager::AddSoftCurrency(10);
    engine->RunFrames(4, kFrame);
    ApplicationManager::AddSoftCurrency(5);
    // The first change comes at 0 s and the second at 0.5 s. Seven more frames reach 1.375 s, past
    // the first change's second but only 0.875 s after the second one. No file yet means the
    // countdown was restarted, and the eighth frame completes it.
    engine->RunFrames(7, kFrame);
    EXPECT_FALSE(folder.Exists("product.sav")) << "saved before one second after the second change";
    engine->RunFrames(1, kFrame);
    ASSERT_TRUE(folder.Exists("product.sav"));
    // A save that replaces an older file leaves that one as a backup, so having no backup proves
    // that this was the first save.
    EXPECT_FALSE(folder.Exists("product.sav.bak")) << "more than one save";
    EXPECT_EQ(OnDisk().softCurrency, 15u);
    EXPECT_EQ(changes, (std::vector<std::pair<uint64_t, uint64_t>>{{0, 10}, {10, 15}}));
    EXPECT_FLOAT_EQ(ApplicationManager::timeBeforeSave(), 0.f);
}

TEST_F(ApplicationManagerTest, CurrencyOperations) {
    StartUp();
    std::vector<std::pair<uint64_t, uint64_t>> hard;
    eng::ScopedConnection c = ApplicationManager::onHardChange.Add(
        [&](uint64_t o, uint64_t n) { hard.emplace_back(o, n); });
    ApplicationManager::AddHardCurrency(8);
    ApplicationManager::RemoveHardCurrency(3);
    // No frame has passed since the change, so the full second is still left.
    EXPECT_FLOAT_EQ(ApplicationManager::timeBeforeSave(), 1.f);
    ApplicationManager::AddSoftCurrency(100);
    ApplicationManager::RemoveSoftCurrency(100);
    EXPECT_EQ(ApplicationManager::datas()->softCurrency(), 0u);
    eng::LogCapture log;
    // Taking 9 from a balance of 5 gives 0 and a log line. The balance is unsigned, so a plain
    // subtraction would wrap to a huge number. Listeners are told the real step, from 5 to 0.
    ApplicationManager::RemoveHardCurrency(9);
    EXPECT_EQ(ApplicationManager::datas()->hardCurrency(), 0u);
    EXPECT_EQ(log.CountContaining("the balance becomes 0"), 1);
    EXPECT_EQ(hard, (std::vector<std::pair<uint64_t, uint64_t>>{{0, 8}, {8, 5}, {5, 0}}));
}

TEST_F(ApplicationManagerTest, QuitAndTeardownSave) {
    StartUp();
    ApplicationManager::AddSoftCurrency(7);
    eng::Clock::AdvanceOverride(60);
    // No frame runs after the coins are added, so the delayed save never gets its turn and the 7
    // coins reach the disk only through the shutdown.
    engine->Shutdown();
    const game::SavedDatas saved = OnDisk();
    EXPECT_EQ(saved.softCurrency, 7u);
    EXPECT_EQ(saved.lastApplicationQuitTime, test::Utc(2026, 5, 20) + 60);
    EXPECT_FALSE(ApplicationManager::isInitialized());
    // After the shutdown the pointer is null, so code that may run this late has to check it
    // before use.
    EXPECT_EQ(ApplicationManager::datas(), nullptr);
}

TEST_F(ApplicationManagerTest, AdvertisingPredicates) {
    StartUp();
    struct Case {
        bool ads;
        int32_t levelProgression;
        bool offline;
        bool interstitial;
        bool rewarded;
    };
    // An interstitial needs advertising enabled and a level progression of at least 2, and it
    // ignores the connection. A rewarded video needs advertising and a connection, and it ignores
    // the progression. The row with level 9 offline tells the two apart.
    const std::vector<Case> cases = {
        {true, 0, false, false, true},   {true, 1, false, false, true},
        {true, 2, false, true, true},    {true, 9, true, true, false},
        {false, 9, false, false, false},
    };
    for (const Case& c : cases) {
        config.application.enableAds = c.ads;
        ApplicationManager::datas()->SetLevelProgression(c.levelProgression);
        eng::Reachability::SetOffline(c.offline);
        EXPECT_EQ(ApplicationManager::canWatchInterstitial(), c.interstitial) << c.levelProgression;
        EXPECT_EQ(ApplicationManager::canWatchRewardedVideo(), c.rewarded) << c.levelProgression;
    }
}

TEST_F(ApplicationManagerTest, RewardedVideoPollingAnnouncesChangesOnScaledTime) {
    std::vector<bool> announced;
    // Connected before creation, because the first check already happens while the manager is
    // being created.
    eng::ScopedConnection c = ApplicationManager::onRewardedVideoAvailabilityChange.Add(
        [&](bool available) { announced.push_back(available); });
    Create();
    EXPECT_EQ(announced, std::vector<bool>{true});  // the first check, at creation
    eng::Reachability::SetOffline(true);
    eng::Time::SetTimeScale(0.f);
    // The device is offline by now, but the wait between two checks uses scaled time and stands
    // still. The change is noticed only once time runs again.
    engine->RunFrames(120);
    EXPECT_EQ(announced.size(), 1u) << "the wait is frozen at time scale 0";
    eng::Time::SetTimeScale(1.f);
    engine->RunFrames(61);
    EXPECT_EQ(announced, (std::vector<bool>{true, false}));
    engine->RunFrames(120);
    EXPECT_EQ(announced.size(), 2u);  // only changes are announced
}

TEST_F(ApplicationManagerTest, ASecondInstanceDestroysItself) {
    ApplicationManager* first = Create();
    eng::GameObject* second = eng::GameObject::Create("Again");
    second->AddComponent<ApplicationManager>(config, assets);
    // The handle becomes empty when the object is destroyed. The raw pointer would dangle after
    // the frames below and must not be used to ask.
    eng::Handle<eng::GameObject> secondHandle(second);
    engine->RunFrames(3);
    EXPECT_FALSE(secondHandle);
    EXPECT_EQ(ApplicationManager::singleton(), first);
    EXPECT_EQ(ApplicationManager::datas()->sessionCount(), 1u);  // one start-up only
}

TEST_F(ApplicationManagerTest, SurvivesSceneLoads) {
    eng::SceneManager::Register("Other", [](eng::Scene&) {});
    Create();
    engine->RunFrames(3);
    ApplicationManager::LoadScene("Other");
    // Loading a scene starts the same one-second countdown to a save as a currency change does.
    EXPECT_FLOAT_EQ(ApplicationManager::timeBeforeSave(), 1.f);
    engine->RunFrames(3);
    // Checked after some frames. The name follows the new scene, while the manager lives on
    // through the change.
    EXPECT_EQ(ApplicationManager::currentScene(), "Other");
    EXPECT_TRUE(ApplicationManager::isInitialized());
}

TEST_F(ApplicationManagerTest, CultureFollowsTheSystemLanguage) {
    struct Case {
        const char* language;
        const char* culture;
        char separator;
    };
    // An exact match is taken as it is. Portuguese from Portugal gets the Brazilian culture, the
    // one supported for that language, and an unknown language falls back to en-US.
    for (const Case c : {Case{"zh-CN", "zh-CN", '.'}, Case{"de-DE", "de-DE", ','},
                         Case{"pt-PT", "pt-BR", ','}, Case{"xx-YY", "en-US", '.'}}) {
        Restart();
        // Set after the restart and before the manager is created, because the culture is chosen
        // at creation. No frame runs before the checks.
        eng::Application::SetSystemLanguage(c.language);
        eng::GameObject::Create("ApplicationManager")
            ->AddComponent<ApplicationManager>(config, assets);
        ASSERT_NE(ApplicationManager::currentCulture(), nullptr) << c.language;
        EXPECT_EQ(ApplicationManager::currentCulture()->name, c.culture) << c.language;
        EXPECT_EQ(ApplicationManager::currentCulture()->decimalSeparator, c.separator)
            << c.language;
    }
}

TEST_F(ApplicationManagerTest, MuteAndUnmute) {
    StartUp();
    ApplicationManager::MuteSound();
    EXPECT_FLOAT_EQ(test::MixerDb("Master"), -80.f);
    ApplicationManager::UnMuteSound();
    EXPECT_FLOAT_EQ(test::MixerDb("Master"), 0.f);
    // Unmuting respects the player's own setting: with sound turned off the master volume stays at
    // -80 dB instead of returning to 0.
    ApplicationManager::datas()->SetIsSoundActive(false);
    ApplicationManager::UnMuteSound();
    EXPECT_FLOAT_EQ(test::MixerDb("Master"), -80.f);
}

}  // namespace
