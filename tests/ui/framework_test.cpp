// The screen framework: panel history, one active popup, Back in its order
// of precedence, unregistered classes, confirm popups, and the push button's
// hold-to-repeat, double press and ad-availability veil through real
// pointer events.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/application_manager.h"
#include "app/game_assets.h"
#include "app/game_config.h"
#include "engine/core/application.h"
#include "engine/platform/haptics.h"
#include "engine/platform/reachability.h"
#include "ui/framework/ui_framework.h"
#include "ui_test_support.h"

namespace {

using game::AUIManager;
using game::AUIPanel;

class PanelA final : public AUIPanel {};
class PanelB final : public AUIPanel {};
class PanelC final : public AUIPanel {};
class HudPanel final : public AUIPanel {
  public:
    // Returning false refuses an unforced Back. The refusal also holds when this panel is the
    // root, where it keeps the manager from calling OnLeaveRootPanel.
    bool OnBackAction() override { return false; }
};
// Kept out of the manager's lists on purpose, so that asking for it takes the error path.
class UnknownPanel final : public AUIPanel {};

class ClosableP final : public game::AClosablePopup {
  public:
    int closes = 0;
    // Counts first, then hands on to the base class, so the closing behaviour under test is still
    // the framework's own.
    void OnClose() override {
        ++closes;
        AClosablePopup::OnClose();
    }
};
// Derives from AUIPopup directly and not from AClosablePopup, which is what makes Back leave it
// open. Opening another popup or calling CloseActivePopup(true) still closes it.
class StickyQ final : public game::AUIPopup {
  public:
    int closes = 0;
    void OnClose() override { ++closes; }
};
class ConfirmR final : public game::AConfirmPopup {};

// The manager puts its own class name into its error texts, so renaming this type also changes the
// messages expected in the unregistered-class test.
class TestUIManager final : public AUIManager {
  public:
    int leftRoot = 0;

  protected:
    void OnLeaveRootPanel() override { ++leftRoot; }
};

class FrameworkTest : public ui_test::UiEngineTest {
  protected:
    void SetUp() override {
        UiEngineTest::SetUp();
        root = Canvas("UIManager");
        root->SetActive(false);  // the authored lists go in before the manager wakes
        manager = root->AddComponent<TestUIManager>();
        a = Screen<PanelA>("A");
        b = Screen<PanelB>("B");
        c = Screen<PanelC>("C");
        hud = Screen<HudPanel>("Hud");
        p = Screen<ClosableP>("P");
        q = Screen<StickyQ>("Q");
        r = Screen<ConfirmR>("R");
        for (AUIPanel* panel : std::vector<AUIPanel*>{a, b, c, hud}) manager->AddPanel(panel);
        manager->AddPopup(p);
        manager->AddPopup(q);
        manager->AddPopup(r);
        // The wait overlay goes in through its own setter and not through AddPopup. It is switched
        // off by hand here and is never counted as the active popup.
        eng::GameObject* wait = eng::CreateUiObject("Processing", root->transform());
        processing = wait->AddComponent<game::ProcessingPopup>();
        wait->SetActive(false);
        manager->SetProcessingPopup(processing);
        // The signal belongs to the popup class and not to one popup, so this handler hears every
        // popup opened while it is connected. It captures this, so the connection must not outlive
        // the fixture.
        opened = game::AUIPopup::onPopupOpened.Add(
            [this](game::AUIPopup* popup) { openedLog.push_back(popup); });
        root->SetActive(true);
    }
    void TearDown() override {
        // Disconnects before the base class tears the engine down, so nothing raised during
        // teardown can reach openedLog.
        opened.Disconnect();
        UiEngineTest::TearDown();
    }
    // The name given here is only the object's name. History and error texts use the class name,
    // so the screen called "A" shows up there as "PanelA".
    template <class T>
    T* Screen(const std::string& name) {
        eng::GameObject* go = eng::CreateUiObject(name, root->transform());
        return go->AddComponent<T>();
    }
    // Reads the object's own flag and ignores its parents, so the answer is what the manager set
    // on this screen.
    static bool Shown(const eng::Component* screen) { return screen->gameObject()->activeSelf(); }
    // Lists the panels Back would return to, oldest first. The current panel is not among them:
    // after opening A, B and C the result is PanelA, PanelB.
    std::vector<std::string> History() const {
        std::vector<std::string> out;
        for (int i = 0; i < manager->previousPanels().Count(); ++i)
            out.push_back(game::ScreenClassName(manager->previousPanels()[i]));
        return out;
    }

    eng::GameObject* root = nullptr;
    TestUIManager* manager = nullptr;
    PanelA* a = nullptr;
    PanelB* b = nullptr;
    PanelC* c = nullptr;
    HudPanel* hud = nullptr;
    ClosableP* p = nullptr;
    StickyQ* q = nullptr;
    ConfirmR* r = nullptr;
    game::ProcessingPopup* processing = nullptr;
    eng::ScopedConnection opened;
    std::vector<game::AUIPopup*> openedLog;
};

TEST_F(FrameworkTest, SetUpHidesEveryPanelAndPopup) {
    for (const eng::Component* screen : std::vector<const eng::Component*>{a, b, c, hud, p, q, r})
        EXPECT_FALSE(Shown(screen)) << screen->name();
    EXPECT_EQ(manager->currentPanel(), nullptr);
    EXPECT_EQ(manager->activePopup(), nullptr);
    EXPECT_EQ(AUIManager::Current(), manager);
}

TEST_F(FrameworkTest, PanelHistoryThroughOpenAndBackPastTheRoot) {
    manager->OpenPanel<PanelA>();
    manager->OpenPanel<PanelB>();
    // The second argument decides whether the page below stays: false hides B here, while true in
    // the additive test leaves the lower page shown.
    manager->OpenPanel<PanelC>(true, false);
    EXPECT_EQ(manager->rootPanel(), a);
    EXPECT_FALSE(Shown(a));
    EXPECT_FALSE(Shown(b));
    EXPECT_TRUE(Shown(c));
    EXPECT_EQ(History(), (std::vector<std::string>{"PanelA", "PanelB"}));

    struct Step {
        AUIPanel* current;
        std::vector<std::string> history;
        int leftRoot;
    };
    // Starts on C with A and B in the history. The first Back takes B off the end and the second
    // takes A. The third finds the history empty, so A stays current and shown and only the
    // leave-root hook runs.
    const std::vector<Step> steps = {
        {b, {"PanelA"}, 0},
        {a, {}, 0},
        {a, {}, 1},  // past the root: the manager's OnLeaveRootPanel
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        manager->Back(false);
        EXPECT_EQ(manager->currentPanel(), steps[i].current) << "back " << i + 1;
        EXPECT_TRUE(Shown(steps[i].current)) << "back " << i + 1;
        EXPECT_EQ(History(), steps[i].history) << "back " << i + 1;
        EXPECT_EQ(manager->leftRoot, steps[i].leftRoot) << "back " << i + 1;
    }
    EXPECT_FALSE(Shown(c));
    EXPECT_FALSE(Shown(b));
}

TEST_F(FrameworkTest, AdditiveOpenKeepsThePageBelowShown) {
    manager->OpenPanel<PanelA>();
    manager->OpenPanel<PanelB>(true, true);
    EXPECT_TRUE(Shown(a));
    EXPECT_TRUE(Shown(b));
    // The lower page goes into the history even though it was never hidden, so Back can still
    // return to it.
    EXPECT_EQ(History(), (std::vector<std::string>{"PanelA"}));
}

TEST_F(FrameworkTest, ReopeningTheCurrentPanelRunsItsShowAgainAndPushesItself) {
    manager->OpenPanel<PanelA>();
    struct Counter final : eng::Component {
        int shows = 0;
        void OnEnable() override { ++shows; }
    };
    Counter* counter = a->gameObject()->AddComponent<Counter>();
    // Adding the component to an active object may already have enabled it, so the count starts
    // again from zero. A count of 1 afterwards means the reopen switched the object off and on
    // once.
    counter->shows = 0;
    manager->OpenPanel<PanelA>();
    EXPECT_EQ(counter->shows, 1);
    // The first open had no current panel to push, so this single entry comes from the reopen,
    // which pushed A on top of itself.
    EXPECT_EQ(History(), (std::vector<std::string>{"PanelA"}));
}

TEST_F(FrameworkTest, TheRootPanelCannotBeClosedByHand) {
    manager->OpenPanel<PanelA>();
    manager->OpenPanel<PanelB>();
    // Moves the root from A to B and empties the history, so there is no longer a way back to A.
    manager->SetCurrentPanelAsRoot();
    EXPECT_EQ(manager->previousPanels().Count(), 0);
    EXPECT_EQ(manager->rootPanel(), b);
    manager->ClosePanel<PanelB>();  // refused with a warning
    EXPECT_TRUE(Shown(b));
    EXPECT_EQ(manager->currentPanel(), b);
}

TEST_F(FrameworkTest, BackOnAPanelThatRefusesDoesNothingUnlessForced) {
    manager->OpenPanel<PanelA>();
    manager->OpenPanel<HudPanel>();
    manager->Back(false);
    EXPECT_EQ(manager->currentPanel(), hud);
    EXPECT_TRUE(Shown(hud));
    manager->Back(true);
    EXPECT_EQ(manager->currentPanel(), a);

    // Back is on A, so the HUD is opened again and made the root. With no history left, only the
    // panel's refusal stands between Back and the leave-root hook.
    manager->OpenPanel<HudPanel>();
    manager->SetCurrentPanelAsRoot();
    manager->Back(false);
    EXPECT_EQ(manager->leftRoot, 0) << "the race HUD at the root must not reach the exit dialog";
}

TEST_F(FrameworkTest, OneActivePopupOpeningAnotherClosesTheFirstEvenIfNotClosable) {
    int closedCallbacks = 0;
    manager->OpenPopup<StickyQ>();
    EXPECT_EQ(manager->activePopup(), q);
    manager->OpenPopup<ClosableP>();
    EXPECT_EQ(q->closes, 1);
    EXPECT_FALSE(Shown(q));
    EXPECT_EQ(manager->activePopup(), p);

    // Registered while P is open, so it belongs to this showing. Opening Q closes P and runs it. P
    // is then opened and closed once more without registering again, and the count must stay at 1.
    p->onClosed.push_back([&] { ++closedCallbacks; });
    manager->OpenPopup<StickyQ>();
    EXPECT_EQ(closedCallbacks, 1);
    EXPECT_EQ(manager->activePopup(), q);
    manager->OpenPopup<ClosableP>();
    manager->OpenPopup<StickyQ>();
    EXPECT_EQ(closedCallbacks, 1) << "onClosed callbacks fire once";
}

TEST_F(FrameworkTest, OpeningAShownPopupRaisesNothingAgain) {
    manager->OpenPopup<ClosableP>();
    manager->OpenPopup<ClosableP>();
    EXPECT_EQ(openedLog, (std::vector<game::AUIPopup*>{p}));
}

TEST_F(FrameworkTest, BackPrecedenceProcessingThenClosablePopupThenPanel) {
    manager->OpenPanel<PanelA>();
    manager->OpenPanel<PanelB>();
    manager->OpenPopup<ClosableP>();
    manager->OpenProcessingPopup("wait");

    // Three Backs in a row each undo one layer: the wait overlay, then the closable popup, then
    // panel B. A layer that handles Back stops it from reaching the next.
    manager->Back(false);
    EXPECT_FALSE(Shown(processing));
    EXPECT_TRUE(Shown(p)) << "the first Back only hides the wait overlay";
    manager->Back(false);
    EXPECT_FALSE(Shown(p));
    EXPECT_EQ(manager->activePopup(), nullptr);
    EXPECT_EQ(manager->currentPanel(), b);
    manager->Back(false);
    EXPECT_EQ(manager->currentPanel(), a);

    // A is now the root with no history, so a Back that slipped past the popup would raise
    // leftRoot. It stays 0, which shows that a popup refusing to close still uses up the Back.
    manager->OpenPopup<StickyQ>();
    manager->Back(true);  // the force flag is not passed on to the popup
    EXPECT_TRUE(Shown(q));
    EXPECT_EQ(manager->activePopup(), q);
    EXPECT_EQ(manager->leftRoot, 0);
    manager->CloseActivePopup(true);
    EXPECT_FALSE(Shown(q));
}

TEST_F(FrameworkTest, AConfirmPopupClosedByAnyMeansDeclinesOnce) {
    int confirms = 0;
    int declines = 0;
    manager->OpenPopup<ConfirmR>();
    // The callbacks last for one showing. Accepting runs onConfirm and leaves the popup open, so
    // the later Back also runs onDecline. Hiding then clears both, and the extra decline at the
    // end has nothing left to call.
    r->onConfirm = [&] { ++confirms; };
    r->onDecline = [&] { ++declines; };
    r->OnAcceptButtonPressed();
    EXPECT_EQ(confirms, 1);
    EXPECT_TRUE(Shown(r)) << "accepting does not close";
    manager->Back(false);
    EXPECT_EQ(declines, 1);
    EXPECT_FALSE(Shown(r));
    EXPECT_FALSE(r->onConfirm) << "hiding clears both callbacks";
    r->OnDeclineButtonPressed();
    EXPECT_EQ(declines, 1);
}

TEST_F(FrameworkTest, UnregisteredClassesRaiseNamedErrorsAndChangeNothing) {
    manager->OpenPanel<PanelA>();
    struct Case {
        const char* what;
        std::function<void()> call;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"open panel", [&] { manager->OpenPanel<UnknownPanel>(); },
         "TestUIManager - Do not have panel [UnknownPanel]."},
        {"close panel", [&] { manager->ClosePanel<UnknownPanel>(); },
         "TestUIManager - Do not have panel [UnknownPanel]."},
        {"get popup", [&] { manager->GetPopup<game::InformationPopup>(); },
         "TestUIManager - Do not have popup [InformationPopup]."},
        {"show bar", [&] { manager->ShowTopCanvas<game::AUITopCanvas>(); },
         "TestUIManager - Do not have topCanvas [AUITopCanvas]."},
    };
    // Each call must throw UIFrameworkError. If one returns normally, the failure is recorded and
    // the loop goes on. The checks after the loop show that the failed lookups left the current
    // panel and the history alone.
    for (const Case& each : cases) {
        try {
            each.call();
            ADD_FAILURE() << each.what << ": no error";
        } catch (const game::UIFrameworkError& e) {
            EXPECT_EQ(std::string(e.what()), each.message) << each.what;
        }
    }
    EXPECT_EQ(manager->currentPanel(), a);
    EXPECT_TRUE(Shown(a));
    EXPECT_EQ(manager->previousPanels().Count(), 0);
}

TEST_F(FrameworkTest, EscapeAndGamepadBAreTheBackKey) {
    root->AddComponent<game::BackKey>();
    manager->OpenPanel<PanelA>();
    manager->OpenPanel<PanelB>();
    manager->OpenPanel<PanelC>();
    eng::FakeInput::PressBack();
    Frames(2);
    EXPECT_EQ(manager->currentPanel(), b);
    // Press and release get a frame each, so the button is seen down for one whole frame. One
    // press must take exactly one step, from B to A.
    eng::FakeInput::GamepadButtonDown(eng::GamepadButton::B);
    Frames(1);
    eng::FakeInput::GamepadButtonUp(eng::GamepadButton::B);
    Frames(1);
    EXPECT_EQ(manager->currentPanel(), a);

    int taken = 0;
    game::BackKey::handler = [&] { ++taken; };
    eng::FakeInput::PressBack();
    Frames(2);
    // The handler is shared by all tests and holds a reference to the local counter, so it has to
    // be cleared before this test returns.
    game::BackKey::handler = nullptr;
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(manager->leftRoot, 0)
        << "a handler that takes the key replaces the framework's route";
}

// --- push button --------------------------------------------------------------------------

class PushButtonTest : public ui_test::UiEngineTest {
  protected:
    void SetUp() override {
        UiEngineTest::SetUp();
        canvas = Canvas();
    }
    eng::GameObject* canvas = nullptr;
};

TEST_F(PushButtonTest, HoldToRepeatFiresAfterTheDelayThenEachTimeMoreThanTheFrequencyPassed) {
    // Frames of 1/64 s keep the sums exact: the delay is 32 frames, and a
    // repeat needs more than 0.1 s, that is 7 frames.
    constexpr float dt = 1.f / 64.f;
    game::PushButton* button = Button("Plus", canvas->transform());
    // The arguments are the repeat interval, 0.1 s, and then the delay before the first repeat,
    // 0.5 s.
    button->SetRepeatOnHold(true, 0.1f, 0.5f);
    button->SetPlaySoundOnClick(false);
    std::vector<int64_t> frames;
    button->onClick.Add([&] { frames.push_back(eng::Time::frameCount()); });

    eng::FakeInput::MouseDown(0, Window({0.f, 0.f}));
    Frames(1, dt);
    const int64_t pressed = eng::Time::frameCount();
    ASSERT_TRUE(button->isHolding());
    Frames(31 + 7 + 7, dt);
    std::vector<int64_t> after;
    for (int64_t f : frames) after.push_back(f - pressed);
    // The press frame counts towards the delay, so the 32nd frame is number 31 after it. Six more
    // frames make 0.094 s, which is too short, and seven make 0.109 s, which gives 38 and then 45.
    EXPECT_EQ(after, (std::vector<int64_t>{31, 38, 45}));

    // Losing focus ends the repeats; so does becoming unusable.
    button->OnApplicationPause(true);
    Frames(20, dt);
    EXPECT_EQ(frames.size(), 3u);
    eng::FakeInput::MouseUp(0, Window({0.f, 0.f}));
    Frames(2, dt);
    // Cleared only after the release has been processed, so a click raised by the release cannot
    // pass for a repeat of the second hold.
    frames.clear();
    eng::FakeInput::MouseDown(0, Window({0.f, 0.f}));
    // Forty frames reach past the 32-frame delay, so at least one repeat has fired before the
    // button is made unusable.
    Frames(40, dt);
    EXPECT_FALSE(frames.empty());
    const size_t before = frames.size();
    button->SetIsInteractable(false);
    Frames(20, dt);
    EXPECT_EQ(frames.size(), before);
    EXPECT_FALSE(button->isHolding());
}

TEST_F(PushButtonTest, TwoClicksInOneFrameRunTheActionOnce) {
    game::PushButton* button = Button("Buy", canvas->transform());
    button->SetPlaySoundOnClick(false);
    int actions = 0;
    button->onClick.Add([&] { ++actions; });
    // The recorded patterns are global, so leftovers from earlier tests are dropped. The single
    // Selection expected below shows that the second click of the frame is dropped for the haptics
    // as well as for the action.
    eng::Haptics::ClearRecorded();
    eng::Haptics::SetEnabled(true);
    // A finger and the mouse release over the button in the same frame.
    eng::FakeInput::Tap(Window({0.f, 0.f}), 0);
    eng::FakeInput::MouseDown(0, Window({0.f, 0.f}));
    eng::FakeInput::MouseUp(0, Window({0.f, 0.f}));
    Frames(3);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(eng::Haptics::Recorded(),
              std::vector<eng::HapticPattern>{eng::HapticPattern::Selection});

    eng::FakeInput::Tap(Window({0.f, 0.f}), 0);
    Frames(3);
    EXPECT_EQ(actions, 2) << "a later press runs again";
}

TEST_F(PushButtonTest, ClickAnimationPressesToScaleAndComesBackToOne) {
    game::PushButton* button = Button("Go", canvas->transform());
    button->SetBounceOnClick(true);
    button->SetPlaySoundOnClick(false);
    eng::FakeInput::MouseDown(0, Window({0.f, 0.f}));
    // Twelve frames must be enough for the press animation to settle, because the tolerance is
    // only a thousandth. The thirty after the release do the same for the way back.
    Frames(12);
    EXPECT_NEAR(button->transform()->localScale().x, game::PushButton::kPressedScale, 1e-3f);
    eng::FakeInput::MouseUp(0, Window({0.f, 0.f}));
    Frames(30);
    EXPECT_NEAR(button->transform()->localScale().x, 1.f, 1e-3f);
}

TEST_F(PushButtonTest, AnAdButtonFollowsRewardedVideoAvailability) {
    game::GameConfig config;
    config.application.enableAds = true;
    game::GameAssets assets;
    eng::GameObject::Create("ApplicationManager")
        ->AddComponent<game::ApplicationManager>(config, assets);

    eng::GameObject* go = eng::CreateUiObject("Video", canvas->transform());
    // Kept inactive until the ad flag, veil and shine are set, so the button wakes with its full
    // setup.
    go->SetActive(false);
    go->GetComponent<eng::RectTransform>()->SetCentered({200.f, 200.f});
    go->AddComponent<eng::Image>();
    auto* button = go->AddComponent<game::PushButton>();
    button->SetAdButton(true);
    eng::GameObject* veil = eng::CreateUiObject("Veil", go->transform());
    eng::GameObject* shine = eng::CreateUiObject("Shine", go->transform());
    button->SetVeil(veil);
    button->SetShine(shine->AddComponent<eng::Image>(), true);
    eng::Reachability::SetOffline(false);
    go->SetActive(true);
    Frames(60);  // past the shine's start delay
    EXPECT_TRUE(button->isInteractable());
    EXPECT_FALSE(veil->activeSelf());
    EXPECT_TRUE(button->isShining());

    eng::Reachability::SetOffline(true);
    // The button reacts inside the event itself, so the checks follow without a frame in between.
    // The shine's return further down does need frames, because of its start delay.
    game::ApplicationManager::onRewardedVideoAvailabilityChange.Raise(false);
    EXPECT_FALSE(button->isInteractable());
    EXPECT_TRUE(veil->activeSelf());
    EXPECT_FALSE(button->isShining());

    eng::Reachability::SetOffline(false);
    game::ApplicationManager::onRewardedVideoAvailabilityChange.Raise(true);
    Frames(60);
    EXPECT_TRUE(button->isInteractable());
    EXPECT_FALSE(veil->activeSelf());
    EXPECT_TRUE(button->isShining());
    game::ApplicationManager::ResetStatics();
}

}  // namespace

// --- strings and the driver -------------------------------------------------------------------

TEST(StringsTest, KeysComeFromTheTableAndAGapShowsTheKey) {
    std::string error;
    ASSERT_TRUE(game::Strings::LoadFromText(R"({"win.title": "恭喜过关"})", "test.json", error))
        << error;
    EXPECT_EQ(game::Strings::Get("win.title"), "恭喜过关");
    EXPECT_EQ(game::Strings::Get("no.such.key"), "no.such.key");

    struct Bad {
        const char* text;
        const char* says;
    };
    // Each text fails for its own reason: valid JSON that is not an object, a value that is not a
    // string, and broken JSON. The error has to name both the file passed in and the cause.
    for (const Bad& bad :
         {Bad{"[1, 2]", "not a JSON object"}, Bad{"{\"a\": 3}", "\"a\" is not a string"},
          Bad{"{not json", "not a JSON object"}}) {
        EXPECT_FALSE(game::Strings::LoadFromText(bad.text, "zh.json", error)) << bad.text;
        EXPECT_NE(error.find("zh.json"), std::string::npos) << error;
        EXPECT_NE(error.find(bad.says), std::string::npos) << error;
    }
    EXPECT_EQ(game::Strings::Get("win.title"), "恭喜过关")
        << "a bad file leaves the table as it was";
    // The table is shared by the whole process, so the test entry is removed for the tests that
    // follow.
    game::Strings::Reset();
}

TEST(StringsTest, TheShippedTableIsAnObjectOfTexts) {
    eng::Application::SetContentPath(CRESTLINE_DATA_DIR);
    // Emptied first, so the text found below can only come from the shipped file. A missing key
    // would return the key itself and fail the comparison.
    game::Strings::Reset();
    ASSERT_TRUE(game::Strings::Load());
    EXPECT_EQ(game::Strings::Get("hud.elite"), "精英挑战赛");
    game::Strings::Reset();
}

TEST_F(FrameworkTest, TheDriverClicksThroughPointerEventsAndNamesTheScreens) {
    manager->OpenPanel<PanelA>();
    game::PushButton* button = Button("OkButton", a->transform(), {0.f, -400.f});
    button->SetPlaySoundOnClick(false);
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    EXPECT_EQ(game::UiDriver::CurrentPanel(), "PanelA");
    EXPECT_EQ(game::UiDriver::CurrentPopup(), "");

    // Press reports whether the button could be pressed. The click arrives through injected
    // pointer events, so it is counted only after some frames have run.
    ASSERT_TRUE(game::UiDriver::Press("OkButton"));
    Frames(3);
    EXPECT_EQ(clicks, 1);

    // A button on a hidden page, or one that cannot be used, is not pressed.
    button->SetIsInteractable(false);
    EXPECT_FALSE(game::UiDriver::Press("OkButton"));
    manager->OpenPanel<PanelB>();
    EXPECT_FALSE(game::UiDriver::Press("OkButton"));
    EXPECT_FALSE(game::UiDriver::Press("NoSuchButton"));
    manager->OpenPopup<ClosableP>();
    // An open popup does not replace the panel name: the driver reports the two separately, and
    // the popup name is empty while none is open.
    EXPECT_EQ(game::UiDriver::CurrentPanel(), "PanelB");
    EXPECT_EQ(game::UiDriver::CurrentPopup(), "ClosableP");
}
