// The key and gamepad focus of the screen framework: the geometry of a move
// and of reading order, and the navigator over a small page and dialog
// through real injected keys: the primary button first, a reveal before the
// first move, presses that are the pointer's own (press punch, one click on
// release), the buttons it must skip, the focus handed back when a dialog
// closes, the ring eased between buttons and hidden by the mouse, a text
// field keeping its keys, a page without key focus, and a slider's steps.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/widgets/alpha_group.h"
#include "engine/widgets/input_field.h"
#include "ui/framework/ui_framework.h"
#include "ui_test_support.h"

namespace {

using eng::Key;
using eng::Rect;
using eng::Vec2;
using game::FocusNavigator;

// --- geometry ------------------------------------------------------------------------------

/// A 100×100 rect centred at (x, y).
Rect At(float x, float y, float w = 100.f, float h = 100.f) {
    return {x - w / 2.f, y - h / 2.f, w, h};
}

TEST(FocusGeometry, AMoveGoesToTheNearestRectAheadWeighingTheSidewaysGap) {
    // A 3×3 grid 200 px apart (y up), index = row * 3 + column, row 0 at the top.
    std::vector<Rect> grid;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            grid.push_back(
                At(200.f * static_cast<float>(col), 400.f - 200.f * static_cast<float>(row)));
    struct Case {
        int from;
        Vec2 direction;
        int to;
    };
    const std::vector<Case> cases = {
        {4, {0.f, 1.f}, 1},   {4, {0.f, -1.f}, 7}, {4, {-1.f, 0.f}, 3},
        {4, {1.f, 0.f}, 5},   {0, {0.f, 1.f}, -1},  // nothing ahead: stay
        {0, {-1.f, 0.f}, -1}, {8, {1.f, 0.f}, -1}, {8, {0.f, -1.f}, -1},
        {2, {-1.f, 0.f}, 1},  // the one in the row, not a diagonal
        {6, {0.f, 1.f}, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::focus::StepInDirection(grid, c.from, c.direction), c.to)
            << "from " << c.from << " towards (" << c.direction.x << ", " << c.direction.y << ")";

    // A far button straight below beats a nearer one far to the side.
    const std::vector<Rect> column = {At(0, 0), At(500, -150), At(0, -600)};
    EXPECT_EQ(game::focus::StepInDirection(column, 0, {0.f, -1.f}), 2);
    // But a wide button that overlaps across counts as straight below.
    const std::vector<Rect> wide = {At(0, 0), At(300, -200, 700, 100), At(0, -600)};
    EXPECT_EQ(game::focus::StepInDirection(wide, 0, {0.f, -1.f}), 1);
    // A rect level with it is not ahead; a bad index goes nowhere.
    const std::vector<Rect> row = {At(0, 0), At(0, 0.2f)};
    EXPECT_EQ(game::focus::StepInDirection(row, 0, {0.f, 1.f}), -1);
    EXPECT_EQ(game::focus::StepInDirection(row, 5, {0.f, 1.f}), -1);
}

TEST(FocusGeometry, ReadingOrderTakesRowsFromTheTopAndEachRowLeftToRight) {
    // Row one slightly ragged (centres within half a height), then a lone
    // button, then a row of two.
    const std::vector<Rect> rects = {At(300, 500), At(-300, 520), At(0, 480),
                                     At(0, 200),   At(250, -100), At(-250, -100)};
    EXPECT_EQ(game::focus::ReadingOrder(rects), (std::vector<int>{1, 2, 0, 3, 5, 4}));
    EXPECT_TRUE(game::focus::ReadingOrder({}).empty());
}

// --- the navigator -------------------------------------------------------------------------

class MenuPanel final : public game::AUIPanel {};
class HudPanel final : public game::AUIPanel {
  public:
    bool TakesKeyFocus() const override { return false; }
};
class OtherPanel final : public game::AUIPanel {};
class DialogPopup final : public game::AClosablePopup {};

/// A slider's stand-in: Left and Right change its value while focused.
class Stepper final : public eng::Component, public game::AFocusAdjustHandler {
  public:
    int value = 5;
    bool OnFocusAdjust(int step) override {
        value += step;
        return true;
    }
};

class FocusTest : public ui_test::UiEngineTest {
  protected:
    void SetUp() override {
        UiEngineTest::SetUp();
        root = Canvas("Screens");
        root->SetActive(false);
        manager = root->AddComponent<game::AUIManager>();
        root->AddComponent<game::BackKey>();
        navigator = root->AddComponent<FocusNavigator>();

        menu = Screen<MenuPanel>("Menu");
        for (const auto& [name, position] :
             std::vector<std::pair<std::string, Vec2>>{{"Top", {0, 600}},
                                                       {"Left", {-300, 0}},
                                                       {"Middle", {0, 0}},
                                                       {"Right", {300, 0}},
                                                       {"Bottom", {0, -600}},
                                                       {"Back", {-400, 800}}}) {
            game::PushButton* b = Button(name, menu->transform(), position);
            b->SetBounceOnClick(true);
            b->SetPlaySoundOnClick(false);
            b->onClick.Add([this, name = name] { clicks.push_back(name); });
            buttons[name] = b;
        }
        menu->SetBackButton(buttons["Back"]);
        menu->SetPrimaryButton(buttons["Middle"]);

        hud = Screen<HudPanel>("Hud");
        game::PushButton* hudButton = Button("HudButton", hud->transform());
        hudButton->onClick.Add([this] { clicks.push_back("HudButton"); });
        other = Screen<OtherPanel>("Other");
        Button("OtherButton", other->transform());

        // A dialog over the whole screen (its dimmer catches the pointer) with
        // an OK button as its primary one and a close button.
        dialog = Screen<DialogPopup>("Dialog");
        dialog->GetComponent<eng::RectTransform>()->SetStretchFull();
        dialog->gameObject()->AddComponent<eng::Image>()->color = eng::Color{0.f, 0.f, 0.f, 0.5f};
        game::PushButton* ok = Button("Ok", dialog->transform(), {0, -300});
        ok->onClick.Add([this] { clicks.push_back("Ok"); });
        game::PushButton* close = Button("Close", dialog->transform(), {400, 500});
        dialog->SetCloseButton(close);
        dialog->SetPrimaryButton(ok);

        manager->AddPanel(menu);
        manager->AddPanel(hud);
        manager->AddPanel(other);
        manager->AddPopup(dialog);

        eng::GameObject* ringRoot = Canvas("RingCanvas");
        ringRoot->GetComponent<eng::Canvas>()->sortingOrder = 5;
        ring = eng::CreateUiObject("Ring", ringRoot->transform())->AddComponent<eng::Image>();
        navigator->SetRing(
            ring, [](float) { return eng::SpriteRef(); }, 20.f);
        root->SetActive(true);
        manager->OpenPanel<MenuPanel>();
        Frames(2);
    }

    template <class T>
    T* Screen(const std::string& name) {
        eng::GameObject* go = eng::CreateUiObject(name, root->transform());
        go->GetComponent<eng::RectTransform>()->SetStretchFull();
        return go->AddComponent<T>();
    }
    /// A key pressed and released, and the frames for it to take effect.
    void Press(Key key, int frames = 3) {
        eng::FakeInput::PressKey(key);
        Frames(frames);
    }
    std::string Focused() const {
        const eng::Button* b = navigator->focused();
        return b ? b->gameObject()->name : "";
    }
    std::vector<std::string> CandidateNames() const {
        std::vector<std::string> out;
        for (const game::FocusCandidate& c : navigator->Candidates())
            out.push_back(c.button->gameObject()->name);
        return out;
    }

    eng::GameObject* root = nullptr;
    game::AUIManager* manager = nullptr;
    FocusNavigator* navigator = nullptr;
    MenuPanel* menu = nullptr;
    HudPanel* hud = nullptr;
    OtherPanel* other = nullptr;
    DialogPopup* dialog = nullptr;
    eng::Image* ring = nullptr;
    std::map<std::string, game::PushButton*> buttons;
    std::vector<std::string> clicks;
};

TEST_F(FocusTest, APageOpensOnItsPrimaryButtonAndTheFirstArrowOnlyShowsTheRing) {
    EXPECT_EQ(Focused(), "Middle");
    EXPECT_FALSE(navigator->ringVisible()) << "no ring before a key was used";
    Press(Key::Right);
    EXPECT_EQ(Focused(), "Middle");
    EXPECT_TRUE(navigator->ringVisible());

    struct Step {
        Key key;
        const char* focused;
    };
    const std::vector<Step> steps = {
        {Key::Right, "Right"}, {Key::Right, "Right"},  // nothing further right: it stays
        {Key::Up, "Top"},      {Key::Left, "Back"},    {Key::Down, "Top"},   {Key::Down, "Middle"},
        {Key::Left, "Left"},   {Key::Right, "Middle"}, {Key::Down, "Bottom"}};
    for (const Step& s : steps) {
        Press(s.key);
        EXPECT_EQ(Focused(), s.focused);
    }
    EXPECT_TRUE(clicks.empty()) << "moving presses nothing";

    // Tab steps in reading order and wraps; Shift+Tab goes back.
    Press(Key::Tab);
    EXPECT_EQ(Focused(), "Back");
    Press(Key::Tab);
    EXPECT_EQ(Focused(), "Top");
    eng::FakeInput::KeyDown(Key::LeftShift);
    Press(Key::Tab);
    Press(Key::Tab);
    eng::FakeInput::KeyUp(Key::LeftShift);
    EXPECT_EQ(Focused(), "Bottom");
}

TEST_F(FocusTest, ReturnSpaceAndAPressLikeAPointerAndClickOnRelease) {
    struct Case {
        const char* name;
        void (*down)();
        void (*up)();
    };
    const std::vector<Case> cases = {
        {"Return", [] { eng::FakeInput::KeyDown(Key::Return); },
         [] { eng::FakeInput::KeyUp(Key::Return); }},
        {"Space", [] { eng::FakeInput::KeyDown(Key::Space); },
         [] { eng::FakeInput::KeyUp(Key::Space); }},
        {"A", [] { eng::FakeInput::GamepadButtonDown(eng::GamepadButton::A); },
         [] { eng::FakeInput::GamepadButtonUp(eng::GamepadButton::A); }},
    };
    game::PushButton* middle = buttons["Middle"];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicks.clear();
        c.down();
        Frames(12);
        EXPECT_TRUE(middle->isPressed());
        EXPECT_NEAR(middle->transform()->localScale().x, game::PushButton::kPressedScale, 0.02f)
            << "the press punch of a finger";
        EXPECT_TRUE(clicks.empty()) << "the click comes with the release";
        c.up();
        Frames(3);
        EXPECT_EQ(clicks, std::vector<std::string>{"Middle"});
        Frames(20);
        EXPECT_EQ(clicks.size(), 1u);
    }
    // Moving away while held lets go without a click.
    clicks.clear();
    eng::FakeInput::KeyDown(Key::Return);
    Frames(2);
    Press(Key::Left);
    eng::FakeInput::KeyUp(Key::Return);
    Frames(3);
    EXPECT_EQ(Focused(), "Left");
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(middle->isPressed());
}

TEST_F(FocusTest, HiddenDisabledFadedOffScreenAndCoveredButtonsCannotBeReached) {
    struct Case {
        const char* button;
        std::function<void()> apply, undo;
    };
    eng::AlphaGroup* fade = buttons["Bottom"]->gameObject()->AddComponent<eng::AlphaGroup>();
    eng::GameObject* cover = eng::CreateUiObject("Cover", menu->transform());
    cover->GetComponent<eng::RectTransform>()->SetCentered({300.f, 300.f}, {0.f, 600.f});
    cover->AddComponent<eng::Image>();
    cover->SetActive(false);
    const std::vector<Case> cases = {
        {"Top", [&] { buttons["Top"]->gameObject()->SetActive(false); },
         [&] { buttons["Top"]->gameObject()->SetActive(true); }},
        {"Right", [&] { buttons["Right"]->SetIsInteractable(false); },
         [&] { buttons["Right"]->SetIsInteractable(true); }},
        {"Bottom", [&] { fade->alpha = 0.f; }, [&] { fade->alpha = 1.f; }},
        {"Left",
         [&] {
             buttons["Left"]->GetComponent<eng::RectTransform>()->SetAnchoredPosition({-900, 0});
         },
         [&] {
             buttons["Left"]->GetComponent<eng::RectTransform>()->SetAnchoredPosition({-300, 0});
         }},
        {"Top", [&] { cover->SetActive(true); }, [&] { cover->SetActive(false); }},
    };
    const std::vector<std::string> all = CandidateNames();
    ASSERT_EQ(all.size(), 6u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        c.apply();
        Frames(1);
        std::vector<std::string> expected = all;
        std::erase(expected, std::string(c.button));
        EXPECT_EQ(CandidateNames(), expected);
        c.undo();
        Frames(1);
        EXPECT_EQ(CandidateNames(), all);
    }
    // A focused button that goes away hands the focus to the primary one.
    ASSERT_TRUE(navigator->Focus(buttons["Right"]));
    buttons["Right"]->gameObject()->SetActive(false);
    Frames(30);
    EXPECT_EQ(Focused(), "Middle");
}

TEST_F(FocusTest, ADialogTakesTheFocusAndHandsItBackWhenItCloses) {
    ASSERT_TRUE(navigator->Focus(buttons["Right"]));
    manager->OpenPopup<DialogPopup>();
    Frames(2);
    EXPECT_EQ(Focused(), "Ok");
    EXPECT_EQ(CandidateNames(), (std::vector<std::string>{"Ok", "Close"}))
        << "the page below the dialog is out of reach";
    Press(Key::Up);
    EXPECT_EQ(Focused(), "Close");
    Press(Key::Escape);  // Back closes the dialog
    EXPECT_EQ(manager->activePopup(), nullptr);
    EXPECT_EQ(Focused(), "Right");

    // Opened again, the dialog starts over on its primary button.
    manager->OpenPopup<DialogPopup>();
    Frames(2);
    EXPECT_EQ(Focused(), "Ok");
    Press(Key::Return);
    EXPECT_EQ(clicks, std::vector<std::string>{"Ok"});
    manager->CloseActivePopup(true);
    Frames(2);

    // A page shown again after another one starts on its primary button.
    manager->OpenPanel<OtherPanel>();
    Frames(2);
    EXPECT_EQ(Focused(), "OtherButton");
    manager->Back(false);
    Frames(2);
    EXPECT_EQ(Focused(), "Middle");
}

TEST_F(FocusTest, TheRingEasesToTheNextButtonAndTheMouseHidesIt) {
    Press(Key::Down);  // reveal
    Frames(20);
    const Rect middle = navigator->ringRect();
    EXPECT_NEAR(middle.center().x, 540.f, 0.5f);
    EXPECT_NEAR(middle.width, 200.f + 2.f * 20.f, 0.5f) << "the ring stands off by its outset";
    eng::FakeInput::PressKey(Key::Right);
    Frames(3);
    const float partWay = navigator->ringRect().center().x;
    EXPECT_GT(partWay, 545.f);
    EXPECT_LT(partWay, 835.f) << "the ring is on its way, not there at once";
    Frames(20);
    EXPECT_NEAR(navigator->ringRect().center().x, 840.f, 0.5f);
    EXPECT_TRUE(navigator->ringVisible());

    // The mouse moving or pressing hides the ring; the focus stays.
    eng::FakeInput::MouseMove({100.f, 100.f});
    Frames(2);
    EXPECT_FALSE(navigator->ringVisible());
    EXPECT_EQ(Focused(), "Right");
    Press(Key::Left);  // shows it again where it was
    EXPECT_TRUE(navigator->ringVisible());
    EXPECT_EQ(Focused(), "Right");
    eng::FakeInput::Tap(Window({-400.f, -800.f}));
    Frames(3);
    EXPECT_FALSE(navigator->ringVisible());
}

TEST_F(FocusTest, WhileATextFieldIsEditedTheKeysAreItsOwn) {
    eng::GameObject* fieldGo = eng::CreateUiObject("Field", menu->transform());
    fieldGo->GetComponent<eng::RectTransform>()->SetCentered({400.f, 100.f}, {0.f, -300.f});
    eng::GameObject* textGo = eng::CreateUiObject("FieldText", fieldGo->transform());
    eng::Text* text = textGo->AddComponent<eng::Text>();
    eng::InputField* field = fieldGo->AddComponent<eng::InputField>();
    field->textComponent = text;
    game::PushButton* edit = Button("Edit", menu->transform(), {0.f, -300.f});
    edit->GetComponent<eng::Image>()->color = eng::Color::Clear();
    int edits = 0;
    edit->onClick.Add([&] {
        ++edits;
        field->ActivateInputField();
    });
    Frames(1);
    ASSERT_TRUE(navigator->Focus(edit));
    Press(Key::Return);
    ASSERT_TRUE(field->isFocused());
    EXPECT_EQ(edits, 1);

    eng::FakeInput::Text("AB");
    Press(Key::Space);  // typed, not a press
    Press(Key::Down);
    Press(Key::Up);
    EXPECT_EQ(Focused(), "Edit");
    Press(Key::Return);  // ends the edit, and does not press Edit again
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(field->text(), "AB");
    Frames(10);
    EXPECT_EQ(edits, 1);
    Press(Key::Up);
    EXPECT_EQ(Focused(), "Middle") << "the keys move the focus again";
}

TEST_F(FocusTest, APagePlayedByTheFingerTakesNoKeyFocus) {
    manager->OpenPanel<HudPanel>();
    Frames(2);
    EXPECT_EQ(navigator->TopScreen(), nullptr);
    EXPECT_EQ(navigator->focused(), nullptr);
    eng::FakeInput::KeyDown(Key::Space);
    Frames(5);
    EXPECT_EQ(eng::Input::touchCount(), 1) << "Space is the finger";
    eng::FakeInput::KeyUp(Key::Space);
    Press(Key::Return);
    Press(Key::Down);
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(navigator->ringVisible());
}

TEST_F(FocusTest, LeftAndRightStepAFocusedSliderInsteadOfMoving) {
    Stepper* stepper = buttons["Middle"]->gameObject()->AddComponent<Stepper>();
    Press(Key::Left);  // reveal
    Press(Key::Left);
    Press(Key::Right);
    Press(Key::Right);
    EXPECT_EQ(stepper->value, 6);
    EXPECT_EQ(Focused(), "Middle");
    Press(Key::Up);
    EXPECT_EQ(Focused(), "Top");
}

}  // namespace
