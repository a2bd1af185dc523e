// The player data store: loading, the dirty cycle, the preference keys and
// the mixer parameters.
#include <gtest/gtest.h>

#include "app/game_datas.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"
#include "test_support.h"

namespace {

using game::GameDatas;
using game::PlayerPrefKey;

// Every test gets its own temporary data folder, a default config and a catalogue made for three
// entries, and builds its own GameDatas on them. The tests drive the store through its setters,
// SaveDatas and SaveResult, then read product.sav and prefs.json back through the folder, so that
// what reached the disk is judged apart from what is in memory. A restart is played by setting the
// same data root again and building a second store.
class GameDatasTest : public ::testing::Test {
  protected:
    // The mixer is one shared object behind Main(), so a level set by one test would still be
    // there in the next. Resetting before and after also shields suites that run around this one.
    void SetUp() override { eng::AudioMixer::Main().ResetAll(); }
    void TearDown() override { eng::AudioMixer::Main().ResetAll(); }

    test::TempDataFolder folder;
    game::GameConfig config;
    game::GameAssets assets = test::MakeCatalogue(3);
};

TEST_F(GameDatasTest, FirstStartRaisesLoadCompleteWithTheDefaults) {
    GameDatas datas(config, assets);
    int raised = 0;
    // The event is static and is raised inside LoadDatas, so the handler has to be connected
    // before that call. The scoped connection drops it when the test ends, before the captured
    // counter goes out of scope.
    eng::ScopedConnection c = GameDatas::onLoadComplete.Add([&] { ++raised; });
    datas.LoadDatas();
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(datas.isLoaded());
    EXPECT_EQ(datas.playerName(), "自己");
    EXPECT_EQ(datas.playerRank(), 1u);
    // One level for each car of the three-car catalogue, all at zero.
    EXPECT_EQ(datas.carLevels(), (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(datas.unlockedCars(), std::vector<int32_t>{0});
    EXPECT_TRUE(datas.isSoundActive());
    EXPECT_TRUE(datas.isVibrationActive());
    EXPECT_FLOAT_EQ(datas.musicVolume(), 1.f);
    EXPECT_FALSE(datas.enableOENotifications());
    EXPECT_TRUE(datas.playerPrefDatas().firstTimeOEPopup);
    // Filling in the defaults does not count as a change, so a first start leaves nothing to
    // write.
    EXPECT_FALSE(datas.dirty());
}

TEST_F(GameDatasTest, DirtyCycleAndCleanStoreWritesNothing) {
    GameDatas datas(config, assets);
    datas.LoadDatas();
    datas.SaveDatas();  // clean: neither the file nor the preferences
    EXPECT_FALSE(folder.Exists("product.sav"));
    EXPECT_FALSE(folder.Exists("prefs.json"));

    datas.SetSessionCount(datas.sessionCount() + 1);
    EXPECT_TRUE(datas.dirty());
    // This clears the flag without writing, so the session count of 1 now lives only in memory.
    // The SaveDatas below then skips the file, and the count reaches the disk later, carried along
    // by the soft currency change.
    datas.LoadSettings();  // re-applies audio, then clean again
    EXPECT_FALSE(datas.dirty());
    datas.SaveDatas();
    EXPECT_FALSE(folder.Exists("product.sav"));

    datas.SetSoftCurrency(50);
    datas.SaveDatas();
    EXPECT_FALSE(datas.dirty());
    EXPECT_TRUE(folder.Exists("product.sav"));
    EXPECT_TRUE(folder.Exists("prefs.json"));
    // Parsing the file into a separate record checks the bytes written rather than the values the
    // store still holds.
    game::SavedDatas onDisk;
    ASSERT_TRUE(game::SavedDatas::FromStream(folder.Read("product.sav"), onDisk));
    EXPECT_EQ(onDisk.softCurrency, 50u);
    EXPECT_EQ(onDisk.sessionCount, 1u);  // the record is written whole
}

TEST_F(GameDatasTest, EverySetterMarksDirty) {
    GameDatas datas(config, assets);
    datas.LoadDatas();
    // Each row pairs a setter with the name printed on failure. Values differ from the loaded
    // defaults where those are known: vibration goes from true to false and music from 1 to 0.3.
    const std::vector<std::pair<const char*, std::function<void()>>> setters = {
        {"playerName", [&] { datas.SetPlayerName("n"); }},
        {"nationsDefeated", [&] { datas.SetNationsDefeated({1}); }},
        {"carLevels",
         [&] {
             // Three entries, to match the three cars of the catalogue.
             datas.SetCarLevels({1, 1, 1});
         }},
        {"garageIsUnlocked", [&] { datas.SetGarageIsUnlocked(true); }},
        {"enableOENotifications", [&] { datas.SetEnableOENotifications(true); }},
        {"isVibrationActive", [&] { datas.SetIsVibrationActive(false); }},
        {"musicVolume", [&] { datas.SetMusicVolume(0.3f); }},
        {"levelGiftProgression", [&] { datas.SetLevelGiftProgression(2); }},
    };
    for (const auto& [name, set] : setters) {
        // Cleared before each setter. Otherwise the flag raised by the first row would still be up
        // and the later rows would prove nothing.
        datas.SetDirty(false);
        set();
        EXPECT_TRUE(datas.dirty()) << name;
    }
}

TEST_F(GameDatasTest, AudioSettersDriveTheMixerInDecibels) {
    GameDatas datas(config, assets);
    struct Case {
        const char* what;
        std::function<void()> set;
        const char* parameter;
        float decibels;
    };
    // The expected level is linear in the volume, 80 * volume - 80: 0.25 gives -60, 0.5 gives -40
    // and 1 gives 0. The sound switch moves Master between the two ends of that range. Rows share
    // one store and run in order, so "sound on" is tested from the muted state left by "sound
    // off".
    const std::vector<Case> cases = {
        {"music 0.5", [&] { datas.SetMusicVolume(0.5f); }, "Music", -40.f},
        {"music 1", [&] { datas.SetMusicVolume(1.f); }, "Music", 0.f},
        {"music 0", [&] { datas.SetMusicVolume(0.f); }, "Music", -80.f},
        {"sfx 0.25", [&] { datas.SetSfxVolume(0.25f); }, "Sfx", -60.f},
        {"sound off", [&] { datas.SetIsSoundActive(false); }, "Master", -80.f},
        {"sound on", [&] { datas.SetIsSoundActive(true); }, "Master", 0.f},
    };
    // The mixer is read straight after each setter, with no load, save or frame in between, so the
    // setter itself has to apply the level.
    for (const Case& c : cases) {
        c.set();
        EXPECT_FLOAT_EQ(test::MixerDb(c.parameter), c.decibels) << c.what;
    }
}

TEST_F(GameDatasTest, SettingsSurviveARestartThroughThePreferenceKeys) {
    {
        // The inner scope destroys the first store before the second is built, so nothing can pass
        // between them in memory.
        GameDatas datas(config, assets);
        datas.LoadDatas();
        datas.SetEnableOENotifications(true);
        datas.SetIsSoundActive(false);
        datas.SetMusicVolume(0.25f);
        datas.SaveDatas();
    }
    // A separate Preferences object reads the file itself. Switches are stored as the integers 0
    // and 1, volumes as floats.
    eng::Preferences store(folder.File("prefs.json"));
    EXPECT_EQ(store.GetInt(PlayerPrefKey::EnableOENotifications), 1);
    EXPECT_EQ(store.GetInt(PlayerPrefKey::SoundActive), 0);
    EXPECT_FLOAT_EQ(store.GetFloat(PlayerPrefKey::MusicVolume), 0.25f);
    // Nothing above touched this setting. Its default of true is written as 1 all the same,
    // because a save also stores preferences that did not change.
    EXPECT_EQ(store.GetInt(PlayerPrefKey::FirstTimeOEPopup), 1);

    eng::DataFolder::SetRoot(
        folder.root());  // a new process: the shared store reads the file again
    // Brings the mixer back to its reset state, so the levels checked at the end cannot be left
    // over from the first store.
    eng::AudioMixer::Main().ResetAll();
    GameDatas next(config, assets);
    next.LoadDatas();
    EXPECT_TRUE(next.enableOENotifications());
    EXPECT_FALSE(next.isSoundActive());
    EXPECT_FLOAT_EQ(next.musicVolume(), 0.25f);
    // After this call the mixer has to show the stored settings: sound off puts Master at -80, and
    // a music volume of 0.25 gives 80 * 0.25 - 80 = -60.
    next.LoadSettings();
    EXPECT_FLOAT_EQ(test::MixerDb("Master"), -80.f);
    EXPECT_FLOAT_EQ(test::MixerDb("Music"), -60.f);
}

TEST_F(GameDatasTest, PreferencesAreReadAsStoredTypes) {
    {
        eng::Preferences store(folder.File("prefs.json"));
        store.SetInt(PlayerPrefKey::VibrationActive, 7);  // any non-zero integer is true
        store.SetInt(PlayerPrefKey::SoundActive, 0);
        store.SetFloat(PlayerPrefKey::SfxVolume, 3.f);        // out of range: clamped
        store.SetString(PlayerPrefKey::MusicVolume, "loud");  // wrong type: default
        ASSERT_TRUE(store.Save());
    }
    // The file was written through a private Preferences object, so the root is set again to make
    // the shared store read it before GameDatas loads.
    eng::DataFolder::SetRoot(folder.root());
    GameDatas datas(config, assets);
    datas.LoadDatas();
    EXPECT_TRUE(datas.isVibrationActive());
    EXPECT_FALSE(datas.isSoundActive());
    // The stored 3 is cut to the upper limit of 1. Music also ends at 1, but by the other route:
    // its text value is ignored and the default is used.
    EXPECT_FLOAT_EQ(datas.sfxVolume(), 1.f);
    EXPECT_FLOAT_EQ(datas.musicVolume(), 1.f);
}

TEST_F(GameDatasTest, UnreadablePreferencesNeverStopTheGame) {
    folder.Write("prefs.json", "{not json");
    eng::DataFolder::SetRoot(folder.root());
    GameDatas datas(config, assets);
    datas.LoadDatas();
    EXPECT_TRUE(datas.isSoundActive());
    // A change is needed here, since a clean store would skip the save. The save must then replace
    // the broken text with a file that parses again.
    datas.SetSfxVolume(0.5f);
    datas.SaveDatas();
    EXPECT_FALSE(datas.dirty());
    eng::Preferences reread(folder.File("prefs.json"));
    EXPECT_FLOAT_EQ(reread.GetFloat(PlayerPrefKey::SfxVolume), 0.5f);
}

TEST_F(GameDatasTest, SavingBeforeLoadingNeverReplacesTheFile) {
    game::SavedDatas progress;
    // Gives the file a value that differs from a new store's, so an overwrite would show in the
    // comparison below.
    progress.softCurrency = 900;
    progress.UpdateSaveDatas(3);
    ASSERT_TRUE(game::SavedDatas::SaveDatas(progress));
    const std::string before = folder.Read("product.sav");

    GameDatas datas(config, assets);
    datas.SetSoftCurrency(1);
    datas.SaveDatas();
    // Whole contents are compared, so a rewrite that altered any other field would fail too. The
    // store stays dirty because the change to 1 has not been written.
    EXPECT_EQ(folder.Read("product.sav"), before);
    EXPECT_TRUE(datas.dirty());
}

TEST_F(GameDatasTest, UnusableDataFolderIsReportedOnceAndPlayGoesOn) {
    folder.Write("file", "x");
    eng::DataFolder::SetRoot(folder.File("file") / "crestline");  // under a file: cannot be created
    // Capturing starts before the store is built, so messages logged while loading are counted as
    // well.
    eng::LogCapture log;
    GameDatas datas(config, assets);
    datas.LoadDatas();
    // Sets 0, 10 and 20 with a failing save after each. The last value has to survive in memory,
    // and the failures together may log just one line.
    for (int i = 0; i < 3; ++i) {
        datas.SetSoftCurrency(10u * static_cast<unsigned>(i));
        datas.SaveDatas();
    }
    EXPECT_EQ(datas.softCurrency(), 20u);
    EXPECT_EQ(log.CountContaining("will not be saved"), 1);
    EXPECT_TRUE(datas.dirty());  // kept for a later save that can write
}

// A folder where the save file belongs: one clear line says that and where,
// nothing is deleted or reported as deleted, and play goes on in memory.
TEST_F(GameDatasTest, FolderWhereTheSaveBelongsIsReportedOnceAndPlayGoesOn) {
    // The inner folder makes the blocking folder non-empty and gives the last check something to
    // find if a save attempt had removed or replaced it.
    std::filesystem::create_directories(folder.File("product.sav") / "inside");
    eng::LogCapture log;
    GameDatas datas(config, assets);
    datas.LoadDatas();
    for (int i = 1; i <= 5; ++i) {
        datas.SetTotalLevelDoneCount(i);
        // Both ways of saving are tried in each of the five rounds, so ten calls in all have to
        // share one log line.
        EXPECT_FALSE(datas.SaveResult());
        datas.SaveDatas();
    }
    EXPECT_EQ(datas.totalLevelDoneCount(), 5);
    EXPECT_EQ(
        log.CountContaining("Cannot save " + folder.File("product.sav").string() + ": a folder"),
        1);
    // The wider search text shows that no second "Cannot save" line with another path or reason
    // was logged either.
    EXPECT_EQ(log.CountContaining("Cannot save"), 1);
    EXPECT_FALSE(log.Contains("Cannot delete"));
    EXPECT_FALSE(log.Contains("deleted"));
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("product.sav") / "inside"));
}

TEST_F(GameDatasTest, SaveResultWritesAtOnceAndOnlyAfterLoading) {
    GameDatas datas(config, assets);
    datas.SetTotalLevelDoneCount(3);
    EXPECT_FALSE(datas.SaveResult());  // not loaded: the file is left alone
    EXPECT_FALSE(folder.Exists("product.sav"));

    datas.LoadDatas();
    // Uses 4 after the 3 set before loading, so the value read from the file can only come from
    // this change.
    datas.SetTotalLevelDoneCount(4);
    EXPECT_TRUE(datas.SaveResult());
    game::SavedDatas onDisk;
    ASSERT_TRUE(game::SavedDatas::FromStream(folder.Read("product.sav"), onDisk));
    EXPECT_EQ(onDisk.totalLevelDoneCount, 4);
    EXPECT_FALSE(datas.dirty());
}

TEST_F(GameDatasTest, PlayerNameIsCappedAndMadeValidWhenSet) {
    GameDatas datas(config, assets);
    datas.LoadDatas();
    datas.SetPlayerName(std::string(100, 'q'));
    // The 100 letters are cut to the limit by the setter itself, as the getter already returns the
    // short name.
    EXPECT_EQ(datas.playerName(), std::string(game::SavedDatas::kMaxPlayerNameChars, 'q'));
    // Bytes that are not UTF-8 would make every later save fail.
    datas.SetPlayerName("Zo\xEB");
    // The byte EB opens a three-byte UTF-8 sequence that never follows. It is replaced by U+FFFD,
    // which is EF BF BD in UTF-8.
    EXPECT_EQ(datas.playerName(), "Zo\xEF\xBF\xBD");
    EXPECT_TRUE(datas.SaveResult());
}

// A saved car outside the catalogue would leave the car invisible: the first
// owned car is equipped instead and the repair is on disk.
TEST_F(GameDatasTest, SelectedCarOutsideTheCatalogueIsRepairedAndSaved) {
    game::SavedDatas progress;
    progress.UpdateSaveDatas(3);
    progress.selectedCar = 99;
    // The order matters: the repair takes the first entry, 2, and not the lowest index, 1. The two
    // would be indistinguishable with a sorted list.
    progress.unlockedCars = {2, 1};
    // The record is written directly as bytes, so 99 is still in the file when the store loads it.
    folder.Write("product.sav", progress.ToStream());
    eng::LogCapture log;
    GameDatas datas(config, assets);
    datas.LoadDatas();
    EXPECT_EQ(datas.selectedCar(), 2);
    EXPECT_EQ(datas.GetCurrentUnlockableContent(game::UnlockableContentType::CAR),
              assets.unlockableRealistCarScriptableArray[2]);
    EXPECT_EQ(log.CountContaining("selectedCar 99"), 1);
    // The test never calls a save, so a 2 in the file shows that LoadDatas wrote the repair
    // itself.
    game::SavedDatas onDisk;
    ASSERT_TRUE(game::SavedDatas::FromStream(folder.Read("product.sav"), onDisk));
    EXPECT_EQ(onDisk.selectedCar, 2);
}

}  // namespace
