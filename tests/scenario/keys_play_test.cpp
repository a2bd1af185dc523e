// Menus without a mouse in the real game, headless from the first scene and
// driven only by injected keys and gamepad events (the engine's input
// queue): the loop home → level → win popup → home and into the second
// level with the keyboard, the same with a gamepad, Space as the finger in a
// level and as a press in menus, the settings popup's switches and name
// field by keys, and every button of every registered screen reachable by
// arrow moves from the screen's primary one.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <queue>
#include <set>
#include <string>
#include <vector>

#include "ads/ads.h"
#include "ads/desktop_publisher.h"
#include "app/publisher_services.h"
#include "engine/input/fake_input.h"
#include "engine/input/input.h"
#include "engine/widgets/button.h"
#include "play_session.h"
#include "ui/framework/focus_navigator.h"
#include "ui/framework/type_names.h"
#include "ui/framework/ui_driver.h"
#include "ui/framework/ui_manager.h"
#include "ui/game_panel.h"
#include "ui/main_panel.h"
#include "ui/settings_popup.h"
#include "vehicle/fx_manager.h"

namespace {

using eng::FakeInput;
using eng::GamepadButton;
using eng::Key;
using game::FocusNavigator;
using game::GameState;
using game::UiDriver;

/// One way of pressing: the keyboard or a gamepad.
struct Device {
    const char* name;
    std::function<void(eng::NavDirection, bool down)> move;
    std::function<void()> pressDown, pressUp;
};

const Device kKeyboard{"keyboard",
                       [](eng::NavDirection d, bool down) {
                           const Key key = d == eng::NavDirection::Up     ? Key::Up
                                           : d == eng::NavDirection::Down ? Key::Down
                                           : d == eng::NavDirection::Left ? Key::Left
                                                                          : Key::Right;
                           if (down)
                               FakeInput::KeyDown(key);
                           else
                               FakeInput::KeyUp(key);
                       },
                       [] { FakeInput::KeyDown(Key::Return); },
                       [] { FakeInput::KeyUp(Key::Return); }};

/// The gamepad moves up and down by the left stick, sideways by the d-pad.
const Device kGamepad{"gamepad",
                      [](eng::NavDirection d, bool down) {
                          if (d == eng::NavDirection::Up || d == eng::NavDirection::Down) {
                              const float y = d == eng::NavDirection::Up ? -1.f : 1.f;
                              FakeInput::GamepadAxisValue(eng::GamepadAxis::LeftY, down ? y : 0.f);
                              return;
                          }
                          const GamepadButton b = d == eng::NavDirection::Left
                                                      ? GamepadButton::DpadLeft
                                                      : GamepadButton::DpadRight;
                          if (down)
                              FakeInput::GamepadButtonDown(b);
                          else
                              FakeInput::GamepadButtonUp(b);
                      },
                      [] { FakeInput::GamepadButtonDown(GamepadButton::A); },
                      [] { FakeInput::GamepadButtonUp(GamepadButton::A); }};

class KeysScenario : public ::testing::Test {
  protected:
    /// The player's start with the ad scheduler and videos that are ready
    /// (so the video buttons can be pressed), and no interstitials.
    void Open() {
        session = std::make_unique<test::PlaySession>(game::LevelPlaySetup{});
        std::ofstream(session->root() / "publisher.json")
            << R"({"adSeconds": 1, "interstitialFromLevel": 1000})";
        game::AdsSetup setup;
        setup.ads = game::PublisherServices::AdMode::Ready;
        game::InstallAds(setup);
        game::RegisterInitScene(game::BuildAdsOfFirstScene);
        session->OpenFromFirstScene();
        ASSERT_TRUE(session->RunUntil(
            [&] { return UiDriver::CurrentPanel() == "MainPanel" && session->car(); }, 20.0))
            << "the player's start did not reach the home page";
    }
    void TearDown() override {
        FakeInput::ReleaseAll();
        session.reset();
        game::ResetDesktopPublisher();
        game::DesktopPublisherServices::SetAdsOverride(std::nullopt);
        game::PublisherServices::SetCurrent(nullptr);
        eng::Time::SetTimeScale(1.f);
    }
    FocusNavigator* nav() const { return FocusNavigator::Current(); }
    game::AUIManager* ui() const { return game::AUIManager::Current(); }
    std::string Focused() const {
        const eng::Button* b = nav() ? nav()->focused() : nullptr;
        return b ? b->gameObject()->name : "";
    }
    /// Frames until the focus sits on `name` and can be pressed.
    bool FocusReaches(const std::string& name, double seconds = 8.0) {
        return session->RunUntil(
            [&] { return Focused() == name && FocusNavigator::Reachable(nav()->focused()); },
            seconds);
    }
    void Move(const Device& d, eng::NavDirection direction) {
        d.move(direction, true);
        session->Frames(2);
        d.move(direction, false);
        session->Frames(2);
    }
    /// A press of the device's submit button, held for a few frames.
    void Submit(const Device& d) {
        d.pressDown();
        session->Frames(4);
        d.pressUp();
        session->Frames(3);
    }
    /// Drives the level by holding `hold` down (the finger) until it ends.
    bool DriveToTheEnd(const std::function<void(bool)>& hold) {
        if (!session->RunUntil([&] { return session->gm()->gameState == GameState::InGame; }, 10.0))
            return false;
        hold(true);
        const bool ended = session->RunUntil(
            [&] { return session->gm()->gameState == GameState::EndGame; }, 120.0);
        hold(false);
        session->Frames(2);
        return ended;
    }
    /// The loop with one device: home → level → win popup → home → the second level.
    void PlayTheLoop(const Device& d, const std::function<void(bool)>& hold,
                     const std::function<void()>& start) {
        ASSERT_TRUE(FocusReaches("StartButton")) << "the home page focuses its start button";
        start();
        ASSERT_TRUE(session->RunUntil([&] { return UiDriver::CurrentPanel() == "GamePanel"; }, 5.0))
            << "start did not open the race";
        EXPECT_EQ(nav()->TopScreen(), nullptr) << "the race HUD takes no key focus";
        EXPECT_FALSE(nav()->ringVisible());
        ASSERT_TRUE(DriveToTheEnd(hold)) << "holding the finger did not finish the level";
        ASSERT_EQ(session->datas()->totalLevelDoneCount(), 1) << "the first level was not won";
        ASSERT_TRUE(session->RunUntil([&] { return UiDriver::CurrentPopup() == "WinPopup"; }, 5.0));

        // The win popup: the focus starts on collect; the video's triple is
        // above it; answered by moves and a press.
        ASSERT_TRUE(FocusReaches("NormalCollectBtn"));
        session->Frames(2);
        EXPECT_TRUE(nav()->ringVisible()) << "the keys are in use: the ring stays on";
        Move(d, eng::NavDirection::Up);
        EXPECT_EQ(Focused(), "RVCollectBtn");
        Move(d, eng::NavDirection::Down);
        EXPECT_EQ(Focused(), "NormalCollectBtn");
        const uint64_t before = session->datas()->softCurrency();
        const uint64_t purse = static_cast<uint64_t>(session->level()->currencyCount());
        Submit(d);
        EXPECT_EQ(session->datas()->softCurrency(), before + purse)
            << "collect paid the purse once";

        ASSERT_TRUE(session->RunUntil(
            [&] {
                return UiDriver::CurrentPanel() == "MainPanel" &&
                       UiDriver::CurrentPopup().empty() &&
                       session->gm()->CurrentLevelIndex() == 1 && session->car();
            },
            10.0))
            << "not home with the next level";
        EXPECT_EQ(session->gm()->gameState, GameState::InMenu);

        // Into the second level.
        ASSERT_TRUE(FocusReaches("StartButton"));
        start();
        ASSERT_TRUE(session->RunUntil(
            [&] {
                return UiDriver::CurrentPanel() == "GamePanel" &&
                       session->gm()->gameState == GameState::InGame;
            },
            5.0))
            << "the second level did not start";
        hold(true);
        session->Frames(60);
        EXPECT_TRUE(session->car()->isMoving) << "the finger drives the second level";
        hold(false);
    }

    std::unique_ptr<test::PlaySession> session;
};

TEST_F(KeysScenario, TheWholeLoopWithTheKeyboardOnly) {
    Open();
    const auto space = [](bool down) {
        if (down)
            FakeInput::KeyDown(Key::Space);
        else
            FakeInput::KeyUp(Key::Space);
    };
    // Space presses the focused start button on the home page; in the race it is the finger.
    PlayTheLoop(kKeyboard, space, [&] {
        space(true);
        session->Frames(4);
        space(false);
        session->Frames(3);
    });
}

TEST_F(KeysScenario, TheWholeLoopWithAGamepadOnly) {
    Open();
    const auto a = [](bool down) {
        if (down)
            FakeInput::GamepadButtonDown(GamepadButton::A);
        else
            FakeInput::GamepadButtonUp(GamepadButton::A);
    };
    PlayTheLoop(kGamepad, a, [&] { Submit(kGamepad); });
}

TEST_F(KeysScenario, SpaceInARaceIsTheFingerAndPressesNoHudButton) {
    Open();
    ASSERT_TRUE(FocusReaches("StartButton"));
    FakeInput::PressKey(Key::Return);
    ASSERT_TRUE(
        session->RunUntil([&] { return session->gm()->gameState == GameState::InGame; }, 5.0));
    const int level = session->gm()->CurrentLevelIndex();
    for (int i = 0; i < 3; ++i) {
        FakeInput::KeyDown(Key::Space);
        session->Frames(30);
        EXPECT_TRUE(session->car()->isMoving);
        FakeInput::KeyUp(Key::Space);
        FakeInput::PressKey(Key::Return);
        FakeInput::PressKey(Key::Left);
        session->Frames(10);
        EXPECT_FALSE(session->car()->isMoving);
    }
    EXPECT_EQ(UiDriver::CurrentPanel(), "GamePanel");
    EXPECT_EQ(session->gm()->gameState, GameState::InGame) << "no HUD button (leave) was pressed";
    EXPECT_EQ(session->gm()->CurrentLevelIndex(), level);
    // Escape is Back as before: in a race it does nothing.
    FakeInput::PressKey(Key::Escape);
    session->Frames(10);
    EXPECT_EQ(UiDriver::CurrentPanel(), "GamePanel");
    EXPECT_EQ(UiDriver::CurrentPopup(), "");
}

TEST_F(KeysScenario, TheSettingsPopupBySwitchesAndNameFieldWithKeys) {
    Open();
    ASSERT_TRUE(FocusReaches("StartButton"));
    // Tab in reading order to the settings button at the top left.
    for (int i = 0; i < 12 && Focused() != "HomeSettingsButton"; ++i) {
        FakeInput::PressKey(Key::Tab);
        session->Frames(3);
    }
    ASSERT_EQ(Focused(), "HomeSettingsButton");
    FakeInput::PressKey(Key::Return);
    ASSERT_TRUE(
        session->RunUntil([&] { return UiDriver::CurrentPopup() == "SettingsPopup"; }, 3.0));
    ASSERT_TRUE(session->RunUntil(
        [&] { return nav()->focused() && FocusNavigator::Reachable(nav()->focused()); }, 3.0));

    // Sound: reach the switch by arrows and toggle it with Return, twice.
    std::string path;
    for (int i = 0; i < 10 && Focused() != "SettingsSoundButton"; ++i) {
        FakeInput::PressKey(Key::Down);
        session->Frames(3);
        path += Focused() + " ";
    }
    ASSERT_EQ(Focused(), "SettingsSoundButton") << path;
    const bool sound = session->datas()->isSoundActive();
    FakeInput::PressKey(Key::Return);
    session->Frames(4);
    EXPECT_NE(session->datas()->isSoundActive(), sound);
    FakeInput::PressKey(Key::Space);
    session->Frames(4);
    EXPECT_EQ(session->datas()->isSoundActive(), sound);

    // The name: up to its button, Return starts the edit, typed text goes in
    // (the arrows and Space are the field's meanwhile), Return stores it.
    for (int i = 0; i < 10 && Focused() != "SettingsNameButton"; ++i) {
        FakeInput::PressKey(Key::Up);
        session->Frames(3);
    }
    ASSERT_EQ(Focused(), "SettingsNameButton");
    FakeInput::PressKey(Key::Return);
    session->Frames(4);
    auto* settings = ui()->GetPopup<game::SettingsPopup>();
    ASSERT_TRUE(settings->nameField()->isFocused()) << "Return did not start the name edit";
    settings->nameField()->SetText("");
    FakeInput::Text("keys");
    FakeInput::PressKey(Key::Down);
    FakeInput::PressKey(Key::Space);
    session->Frames(3);
    EXPECT_EQ(Focused(), "SettingsNameButton");
    FakeInput::PressKey(Key::Return);
    session->Frames(4);
    EXPECT_FALSE(settings->nameField()->isFocused());
    EXPECT_EQ(session->datas()->playerName(), "KEYS");
    session->Frames(10);
    EXPECT_FALSE(settings->nameField()->isFocused())
        << "the Return that ended the edit began no other";

    // Escape leaves an edit first, then closes the popup; the focus goes back to the settings
    // button.
    FakeInput::PressKey(Key::Return);
    session->Frames(4);
    ASSERT_TRUE(settings->nameField()->isFocused());
    FakeInput::PressKey(Key::Escape);
    session->Frames(4);
    EXPECT_FALSE(settings->nameField()->isFocused());
    EXPECT_EQ(UiDriver::CurrentPopup(), "SettingsPopup");
    FakeInput::PressKey(Key::Escape);
    ASSERT_TRUE(session->RunUntil([&] { return UiDriver::CurrentPopup().empty(); }, 3.0));
    session->Frames(3);
    EXPECT_EQ(Focused(), "HomeSettingsButton");
}

/// The candidates with their rects, for a failure message.
std::string Describe(const std::vector<game::FocusCandidate>& candidates) {
    std::string out;
    for (const game::FocusCandidate& c : candidates)
        out += "  " + c.button->gameObject()->name + " at (" + std::to_string(int(c.rect.x)) +
               ", " + std::to_string(int(c.rect.y)) + ") " + std::to_string(int(c.rect.width)) +
               "x" + std::to_string(int(c.rect.height)) + "\n";
    return out;
}

/// Every button reachable by arrow moves from `start` over `candidates`.
std::set<const eng::Button*> ReachableByArrows(const std::vector<game::FocusCandidate>& candidates,
                                               const eng::Button* start) {
    std::vector<eng::Rect> rects;
    int from = -1;
    for (size_t i = 0; i < candidates.size(); ++i) {
        rects.push_back(candidates[i].rect);
        if (candidates[i].button == start) from = static_cast<int>(i);
    }
    std::set<const eng::Button*> seen;
    if (from < 0) return seen;
    std::queue<int> open;
    open.push(from);
    seen.insert(start);
    while (!open.empty()) {
        const int at = open.front();
        open.pop();
        for (const eng::Vec2 d :
             {eng::Vec2(0, 1), eng::Vec2(0, -1), eng::Vec2(-1, 0), eng::Vec2(1, 0)}) {
            const int to = game::focus::StepInDirection(rects, at, d);
            if (to >= 0 && seen.insert(candidates[static_cast<size_t>(to)].button).second)
                open.push(to);
        }
    }
    return seen;
}

TEST_F(KeysScenario, EveryButtonOfEveryScreenIsReachableByArrowsFromItsPrimaryOne) {
    Open();
    // Everything unlocked and some coins, so the pages show their full rows.
    session->datas()->SetTotalLevelDoneCount(9);
    session->datas()->SetGarageIsUnlocked(true);
    session->datas()->SetTournamentIsUnlocked(true);
    game::AUIManager* manager = ui();
    std::vector<eng::Component*> screens;
    for (game::AUIPanel* p : manager->panels()) screens.push_back(p);
    for (game::AUIPopup* p : manager->popups()) screens.push_back(p);
    int checked = 0;
    std::vector<std::string> bare;  // screens that show no button when opened without their flow
    for (eng::Component* screen : screens) {
        const std::string name = game::ScreenClassName(typeid(*screen));
        SCOPED_TRACE(name);
        manager->CloseActivePopup(true);
        if (auto* panel = dynamic_cast<game::AUIPanel*>(screen)) {
            if (!panel->TakesKeyFocus()) continue;  // the race HUD is the finger's
            manager->OpenPanel(panel->GetType());
        } else {
            manager->OpenPopup(typeid(*screen));
        }
        // Let it animate in and its delayed buttons appear: until what the
        // keys can reach has stayed the same for two seconds.
        size_t count = 0;
        double steadySince = eng::Time::timeAsDouble();
        session->RunUntil(
            [&] {
                const size_t now = nav()->Candidates().size();
                if (now != count || now == 0) {
                    count = now;
                    steadySince = eng::Time::timeAsDouble();
                }
                return eng::Time::timeAsDouble() - steadySince > 2.0;
            },
            15.0);
        if (nav()->TopScreen() != screen) {
            ADD_FAILURE() << name << " is not the screen the keys act on once opened";
            continue;
        }
        const std::vector<game::FocusCandidate> candidates = nav()->Candidates();
        const eng::Button* primary = FocusNavigator::PrimaryOf(screen, candidates);
        if (!primary) {
            bare.push_back(name);
            continue;
        }
        EXPECT_EQ(nav()->focused(), primary) << name << " does not start on its primary button";
        const std::set<const eng::Button*> reached = ReachableByArrows(candidates, primary);
        for (const game::FocusCandidate& c : candidates)
            EXPECT_TRUE(reached.count(c.button))
                << name << ": " << c.button->gameObject()->name
                << " cannot be reached by arrows from " << primary->gameObject()->name
                << "; the buttons:\n"
                << Describe(candidates);
        if (getenv("FOCUS_DUMP")) std::cout << name << "\n" << Describe(candidates);
        ++checked;
    }
    EXPECT_GE(checked, 10);
    std::string names;
    for (const std::string& n : bare) names += n + " ";
    EXPECT_EQ(names, "");
}

}  // namespace
