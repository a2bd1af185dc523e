// The settings popup, the home flag choice, the rating prompt and the
// developer menu in the real game, headless, opened from the game's start
// and driven through the UI driver and injected keys: switches that act at
// once and survive a restart, the name typed through text input, the flag
// stored on click, the prompt's two steps and its count, and the developer
// menu loading levels by list and index and switching the running level's
// environment.

#include <gtest/gtest.h>

#include "app/game_assets.h"
#include "app/global_date.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/template.h"
#include "engine/input/fake_input.h"
#include "engine/platform/haptics.h"
#include "engine/platform/preferences.h"
#include "opponents/fake_id.h"
#include "opponents/opponent_templates.h"
#include "play_session.h"
#include "tools/cheat_menu.h"
#include "ui/framework/ui_driver.h"
#include "ui/framework/ui_manager.h"
#include "ui/rating_popup.h"
#include "ui/select_flag_popup.h"
#include "ui/settings_popup.h"
#include "vehicle/fx_manager.h"

namespace {

using game::UiDriver;

// The start value of 123 matches nothing the tests expect, so if the mixer has no "Master" value
// the callers' comparisons fail too, instead of passing on a plausible 0.
float MasterDb() {
    float db = 123.f;
    EXPECT_TRUE(eng::AudioMixer::Main().GetFloat("Master", db));
    return db;
}

// Each test gets a data folder of its own and starts the game only when it calls Open. The folder
// outlives the session, which is what lets Restart read back what the first run stored.
class SettingsScenario : public ::testing::Test {
  protected:
    SettingsScenario() {
        // mkdtemp overwrites the six trailing X characters in place, so the pattern has to be a
        // writable buffer and not a literal.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "crestline-settings-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
    }
    ~SettingsScenario() override {
        // Members are destroyed only after this body has run, so the session is ended by hand
        // first; otherwise the folder would be deleted under a running game.
        session.reset();
        // The overload taking an error code does not throw for file system errors, and a throw out
        // of a destructor would end the whole test program.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    /// The game from its start, a level loaded and waiting on the home page.
    void Open() {
        session = std::make_unique<test::PlaySession>(game::LevelPlaySetup{}, false, folder);
        session->OpenFromFirstScene();
        // The ASSERT macros can only be used in functions that return void. Open and Press
        // therefore use them, while OpenSettings, which returns the popup, has to use EXPECT.
        ASSERT_TRUE(session->WaitForLevel(20.0)) << "the main scene never loaded a level";
        session->Frames(3);
    }
    /// Quits the game and starts it again on the same data folder.
    void Restart() {
        // The old game must be gone before Open builds the next one: make_unique runs before the
        // assignment releases the old pointer, so without this reset two sessions would exist at
        // once on one folder.
        session.reset();
        Open();
    }
    // Looked up on each call, so no test holds on to a manager from before a Restart.
    game::AUIManager* ui() const { return game::AUIManager::Current(); }
    /// The settings as a player opens them: the home page's settings button.
    game::SettingsPopup* OpenSettings() {
        // The condition is itself the press: it is tried again until the button accepts it, and
        // the wait ends with that one successful press.
        EXPECT_TRUE(session->RunUntil([] { return UiDriver::Press("HomeSettingsButton"); }, 10.0))
            << "the home page's settings button is not shown";
        session->Frames(3);
        EXPECT_EQ(UiDriver::CurrentPopup(), "SettingsPopup");
        return ui()->GetPopup<game::SettingsPopup>();
    }
    // Presses a named control the way a player would and gives the UI three frames to react. The
    // result of the wait is ignored on purpose: after three seconds the press is tried anyway, and
    // its own failure message names the control.
    void Press(const char* name) {
        // A level change covers the screen for a moment: as a player, wait for it.
        session->RunUntil(
            [] {
                // A game without an effects manager counts as uncovered, so the wait ends at once
                // in that case.
                return !game::FXManager::Instance() || !game::FXManager::Instance()->isCovering();
            },
            3.0);
        ASSERT_TRUE(UiDriver::Press(name)) << name << " is not shown or cannot be pressed";
        session->Frames(3);
    }
    std::string Text(const char* name) { return UiDriver::TextOf(name).value_or("<none>"); }

    std::filesystem::path folder;
    std::unique_ptr<test::PlaySession> session;
};

TEST_F(SettingsScenario, SoundAndVibrationSwitchAtOnceAndStaySoAfterARestart) {
    Open();
    OpenSettings();
    EXPECT_EQ(UiDriver::CurrentPopup(), "SettingsPopup");
    EXPECT_EQ(Text("SettingsSoundButtonContentText"), "声音:   开 ");
    EXPECT_EQ(Text("SettingsVibrationButtonContentText"), "震动:   开 ");
    EXPECT_EQ(MasterDb(), 0.f);
    EXPECT_TRUE(eng::Haptics::IsEnabled());
    // The feedback entry belongs to one distribution channel only.
    EXPECT_EQ(UiDriver::Find("SettingsFeedbackButton"), nullptr);

    Press("SettingsSoundButton");
    EXPECT_EQ(MasterDb(), eng::AudioMixer::kMinDb) << "the mixer's master group is not silent";
    // The master's value alone would not show that anything falls silent, so the effective gain of
    // both groups is read as well.
    EXPECT_EQ(eng::AudioMixer::Main().FindGroup("Sfx")->EffectiveGain(), 0.f);
    EXPECT_EQ(eng::AudioMixer::Main().FindGroup("Music")->EffectiveGain(), 0.f);
    EXPECT_EQ(Text("SettingsSoundButtonContentText"), "声音:   关 ");
    Press("SettingsVibrationButton");
    EXPECT_FALSE(eng::Haptics::IsEnabled());
    EXPECT_EQ(Text("SettingsVibrationButtonContentText"), "震动:   关 ");

    // Twice restores the volume; a third time silences it again for the restart.
    Press("SettingsSoundButton");
    EXPECT_EQ(MasterDb(), 0.f);
    Press("SettingsSoundButton");
    session->Frames(90);  // the deferred save

    Restart();
    // The first two checks read the restored data, the next two the mixer and the haptics: a
    // setting that was saved but not applied at the start would fail only the second pair.
    EXPECT_FALSE(session->datas()->isSoundActive());
    EXPECT_FALSE(session->datas()->isVibrationActive());
    EXPECT_EQ(MasterDb(), eng::AudioMixer::kMinDb) << "sound came back on after a restart";
    EXPECT_FALSE(eng::Haptics::IsEnabled());
    OpenSettings();
    EXPECT_EQ(Text("SettingsSoundButtonContentText"), "声音:   关 ");
    // One press is enough to bring the sound back, which shows that the switch works from the
    // restored state and not from a default of "on".
    Press("SettingsSoundButton");
    EXPECT_EQ(MasterDb(), 0.f);
}

TEST_F(SettingsScenario, TheFeedbackEntryShowsOnItsChannelOnly) {
    Open();
    // Set after the game has started and before the settings open, since the entry is looked for
    // as soon as the popup is up.
    game::GlobalDate::channel = game::SettingsPopup::kFeedbackChannel;
    OpenSettings();
    Press("SettingsFeedbackButton");
    ASSERT_NE(UiDriver::Find("SettingsFeedbackPanel"), nullptr);
    Press("SettingsFeedbackCloseButton");
    // Null from Find is taken to mean "not on show", here as for the confirm button and the shop's
    // arrows.
    EXPECT_EQ(UiDriver::Find("SettingsFeedbackPanel"), nullptr);
    // The channel is a static that outlives the session; left set, it would make the feedback
    // entry appear in a later test of the same process that expects none.
    game::GlobalDate::channel.clear();
}

TEST_F(SettingsScenario, ANameTypedIsShownInUpperCaseStoredAndShownOnTheNameplate) {
    Open();
    // The home page's nameplate (placed here when the page has none).
    std::vector<game::PlayerNameplate*> plates =
        eng::SceneManager::FindObjectsOfType<game::PlayerNameplate>(true);
    if (plates.empty()) {
        eng::GameObject* plate = eng::TemplateLibrary::Find(game::kPlayerNameplateTemplate)
                                     ->Instantiate(ui()->canvas()->transform());
        // A plate made here is filled by an explicit call because its text is read just below
        // without a frame in between.
        plates.push_back(plate->GetComponent<game::PlayerNameplate>());
        plates.back()->SetupPlayerNameplateInfos();
    }
    ASSERT_NE(plates.front()->nameText(), nullptr);
    EXPECT_EQ(plates.front()->nameText()->text, "自己");

    game::SettingsPopup* popup = OpenSettings();
    // Nothing has been stored in the fresh folder yet, so the plate and the field must agree on
    // the starting name.
    EXPECT_EQ(popup->nameField()->text(), "自己");
    Press("SettingsNameButton");
    ASSERT_TRUE(popup->nameField()->isFocused()) << "the name button did not start the edit";
    EXPECT_EQ(popup->nameField()->text(), "") << "the edit does not begin empty";
    // Injected input is taken up by the frames that follow, so each check of the field comes after
    // at least one frame.
    eng::FakeInput::Text("abc");
    session->Frames(2);
    EXPECT_EQ(popup->nameField()->text(), "ABC") << "not upper case while typing";
    // Typing changes the field only; the stored name changes when the edit ends, here by Return.
    EXPECT_EQ(session->datas()->playerName(), "自己") << "stored before the edit ended";
    eng::FakeInput::PressKey(eng::Key::Return);
    session->Frames(2);
    EXPECT_FALSE(popup->nameField()->isFocused());
    EXPECT_EQ(session->datas()->playerName(), "ABC");
    // The plates were set up before the edit and are not set up again, so the new name has to
    // reach them by itself.
    for (game::PlayerNameplate* plate : plates) EXPECT_EQ(plate->nameText()->text, "ABC");

    // An empty entry keeps the name, silently; spaces only keep it with a word why.
    Press("SettingsNameButton");
    eng::FakeInput::PressKey(eng::Key::Return);
    session->Frames(2);
    EXPECT_EQ(session->datas()->playerName(), "ABC");
    EXPECT_EQ(popup->nameField()->text(), "ABC");
    EXPECT_EQ(Text("SettingsNameHint"), "");
    Press("SettingsNameButton");
    eng::FakeInput::Text("   ");
    // A frame between the text and the key lets the field take the three spaces before Return ends
    // the edit; the case would otherwise risk being the empty one again.
    session->Frames(1);
    eng::FakeInput::PressKey(eng::Key::Return);
    session->Frames(2);
    EXPECT_EQ(session->datas()->playerName(), "ABC");
    EXPECT_EQ(Text("SettingsNameHint"), "名字不能为空，已保留原来的名字");

    // Escape in an edit restores the name and keeps the settings; a second closes them.
    Press("SettingsNameButton");
    eng::FakeInput::Text("zzz");
    session->Frames(1);
    // The same key acts on the innermost thing that is open: first the edit, which drops "zzz" and
    // shows "ABC" again, then the popup.
    eng::FakeInput::PressBack();
    session->Frames(2);
    EXPECT_EQ(UiDriver::CurrentPopup(), "SettingsPopup")
        << "Escape in the name field closed the settings";
    EXPECT_EQ(session->datas()->playerName(), "ABC");
    EXPECT_EQ(popup->nameField()->text(), "ABC");
    eng::FakeInput::PressBack();
    session->Frames(2);
    EXPECT_EQ(UiDriver::CurrentPopup(), "");
    // The returned pointer is not needed: the popup object is kept and reused when it closes, and
    // the checks below go on using the one from the first opening.
    OpenSettings();

    // Typing past the cap stops at 24 characters and says so.
    Press("SettingsNameButton");
    // The text has 30 characters, 26 letters and 4 digits. The first 24 end at x, so y, z and the
    // digits are the six that must be dropped.
    eng::FakeInput::Text("abcdefghijklmnopqrstuvwxyz0123");
    session->Frames(2);
    EXPECT_EQ(popup->nameField()->text(), "ABCDEFGHIJKLMNOPQRSTUVWX");
    EXPECT_EQ(Text("SettingsNameHint"), "名字最多 24 个字符，多出的部分已去掉");
    // Closing the popup mid-edit ends the edit and keeps what was typed.
    Press("SettingsCloseButton");
    EXPECT_EQ(UiDriver::CurrentPopup(), "");
    // Closing differs from Escape here: Escape throws the typed text away, closing the popup
    // stores it, already cut to the cap.
    EXPECT_EQ(session->datas()->playerName(), "ABCDEFGHIJKLMNOPQRSTUVWX");

    // There is no wait for the deferred save this time, so the name has to be on disk by the time
    // the old session has ended.
    Restart();
    EXPECT_EQ(session->datas()->playerName(), "ABCDEFGHIJKLMNOPQRSTUVWX");
}

TEST_F(SettingsScenario, TheFlagChoiceStoresTheNationOnClickAndReturnsToTheSettings) {
    Open();
    OpenSettings();
    // An index of -1 stands for no nation chosen; 0 is already the first entry of the list.
    ASSERT_EQ(session->datas()->selectedNationIndex(), -1);
    // No nation yet: the mini flag is invisible but keeps its place.
    eng::GameObject* mini = UiDriver::Find("SettingsMiniFlag");
    ASSERT_NE(mini, nullptr);
    // Transparency is checked and not absence: Find must still return the object, since an
    // inactive one would give up its place in the layout.
    EXPECT_EQ(mini->GetComponent<eng::Image>()->color.a, 0.f);

    Press("SettingsFlagButton");
    EXPECT_EQ(UiDriver::CurrentPopup(), "SelectFlagPopup");
    EXPECT_EQ(UiDriver::Find("SelectFlagConfirmButton"), nullptr)
        << "confirm shown before a choice";
    // The expected number comes from the game's own nation list, so adding a nation needs no
    // change here.
    const size_t nations = game::ApplicationManager::assets()->listNationInfos.size();
    auto* flags = ui()->GetPopup<game::SelectFlagPopup>();
    EXPECT_EQ(flags->selectors().size(), nations) << "one selector per nation";

    // The number at the end of the selector's name is the nation's index, so pressing
    // FlagSelector3 must store exactly 3.
    Press("FlagSelector3");
    EXPECT_EQ(session->datas()->selectedNationIndex(), 3) << "the click does not store the nation";
    EXPECT_TRUE(flags->selectors()[3]->selected());
    Press("FlagSelector5");
    EXPECT_EQ(session->datas()->selectedNationIndex(), 5);
    // Only one selector may be marked, so choosing 5 has to clear the mark on 3 as well as set its
    // own.
    EXPECT_FALSE(flags->selectors()[3]->selected()) << "the earlier choice stays marked";
    EXPECT_TRUE(flags->selectors()[5]->selected());

    Press("SelectFlagConfirmButton");
    EXPECT_EQ(UiDriver::CurrentPopup(), "SettingsPopup") << "confirming does not lead back";
    // The mini flag is looked up again after the detour through the flag popup instead of relying
    // on the earlier pointer.
    mini = UiDriver::Find("SettingsMiniFlag");
    ASSERT_NE(mini, nullptr);
    EXPECT_EQ(mini->GetComponent<eng::Image>()->color.a, 1.f);
    EXPECT_NE(mini->GetComponent<eng::Image>()->sprite, nullptr);

    // Closed without confirming: the click was stored all the same.
    Press("SettingsFlagButton");
    // Reopened, the popup must mark the stored nation, 5, before anything is clicked.
    EXPECT_TRUE(flags->selectors()[5]->selected());
    Press("FlagSelector1");
    Press("SelectFlagCloseButton");
    EXPECT_EQ(session->datas()->selectedNationIndex(), 1);
    // These frames give the deferred save time to write before the session is torn down.
    session->Frames(90);
    Restart();
    EXPECT_EQ(session->datas()->selectedNationIndex(), 1);
}

TEST_F(SettingsScenario, TheRatingPromptGoesThroughItsTwoStepsAndCountsEachYes) {
    Open();
    // The prompt is opened through the UI manager, so this test covers its steps and its count but
    // not what makes the game show it.
    auto* rating = ui()->OpenPopup<game::RatingPopup>();
    session->Frames(2);
    EXPECT_FALSE(rating->rateStepShown());
    ASSERT_NE(UiDriver::Find("RateLikeYesButton"), nullptr);
    Press("RateLikeYesButton");
    EXPECT_TRUE(rating->rateStepShown());
    EXPECT_TRUE(rating->seq().IsActive()) << "the stars do not move";
    ASSERT_EQ(rating->stars().size(), 5u);
    // Each star shrinks away and springs back past its size (the elastic ease).
    float smallest = 1.f, largest = 1.f;
    // Both extremes start at the resting scale of 1, so a star that never moved would fail both
    // checks below. The scale is sampled on every one of the 60 frames because the low point and
    // the overshoot are brief.
    for (int frame = 0; frame < 60; ++frame) {
        session->Frame();
        const float scale = rating->stars().back()->transform()->localScale().x;
        smallest = std::min(smallest, scale);
        largest = std::max(largest, scale);
    }
    EXPECT_LT(smallest, 0.3f);
    EXPECT_GT(largest, 1.05f);
    // The animation repeats: still running after more than one round.
    session->Frames(60 * 3);
    EXPECT_TRUE(rating->seq().IsActive());
    // The yes of the first step only leads on to the stars; the count may rise with the yes of the
    // second step alone.
    EXPECT_EQ(session->datas()->rateboxShown(), 0);
    Press("RateStarsYesButton");
    EXPECT_EQ(session->datas()->rateboxShown(), 1);
    EXPECT_EQ(UiDriver::CurrentPopup(), "");
    // The prompt was closed while the animation was still running, so each scale has to be put
    // back to exactly 1 for the next opening.
    for (const auto& star : rating->stars())
        EXPECT_EQ(star->transform()->localScale().x, 1.f) << "a star left mid-animation";

    // A second time: the first step again; "no" leaves without counting.
    ui()->OpenPopup<game::RatingPopup>();
    session->Frames(2);
    // The popup was last left on its second step, so opening it has to put it back on the first.
    EXPECT_FALSE(rating->rateStepShown());
    Press("RateLikeYesButton");
    Press("RateStarsNoButton");
    // Both ways of saying no are tried, at the stars and at the first question, and the count
    // stays at 1 after each.
    EXPECT_EQ(session->datas()->rateboxShown(), 1);
    ui()->OpenPopup<game::RatingPopup>();
    session->Frames(2);
    Press("RateLikeNoButton");
    EXPECT_EQ(UiDriver::CurrentPopup(), "");
    EXPECT_EQ(session->datas()->rateboxShown(), 1);
}

// --- the developer menu -------------------------------------------------------------------

class CheatMenuScenario : public SettingsScenario {
  protected:
    // Runs after the fixture's constructor has made the folder and before the test body calls
    // Open, so the menu is installed when the game starts.
    void SetUp() override { game::InstallCheatMenu({true}); }
    game::CheatMenu* menu() const { return game::CheatMenu::Instance(); }
    // Gives a readable placeholder while no level is loaded instead of following a null pointer.
    std::string LevelName() const {
        return session->level() ? session->level()->displayName() : std::string("<none>");
    }
};

TEST_F(CheatMenuScenario, F10OpensTheMenuWhichLoadsAnyAuthoredLevelByListAndIndex) {
    Open();
    ASSERT_NE(menu(), nullptr);
    EXPECT_FALSE(menu()->isShown());
    eng::FakeInput::PressKey(eng::Key::F10);
    session->Frames(3);
    ASSERT_TRUE(menu()->isShown());
    eng::FakeInput::PressKey(eng::Key::F10);
    session->Frames(3);
    EXPECT_FALSE(menu()->isShown());
    Press("CheatShowButton");
    ASSERT_TRUE(menu()->isShown());
    EXPECT_EQ(Text("CheatCurrentLevel"), "CURRENT LEVEL : " + LevelName());

    const game::GameAssets& assets = *game::ApplicationManager::assets();
    using List = game::CheatMenu::LevelType;
    // One row for each list: the part its controls have in their names, the list itself, and the
    // cohort size the config must hold after a load from it. Long levels set 1, short ones 0, and
    // capture levels leave the value as it was.
    const struct {
        const char* list;
        List type;
        const std::vector<game::NamedTemplate>* levels;
        int cohortLevelSize;  // -1: unchanged
    } lists[] = {{"Long", List::LONG, &assets.LongLevels, 1},
                 {"Short", List::SHORT, &assets.shortLevels, 0},
                 {"Capture", List::CAPTURE, &assets.captureLevels, -1}};
    for (const auto& list : lists) {
        SCOPED_TRACE(list.list);
        const int count = static_cast<int>(list.levels->size());
        // An empty list would make the expected wrap, count - 1, come out as -1.
        ASSERT_GT(count, 0);
        // Left from 0 wraps to the last entry; right from there back to 0 and on.
        const std::string name = std::string("Cheat") + list.list;
        Press((name + "Left").c_str());
        EXPECT_EQ(menu()->SelectedIndex(list.type), count - 1);
        Press((name + "Right").c_str());
        Press((name + "Right").c_str());
        // With five entries, Left goes from 0 to 4 and the two Rights go to 0 and then 1. With a
        // single entry each step lands on 0 again, so 0 is what gets loaded.
        const int want = count > 1 ? 1 : 0;
        EXPECT_EQ(menu()->SelectedIndex(list.type), want);
        // Read before the load, as the capture row has no fixed value and is compared with this
        // one.
        const int cohortBefore = game::ApplicationManager::config()->game.cohortLevelSize;
        Press((name + "Load").c_str());
        ASSERT_TRUE(session->RunUntil(
            [&] { return session->gm()->CurrentLevelIndex() == want && session->car(); }, 10.0));
        session->Frames(3);
        // An entry without a template stands for the random level, so that template's name is
        // expected in its place.
        const game::NamedTemplate& entry = (*list.levels)[static_cast<size_t>(want)];
        const std::string expected = entry.empty() ? assets.randomLevel.name() : entry.name();
        EXPECT_EQ(LevelName(), expected);
        EXPECT_EQ(menu()->LastLoadedLevel(), expected);
        EXPECT_EQ(Text("CheatCurrentLevel"), "CURRENT LEVEL : " + expected);
        EXPECT_EQ(game::ApplicationManager::config()->game.cohortLevelSize,
                  list.cohortLevelSize < 0 ? cohortBefore : list.cohortLevelSize);
    }
}

TEST_F(CheatMenuScenario, TheEnvironmentOfTheRunningLevelSwitchesAndTheStepperWraps) {
    Open();
    Press("CheatShowButton");
    const int count =
        static_cast<int>(game::ApplicationManager::assets()->listEnviroRealist.size());
    // The stepper's number is used as an environment type, so the list must have exactly one entry
    // for each type.
    ASSERT_EQ(count, game::kEnviroTypeCount);
    Press("CheatEnviroLeft");
    EXPECT_EQ(menu()->CurrentEnviroType(), count - 1);
    EXPECT_EQ(Text("CheatEnviroLoad"), "LOAD ENVIRO : Forest");
    Press("CheatEnviroRight");
    EXPECT_EQ(menu()->CurrentEnviroType(), 0);
    // From 0, two steps right select index 2, the one labelled Snow.
    Press("CheatEnviroRight");
    Press("CheatEnviroRight");
    EXPECT_EQ(Text("CheatEnviroLoad"), "LOAD ENVIRO : Snow");
    // The level's address is kept so that a reload, which would put another level object in its
    // place, can be told from a switch within the same level.
    game::Level* level = session->level();
    std::vector<game::EnviroType> announced;
    // Declared after the vector it writes to, so it is destroyed first and the callback cannot run
    // on a dead vector.
    eng::ScopedConnection listen = game::Level::OnEnviroTypeUpdate.Add(
        [&](game::EnviroType type) { announced.push_back(type); });
    Press("CheatEnviroLoad");
    EXPECT_EQ(session->level(), level) << "switching the environment reloaded the level";
    EXPECT_EQ(level->GetEnviroType(), game::EnviroType::Snow);
    // Comparing the whole list also rules out a second announcement for the same switch.
    EXPECT_EQ(announced, std::vector<game::EnviroType>{game::EnviroType::Snow});
}

TEST_F(CheatMenuScenario, MoneyHudMultiAndSkipGoThroughTheGamesOwnOperations) {
    Open();
    Press("CheatShowButton");
    game::GameDatas* datas = session->datas();
    const uint64_t coins = datas->softCurrency();
    Press("CheatSmallMoneyButton");
    EXPECT_EQ(datas->softCurrency(), coins + 500);
    Press("CheatBigMoneyButton");
    // Both gifts add up: 500 from the small button and 100000 from the big one.
    EXPECT_EQ(datas->softCurrency(), coins + 100500);
    Press("CheatResetMoneyButton");
    EXPECT_EQ(datas->softCurrency(), 0u);
    Press("CheatResetMoneyButton");  // nothing left to remove
    EXPECT_EQ(datas->softCurrency(), 0u);

    Press("CheatHudButton");
    EXPECT_EQ(Text("CheatHudButton"), "HUD : Hidden");
    EXPECT_FALSE(menu()->isHUDVisible);
    Press("CheatHudButton");
    EXPECT_EQ(Text("CheatHudButton"), "HUD : Visible");

    Press("CheatForceEnviroButton");
    EXPECT_EQ(Text("CheatForceEnviroButton"), "FORCE LOAD ENVIRO : ON");

    const int multi = game::ApplicationManager::config()->game.cohortFakeMulti;
    Press("CheatMultiButton");
    // The setting is a number, so both sides are reduced to zero or not zero before they are
    // compared; the press must flip that state, whichever it was at the start.
    EXPECT_NE(game::ApplicationManager::config()->game.cohortFakeMulti != 0, multi != 0);
    EXPECT_EQ(Text("CheatMultiButton"), std::string("FAKE MULTI : ") + (multi != 0 ? "OFF" : "ON"));
    ASSERT_TRUE(session->WaitForLevel());
    // The second press puts the setting back, so the skipping below runs under the configuration
    // the game started with. After each press the test waits until a level is there again.
    Press("CheatMultiButton");
    ASSERT_TRUE(session->WaitForLevel());

    // Skipping in the menu on the player's own next level moves the progression on...
    ASSERT_EQ(session->gm()->gameState, game::GameState::InMenu);
    const int progression = datas->levelProgression();
    // A precondition of the first case: only a skip on the level that equals the progression may
    // move the progression on.
    ASSERT_EQ(session->gm()->CurrentLevelIndex(), progression);
    Press("CheatSkipButton");
    EXPECT_EQ(datas->levelProgression(), progression + 1);
    EXPECT_EQ(datas->postGameLevelDoneCount(), 0);
    EXPECT_EQ(datas->totalLevelDoneCount(), 1);
    ASSERT_TRUE(session->RunUntil(
        [&] { return session->gm()->CurrentLevelIndex() == progression + 1 && session->car(); },
        10.0));
    // ...while on an earlier level it counts a post-game and a total level only.
    session->gm()->LoadLevel(0);
    ASSERT_TRUE(session->RunUntil(
        [&] { return session->gm()->CurrentLevelIndex() == 0 && session->car(); }, 10.0));
    Press("CheatSkipButton");
    EXPECT_EQ(datas->levelProgression(), progression + 1);
    EXPECT_EQ(datas->postGameLevelDoneCount(), 1);
    // The total counts both skips, the post-game counter only the second, and the progression only
    // the first.
    EXPECT_EQ(datas->totalLevelDoneCount(), 2);
}

}  // namespace
