// The game manager: which level each index loads, the two-frame load
// sequences, the bookkeeping of a win, the state machine and the input
// release after a restart. Levels here are bare level templates (no terrain,
// no car): what is checked is the flow, not the driving.

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/input/fake_input.h"
#include "engine/input/input_module.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/haptics.h"
#include "engine/render/virtual_camera.h"
#include "engine/tween/tween_module.h"
#include "level/game_manager.h"
#include "level/level.h"
#include "level/level_choice.h"
#include "level/level_event_hook.h"
#include "level/level_template_info.h"
#include "level/play_content.h"

namespace game {
namespace {

// --- the level choice, as a table ------------------------------------------------------------

std::vector<NamedTemplate> List(int n, std::vector<int> emptySlots = {}) {
    // Slots are named by their position, so a test can tell from the name which one was chosen.
    // Entries of emptySlots index the finished list directly and have to be below n.
    std::vector<NamedTemplate> levels;
    for (int i = 0; i < n; ++i) levels.emplace_back("L" + std::to_string(i));
    for (int i : emptySlots) levels[static_cast<size_t>(i)] = NamedTemplate();
    return levels;
}

// With a list of 20, the progression is the index while it is below 20, however large the total: 3
// and 40 give 3. From 20 on the total takes over, so 20 and 35 give 35.
TEST(LevelChoice, NextIndexFollowsProgressionThenTotalCount) {
    struct Case {
        int progression, total, expected;
    };
    for (const Case& c :
         {Case{0, 0, 0}, Case{19, 19, 19}, Case{20, 20, 20}, Case{20, 35, 35}, Case{3, 40, 3}}) {
        EXPECT_EQ(NextLevelIndex(c.progression, c.total, 20), c.expected)
            << c.progression << " " << c.total;
    }
}

// Past the list the expected values follow 4 + (index - 20) mod 16 with a remainder that is never
// negative. Index 52 gives 32 mod 16 = 0, so level 4; index -1 gives -21 mod 16 = 11, so level 15.
TEST(LevelChoice, TwentyLevelsSkippingFourCycleThroughTheRest) {
    const std::vector<NamedTemplate> levels = List(20);
    const NamedTemplate random("Random");
    struct Case {
        int index, expected;
    };
    // Inside the list every index plays itself; past it the first four are left out.
    for (const Case& c : {Case{0, 0}, Case{3, 3}, Case{19, 19}, Case{20, 4}, Case{21, 5},
                          Case{35, 19}, Case{36, 4}, Case{52, 4}, Case{-1, 15}, Case{-2, 14}}) {
        const LevelChoice choice = ChooseLevel(c.index, levels, random, 4, 0);
        EXPECT_EQ(choice.index, c.expected) << "index " << c.index;
        EXPECT_EQ(choice.level.name(), "L" + std::to_string(c.expected)) << "index " << c.index;
        EXPECT_FALSE(choice.generated);
    }
}

// Skipping four or nine of four levels would leave nothing to cycle through, so the skip is
// ignored and index 7 becomes 7 mod 4 = 3.
TEST(LevelChoice, SkipNotBelowTheListLengthCyclesFromTheStart) {
    const std::vector<NamedTemplate> levels = List(4);
    for (int skip : {4, 9}) {
        EXPECT_EQ(ChooseLevel(4, levels, NamedTemplate("R"), skip, 0).index, 0);
        EXPECT_EQ(ChooseLevel(7, levels, NamedTemplate("R"), skip, 0).index, 3);
        EXPECT_EQ(ChooseLevel(8, levels, NamedTemplate("R"), skip, 0).index, 0);
    }
}

TEST(LevelChoice, EmptySlotsAndRandomCohortAreGenerated) {
    const NamedTemplate random("Random");
    const std::vector<NamedTemplate> levels = List(8, {5});
    struct Case {
        const char* what;
        int index, cohortRandomLevels, expectedIndex;
        bool generated;
    };
    // Index 9 cycles to 4 + (9 - 8) mod 4 = 5, the empty slot: the level is generated but keeps
    // index 5. With random levels on, an index past the list gets the generated index instead, and
    // that index passed back in stays generated.
    for (const Case& c :
         {Case{"empty slot keeps its index", 5, 0, 5, true}, Case{"authored slot", 6, 0, 6, false},
          Case{"cycled onto the empty slot", 9, 0, 5, true},
          Case{"after the list with random levels on", 8, 1, kGeneratedLevelIndex, true},
          Case{"inside the list with random levels on", 2, 1, 2, false},
          Case{"restart of a generated level", kGeneratedLevelIndex, 3, kGeneratedLevelIndex,
               true}}) {
        const LevelChoice choice = ChooseLevel(c.index, levels, random, 4, c.cohortRandomLevels);
        EXPECT_EQ(choice.index, c.expectedIndex) << c.what;
        EXPECT_EQ(choice.generated, c.generated) << c.what;
        EXPECT_EQ(choice.level.name(),
                  c.generated ? "Random" : "L" + std::to_string(c.expectedIndex))
            << c.what;
    }
    // An empty list has no length to cycle by, so even index 0 leads to a generated level.
    const LevelChoice none = ChooseLevel(0, {}, random, 4, 0);
    EXPECT_TRUE(none.generated);
    EXPECT_EQ(none.index, kGeneratedLevelIndex);
}

// --- the manager in a scene ---------------------------------------------------------------------

/// Records the hook's reports.
struct RecordingHook final : ALevelEventHook {
    // Each report becomes a word and a number, so one comparison checks the kind, the argument,
    // the order and the absence of extra reports.
    std::vector<std::string> calls;
    void LevelEnterStat(int level) override { calls.push_back("enter " + std::to_string(level)); }
    // The spelling has to match the interface; override makes the compiler reject any other.
    void LevelSueccessStat(int level) override {
        calls.push_back("success " + std::to_string(level));
    }
    void LevelFailStat(int level) override { calls.push_back("fail " + std::to_string(level)); }
};

class GameManagerTest : public ::testing::Test {
  protected:
    // Sets up a small game: six classic slots with slot 4 empty, a random level, a tournament and
    // a manager. Content and hook are installed before the manager is created, so it meets the
    // test's data from the start.
    void SetUp() override {
        engine.AddModule(&input);
        engine.AddModule(&tweens);
        eng::Input::Reset();
        eng::Haptics::SetEnabled(true);
        eng::Haptics::ClearRecorded();
        // With six slots and four skipped, the cycle past the end of the list covers slots 4 and 5
        // only.
        config.game.onBoardingLevelToSkipCount = 4;
        config.game.tournamentCooldown = 100;
        for (int i = 0; i < 6; ++i)
            RegisterLevel("GM_Level_" + std::to_string(i), LevelType::Classic);
        for (int i = 0; i < 6; ++i)
            assets.shortLevels.emplace_back("GM_Level_" + std::to_string(i));
        assets.shortLevels[4] = NamedTemplate();  // an empty slot
        RegisterLevel("GM_Random", LevelType::Classic);
        assets.randomLevel = NamedTemplate("GM_Random");
        RegisterLevel("GM_Tournament", LevelType::Tournament);
        NationInfo nation;
        nation.level = NamedTemplate("GM_Tournament");
        // Two nations share one level. The tests race against index 1, so a recorded nation of 1
        // cannot be mistaken for a zero default.
        assets.listNationInfos = {nation, nation};
        eng::TemplateLibrary::Register("GM_WinEffect",
                                       [](eng::GameObject& root) { root.name = "WinEffect"; });
        SetPlayContentOverride({&config, &assets, &datas});
        SetLevelEventHook(&hook);

        eng::GameObject* camera = eng::GameObject::Create("MainCamera");
        brain = camera->AddComponent<eng::CameraBrain>();
        // The manager's fields are filled in after it is added but before the first frame runs.
        gm = eng::GameObject::Create("GameManager")->AddComponent<GameManager>();
        gm->cameraBrain = brain;
        gm->particleWinPrefab = NamedTemplate("GM_WinEffect");
        // The level events belong to the classes and not to a manager object, so they outlast a
        // test. Scoped connections remove the handlers when the vector is cleared.
        connections.emplace_back(
            GameManager::OnLevelStart.Add([this] { events.push_back("start"); }));
        connections.emplace_back(GameManager::OnLevelEnd.Add(
            [this](bool won) { events.push_back(won ? "end won" : "end failed"); }));
        connections.emplace_back(Level::onRetry.Add([this] { events.push_back("retry"); }));
        // One frame lets the new components start before a test calls them.
        engine.RunFrames(1);
    }
    // The handlers capture this fixture, so they are disconnected first. The hook, the content
    // override, the level types and the templates are global and would otherwise reach the next
    // test, some of them as pointers to dead members.
    void TearDown() override {
        connections.clear();
        SetLevelEventHook(nullptr);
        ClearPlayContentOverride();
        ClearLevelTemplateTypes();
        eng::TemplateLibrary::Clear();
        engine.RemoveModule(&tweens);
        engine.RemoveModule(&input);
    }

    // The type is stored twice, by name and in the parts of the built level, and the two have to
    // agree. The lambda captures by value because it runs at a later load, when this function has
    // long returned.
    static void RegisterLevel(const std::string& name, LevelType type) {
        RecordLevelTemplateType(name, type);
        eng::TemplateLibrary::Register(name, [name, type](eng::GameObject& root) {
            LevelParts parts;
            parts.levelType = type;
            parts.displayName = name;
            root.AddComponent<Level>(parts);
        });
    }

    /// Loads by index and lets the two-frame sequence finish.
    Level* Load(int index) {
        // The new level exists only after the next frame, hence the frame before reading it. The
        // returned pointer is valid until another load replaces the level.
        gm->LoadLevel(index);
        engine.RunFrames(1);
        return gm->currentLevel.get();
    }
    // Needs a loaded level. Winning or failing has an effect only in the state this brings about.
    void Play() {
        gm->StartLevel();
        engine.RunFrames(1);
    }

    // Declared first and so destroyed last: the modules below go before the engine they were added
    // to.
    eng::Engine engine;
    eng::InputModule input{eng::InputModuleConfig{false}};
    eng::TweenModule tweens;
    GameConfig config;
    GameAssets assets;
    // Built from config and assets, which therefore have to stay declared above it.
    GameDatas datas{config, assets};
    RecordingHook hook;
    eng::CameraBrain* brain = nullptr;
    GameManager* gm = nullptr;
    std::vector<std::string> events;
    std::vector<eng::ScopedConnection> connections;
};

TEST_F(GameManagerTest, LoadByIndexReplacesTheLevelAfterOneFrameAndIgnoresASecondLoad) {
    Level* first = Load(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->displayName(), "GM_Level_1");

    gm->LoadLevel(2);
    // The load counts as running from the call itself, before any frame.
    EXPECT_TRUE(gm->isLoading());
    gm->LoadLevel(3);                          // ignored: a load by index is in progress
    EXPECT_EQ(gm->currentLevel.get(), first);  // still named while it is being destroyed
    engine.RunFrames(1);
    ASSERT_TRUE(gm->currentLevel);
    EXPECT_EQ(gm->currentLevel->displayName(), "GM_Level_2");
    EXPECT_EQ(gm->CurrentLevelIndex(), 2);
    // One level in the scene shows both that the old one is gone and that the ignored load left
    // nothing behind.
    EXPECT_EQ(eng::SceneManager::ActiveScene().FindObjectsOfType<Level>().size(), 1u);
}

TEST_F(GameManagerTest, OverlappingLoadsLeaveOnlyTheLastLevelInAFreshWorld) {
    // A level with a body, so the physics world shows what lives on.
    eng::TemplateLibrary::Register("GM_Solid", [](eng::GameObject& root) {
        LevelParts parts;
        parts.displayName = "GM_Solid";
        root.AddComponent<Level>(parts);
        eng::GameObject* box = eng::GameObject::Create("Box", root.transform());
        box->AddComponent<eng::Rigidbody2D>();
        box->AddComponent<eng::BoxCollider2D>();
    });
    RecordLevelTemplateType("GM_Solid", LevelType::Classic);
    // The physics world belongs to the scene and not to a level, so it outlives each load and can
    // show what the previous levels left in it.
    eng::PhysicsWorld& world = eng::SceneManager::ActiveScene().GetSystem<eng::PhysicsWorld>();
    struct Case {
        const char* name;
        bool byIndexFirst;
    };
    for (const Case& c :
         {Case{"by index, then by template", true}, Case{"by template twice", false}}) {
        // Each case starts from a loaded level, so the overlapping loads have something to
        // destroy. In the second case this also replaces the solid level of the first, whose body
        // would otherwise be counted again.
        ASSERT_TRUE(Load(1)) << c.name;
        if (c.byIndexFirst)
            gm->LoadLevel(2);
        else
            gm->LoadLevel(NamedTemplate("GM_Level_3"), kTemplateLevelIndex);
        // Unlike a second load by index, a load by template is not ignored while another is under
        // way: it takes the place of the pending one.
        gm->LoadLevel(NamedTemplate("GM_Solid"), kTemplateLevelIndex);
        engine.RunFrames(2);
        const auto levels = eng::SceneManager::ActiveScene().FindObjectsOfType<Level>();
        ASSERT_EQ(levels.size(), 1u) << c.name;
        EXPECT_EQ(gm->currentLevel.get(), levels.front()) << c.name;
        EXPECT_EQ(levels.front()->displayName(), "GM_Solid") << c.name;
        // Only the solid level has a body, so a count of 1 means it was built once and that no
        // earlier copy lives on.
        EXPECT_EQ(world.bodyCount(), 1) << c.name;
        // Only this level's shape lives in the world.
        EXPECT_EQ(world.colliderCount(), 1) << c.name;
        EXPECT_EQ(world.Contents(), "1 bodies, 1 colliders, 0 joints (on 'Box')") << c.name;
    }
}

TEST_F(GameManagerTest, LoadNextLevelFollowsThePlayerAndGeneratesEmptySlots) {
    struct Case {
        int progression, total;
        const char* level;
        int index;
    };
    // Six slots, slot 4 empty, four onboarding levels: the list cycles over 4 and 5.
    for (const Case& c : {Case{0, 0, "GM_Level_0", 0}, Case{4, 4, "GM_Random", 4},
                          Case{6, 6, "GM_Random", 4}, Case{6, 7, "GM_Level_5", 5}}) {
        // The progression picks the slot while it is below six, then the total does. A progression
        // of 6 with a total of 7 gives 4 + (7 - 6) mod 2 = 5; with a total of 6 it lands on the
        // empty slot 4, which plays the random level under index 4.
        datas.SetLevelProgression(c.progression);
        datas.SetTotalLevelDoneCount(c.total);
        // Set by hand, so that the return to the menu state is a visible change. It happens during
        // the call, before the level has loaded.
        gm->gameState = GameState::InGame;
        gm->LoadNextLevel();
        EXPECT_EQ(gm->gameState, GameState::InMenu);
        engine.RunFrames(1);
        ASSERT_TRUE(gm->currentLevel) << c.progression;
        EXPECT_EQ(gm->currentLevel->displayName(), c.level) << c.progression << " " << c.total;
        EXPECT_EQ(gm->CurrentLevelIndex(), c.index) << c.progression << " " << c.total;
    }
}

TEST_F(GameManagerTest, WinBooksTheClassicLevel) {
    struct Case {
        const char* what;
        int progression, loadIndex;
        int expectedProgression, expectedPostGame;
    };
    for (const Case& c :
         {Case{"the next level", 2, 2, 3, 0}, Case{"a replayed level", 3, 1, 3, 1}}) {
        // The first case wins the level the progression points at and moves it from 2 to 3. The
        // second replays level 1 at progression 3: the progression stays and the post-game count
        // rises instead. Total, rank and gift progress go up by one in both.
        datas.SetLevelProgression(c.progression);
        datas.SetTotalLevelDoneCount(7);
        datas.SetPlayerRank(1);
        datas.SetLevelGiftProgression(0);
        datas.SetPostGameLevelDoneCount(0);
        // Cleared after the setters above, so that a dirty store below is the work of the win and
        // not of this preparation.
        datas.SetDirty(false);
        hook.calls.clear();
        Load(c.loadIndex);
        Play();
        gm->LevelWon();
        EXPECT_EQ(gm->gameState, GameState::EndGame) << c.what;
        EXPECT_FALSE(gm->canInput) << c.what;
        EXPECT_EQ(datas.levelProgression(), c.expectedProgression) << c.what;
        EXPECT_EQ(datas.postGameLevelDoneCount(), c.expectedPostGame) << c.what;
        EXPECT_EQ(datas.totalLevelDoneCount(), 8) << c.what;
        EXPECT_EQ(datas.playerRank(), 2u) << c.what;
        EXPECT_EQ(datas.levelGiftProgression(), 1) << c.what;
        EXPECT_TRUE(datas.dirty()) << c.what;  // booked; a store never loaded writes no file
        // The report carries the number of levels done before the win: 7, although the total is 8
        // by now.
        EXPECT_EQ(hook.calls, std::vector<std::string>{"success 7"}) << c.what;
    }
}

TEST_F(GameManagerTest, TournamentWinConquersOnceAndAlwaysStartsTheCooldown) {
    datas.SetLastRndOpponentNationIndex(1);
    for (const bool alreadyDefeated : {false, true}) {
        // In the second pass nation 1 is already in the list. It must not be entered twice, and
        // the recently defeated nation then reads -1.
        datas.SetNationsDefeated(alreadyDefeated ? std::vector<int32_t>{1}
                                                 : std::vector<int32_t>{});
        datas.SetPlayerRank(10);
        datas.SetTournamentDoneCount(0);
        gm->LoadLevel(NamedTemplate("GM_Tournament"), kTemplateLevelIndex);
        engine.RunFrames(1);
        EXPECT_TRUE(GameManager::isInTournament());
        EXPECT_EQ(gm->CurrentLevelIndex(), kTemplateLevelIndex);
        Play();
        const int32_t totalBefore = datas.totalLevelDoneCount();
        hook.calls.clear();
        gm->LevelWon();
        EXPECT_EQ(datas.nationsDefeated(), std::vector<int32_t>{1});
        EXPECT_EQ(datas.recentNationDefeated(), alreadyDefeated ? -1 : 1);
        // A tournament win raises the rank by three, a classic win by one.
        EXPECT_EQ(datas.playerRank(), 13u);
        EXPECT_EQ(datas.tournamentDoneCount(), 1u);
        EXPECT_GE(datas.tournamentCooldownRemainingTime(), 100u);
        EXPECT_EQ(datas.totalLevelDoneCount(), totalBefore);  // classic counters untouched
        EXPECT_TRUE(hook.calls.empty());  // the success report is for classic levels only
    }
}

TEST_F(GameManagerTest, ALevelEndsOnlyOnceAndOnlyInGame) {
    Load(0);
    // The level is loaded but not started, so the win must change neither the state nor the
    // counters.
    gm->LevelWon();  // InMenu: nothing
    EXPECT_EQ(gm->gameState, GameState::InMenu);
    EXPECT_EQ(datas.totalLevelDoneCount(), 0);

    Play();
    gm->LevelWon();
    // The win has already moved the state to EndGame, so the failure is dropped: no second event,
    // report or haptic.
    gm->LevelFailed();  // same frame: the level already ended
    EXPECT_EQ(events, (std::vector<std::string>{"start", "end won"}));
    EXPECT_EQ(hook.calls, std::vector<std::string>{"success 0"});
    EXPECT_EQ(eng::Haptics::Recorded(),
              std::vector<eng::HapticPattern>{eng::HapticPattern::Success});

    // The win effect lives under the main camera until the next load.
    ASSERT_NE(gm->endGameEffect(), nullptr);
    EXPECT_EQ(gm->endGameEffect()->transform()->parent(), brain->transform());
    // The next load, not the end of the level, removes the effect, and the frame that follows
    // completes its destruction.
    gm->LoadLevel(1);
    engine.RunFrames(1);
    EXPECT_EQ(gm->endGameEffect(), nullptr);
    EXPECT_EQ(eng::SceneManager::ActiveScene().Find("WinEffect"), nullptr);
}

// A loaded store in a data folder of its own: every booked result is in
// product.sav at once, before any quit or pause.
class GameManagerSaveTest : public GameManagerTest {
  protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "crestline-gm-XXXXXX").string();
        // mkdtemp replaces the X characters inside the string itself, so the pattern afterwards
        // holds the real folder name. If it fails, the test stops before anything is set up.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        // The root is set before the base SetUp, so nothing there can touch another folder.
        // Loading the store comes last and is what allows it to write its file.
        eng::DataFolder::SetRoot(root);
        GameManagerTest::SetUp();
        datas.LoadDatas();
    }
    void TearDown() override {
        GameManagerTest::TearDown();
        // Nothing can be created below /dev/null, so a later save cannot reach this folder again.
        // The root moves there before the folder is deleted.
        eng::DataFolder::SetRoot("/dev/null/no-data-folder");
        // The overload with an error code reports a failed removal without throwing, so cleaning
        // up cannot fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    // Reads the file anew at each call, so the result shows what was written and not what the
    // store holds in memory. EXPECT is used because GoogleTest's ASSERT macros need a function
    // that returns void.
    SavedDatas OnDisk() const {
        const eng::FileRead read = eng::AtomicFile::Read(root / "product.sav");
        SavedDatas record;
        EXPECT_TRUE(SavedDatas::FromStream(read.bytes, record));
        return record;
    }
    std::filesystem::path root;
};

TEST_F(GameManagerSaveTest, EveryWinIsSavedAtOnce) {
    for (int win = 1; win <= 3; ++win) {
        // The progression names the next unplayed level, so the three wins play slots 0, 1 and 2
        // and each counts as progress. The rank starts at 1 and is 1 + win after each.
        Load(datas.levelProgression());
        Play();
        gm->LevelWon();
        // The store is no longer dirty right after the call, with no frame in between: the save is
        // part of the win itself.
        EXPECT_FALSE(datas.dirty());
        const SavedDatas saved = OnDisk();
        EXPECT_EQ(saved.totalLevelDoneCount, win);
        EXPECT_EQ(saved.levelProgression, win);
        EXPECT_EQ(saved.playerRank, 1u + static_cast<uint64_t>(win));
    }
    datas.SetLastRndOpponentNationIndex(1);
    gm->LoadLevel(assets.listNationInfos[1].level, kTemplateLevelIndex);
    engine.RunFrames(1);
    Play();
    gm->LevelWon();
    EXPECT_EQ(OnDisk().nationsDefeated, std::vector<int32_t>{1});
    EXPECT_EQ(OnDisk().tournamentDoneCount, 1u);
}

TEST_F(GameManagerSaveTest, FailureSavesWhatWasPaidDuringTheLevel) {
    Load(0);
    Play();
    // Changed in memory only. Nothing before the failure asks for a save, so the 40 on disk comes
    // from LevelFailed.
    datas.SetSoftCurrency(40);  // coins picked up on the way
    gm->LevelFailed();
    EXPECT_EQ(OnDisk().softCurrency, 40u);
}

// Counters at the top of their range stay there instead of overflowing into
// negative numbers that would then be saved.
TEST_F(GameManagerSaveTest, CountersAtTheTopOfTheirRangeSaturate) {
    constexpr int32_t kTop = std::numeric_limits<int32_t>::max();
    datas.SetLevelProgression(kTop);
    datas.SetTotalLevelDoneCount(kTop);
    datas.SetLevelGiftProgression(kTop);
    datas.SetPostGameLevelDoneCount(kTop);
    // Starts one below its top, so the single step of a win has to land exactly on the maximum.
    datas.SetPlayerRank(std::numeric_limits<uint64_t>::max() - 1);
    // Level 1 lies behind the progression, so this win is a replay and also reaches the post-game
    // counter, which is already at its top.
    Load(1);
    Play();
    gm->LevelWon();
    const SavedDatas saved = OnDisk();
    EXPECT_EQ(saved.totalLevelDoneCount, kTop);
    EXPECT_EQ(saved.levelGiftProgression, kTop);
    EXPECT_EQ(saved.postGameLevelDoneCount, kTop);
    EXPECT_EQ(saved.levelProgression, kTop);
    EXPECT_EQ(saved.playerRank, std::numeric_limits<uint64_t>::max());
}

TEST_F(GameManagerTest, FailureReportsTheLevelAndStopsInput) {
    datas.SetTotalLevelDoneCount(5);
    Load(0);
    Play();
    gm->LevelFailed();
    EXPECT_EQ(gm->gameState, GameState::EndGame);
    EXPECT_FALSE(gm->canInput);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "end failed"}));
    // The report carries the total of levels done, 5, and not the index of the loaded level, 0.
    EXPECT_EQ(hook.calls, std::vector<std::string>{"fail 5"});
    EXPECT_EQ(eng::Haptics::Recorded(),
              std::vector<eng::HapticPattern>{eng::HapticPattern::Failure});
}

TEST_F(GameManagerTest, RestartReloadsInGameAndWaitsForATouch) {
    // A handle, not the address: the new level may be made where the old one was.
    const eng::Handle<Level> before(Load(2));
    Play();
    gm->LevelFailed();
    events.clear();

    // The state, the input lock and the retry event are settled inside the call; only the exchange
    // of the level takes another frame.
    gm->RestartLevel();
    EXPECT_EQ(gm->gameState, GameState::InGame);  // at once, while the level reloads
    EXPECT_FALSE(gm->canInput);
    EXPECT_TRUE(gm->restartWaitingForInput());
    EXPECT_EQ(events, std::vector<std::string>{"retry"});
    engine.RunFrames(1);
    ASSERT_TRUE(gm->currentLevel);
    EXPECT_FALSE(before) << "the old level was not replaced";
    EXPECT_EQ(gm->CurrentLevelIndex(), 2);

    engine.RunFrames(30);  // no touch: input stays off
    EXPECT_FALSE(gm->canInput);
    // The new touch releases the input in the frame that reads it, and the wait ends with it.
    eng::FakeInput::TouchBegin(0, {100.f, 100.f});
    engine.RunFrames(1);
    EXPECT_TRUE(gm->canInput);
    EXPECT_FALSE(gm->restartWaitingForInput());
}

TEST_F(GameManagerTest, TouchHeldFromBeforeTheRestartDoesNotReleaseInput) {
    Load(0);
    Play();
    eng::FakeInput::TouchBegin(0, {10.f, 10.f});
    engine.RunFrames(2);
    gm->LevelFailed();
    gm->RestartLevel();
    // Only the start of a touch counts. Were a held finger enough, the one still down from the
    // failed run would drive the new level at once.
    engine.RunFrames(5);  // the finger is still down, but no touch began
    EXPECT_FALSE(gm->canInput);
    // The finger has to be lifted, with a frame to register it, before the same finger can begin a
    // new touch.
    eng::FakeInput::TouchEnd(0);
    engine.RunFrames(1);
    eng::FakeInput::TouchBegin(0, {10.f, 10.f});
    engine.RunFrames(1);
    EXPECT_TRUE(gm->canInput);
}

TEST_F(GameManagerTest, RestartOfATournamentRacesTheOpponentNationAgain) {
    datas.SetLastRndOpponentNationIndex(1);
    gm->LoadLevel(NamedTemplate("GM_Tournament"), kTemplateLevelIndex);
    engine.RunFrames(1);
    Play();
    gm->LevelFailed();
    // A tournament is loaded by template and has no slot in the level list, so the restart finds
    // it through the stored opponent, nation 1.
    gm->RestartLevel();
    engine.RunFrames(1);
    ASSERT_TRUE(gm->currentLevel);
    EXPECT_EQ(gm->currentLevel->displayName(), "GM_Tournament");
    EXPECT_TRUE(GameManager::isInTournament());
}

TEST_F(GameManagerTest, StopOnGoingLevelLeavesOnlyAGameInPlay) {
    struct Case {
        GameState from, to;
        size_t haptics;
    };
    for (const Case& c : {Case{GameState::InGame, GameState::InMenu, 1},
                          Case{GameState::EndGame, GameState::EndGame, 0},
                          Case{GameState::InMenu, GameState::InMenu, 0}}) {
        eng::Haptics::ClearRecorded();
        // The state is set directly, with no level loaded. Input is switched on and the wait is
        // armed so that all three cases can show both being cleared, although only the game in
        // play changes state and gives a haptic.
        gm->gameState = c.from;
        gm->canInput = true;
        gm->WaitForInput();
        gm->StopOnGoingLevel();
        EXPECT_EQ(gm->gameState, c.to);
        EXPECT_FALSE(gm->canInput);
        EXPECT_FALSE(gm->restartWaitingForInput());
        EXPECT_EQ(eng::Haptics::Recorded().size(), c.haptics);
    }
}

TEST_F(GameManagerTest, ASecondGameManagerDestroysItself) {
    GameManager* second = eng::GameObject::Create("Second")->AddComponent<GameManager>();
    // The second manager knows at once that it is a duplicate, but its removal takes until the
    // frame has run. The first one stays the instance throughout.
    EXPECT_TRUE(second->isDuplicateSingleton());
    engine.RunFrames(1);
    EXPECT_EQ(GameManager::Instance(), gm);
}

}  // namespace
}  // namespace game
