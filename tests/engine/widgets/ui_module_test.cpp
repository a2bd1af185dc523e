/*
 * Drives widgets through real engine frames and checks what buttons, input fields, animators and
 * tweens do. An injected event has no effect until a frame runs the modules, so a typical step
 * injects, runs some frames and then checks. The fixtures build on each other: the shared one
 * supplies engine and canvas, the next adds the input and UI modules, and the input-field one adds
 * a field whose callbacks write to a log. Tweens have a fixture of their own, without input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/fake_input.h"
#include "engine/input/input.h"
#include "engine/input/input_module.h"
#include "engine/tween/tween_module.h"
#include "ui_fixture.h"

namespace {

using eng::FakeInput;
using eng::Vec2;
using widgets_test::UiTest;
using Log = std::vector<std::string>;

// The real frame: injected touches through the headless input module, the UI
// module routing them, animators stepping in the tween phase.
class UiModuleTest : public UiTest {
protected:
    // The screen size given to the input has to match the canvas's reference size, so that an
    // injected window point lands on the element meant for it.
    void SetUp() override {
        UiTest::SetUp();
        eng::Input::Reset();
        eng::Input::SetScreenSize(1080, 1920);
        engine.AddModule(&input);
        engine.AddModule(&ui);
    }
    // The engine belongs to the base fixture and outlives the modules, which are members here.
    // They are removed before they are destroyed so that the engine keeps no pointer to them, and
    // Shutdown runs while they are still attached.
    void TearDown() override {
        engine.Shutdown();
        engine.RemoveModule(&ui);
        engine.RemoveModule(&input);
        eng::Input::Reset();
        UiTest::TearDown();
    }
    // A fixed step of 1/60 s turns frame counts into exact times: 30 frames are half a second.
    void Frames(int n = 1) { engine.RunFrames(n, 1.f / 60.f); }

    eng::InputModule input{eng::InputModuleConfig{false}};
    eng::UiModule ui;
};

// The button's place follows from the tap point: x is 240 - 540 = -300, and 300 px below the top
// is 1620 from the bottom, or 660 above the centre.
TEST_F(UiModuleTest, TapOnAButtonClicksIt) {
    // Window coordinates are y-down: (240, 300) is 300 px below the top.
    eng::GameObject* go = Element("Start", root, {200.f, 200.f}, {-300.f, 1620.f - 960.f});
    go->AddComponent<eng::Image>();
    auto* button = go->AddComponent<eng::Button>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });

    FakeInput::Tap({240.f, 300.f});
    Frames(3);
    EXPECT_EQ(clicks, 1);

    // The keyboard's stand-in touch at the screen centre is not a pointer.
    go->GetComponent<eng::RectTransform>()->SetCentered({200.f, 200.f});
    FakeInput::PressKey(eng::Key::Space);
    Frames(3);
    EXPECT_EQ(clicks, 1);

    // A mouse press and release over it is a click too.
    FakeInput::MouseDown(0, {540.f, 960.f});
    Frames(1);
    EXPECT_TRUE(ui.pointers().IsPointerOverUI());
    FakeInput::MouseUp(0, {540.f, 960.f});
    Frames(2);
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiModuleTest, AnimatorsStepInTheFrame) {
    auto clip = std::make_shared<eng::AnimationClip>();
    // Scale runs from 0 to 1 in one second, so it equals the seconds played: 0.5 after 30 frames.
    clip->tracks.push_back(eng::AnimationTrack::Linear("", eng::AnimatedProperty::LocalScale, {{0.f, 0.f}, {1.f, 1.f}}));
    auto controller = std::make_shared<eng::AnimatorController>();
    controller->AddTrigger("Show").AddState("Hidden").AddState("Show", clip);
    controller->AddTransition("Hidden", "Show", {{"Show"}});
    eng::GameObject* popup = Element("Popup", root, {100.f, 100.f});
    auto* animator = popup->AddComponent<eng::Animator>();
    animator->SetController(controller);
    animator->SetTrigger("Show");
    Frames(30);
    EXPECT_EQ(animator->currentStateName(), "Show");
    EXPECT_NEAR(popup->transform()->localScale().x, 0.5f, 1e-3f);

    // Unscaled animators keep playing while the game is frozen.
    eng::Time::SetTimeScale(0.f);
    // With the time scale at 0 only unscaled time advances, and 15 more frames bring the scale
    // from 0.5 to 0.75.
    animator->updateMode = eng::Animator::UpdateMode::UnscaledTime;
    Frames(15);
    EXPECT_NEAR(popup->transform()->localScale().x, 0.75f, 1e-3f);
    // The time scale is global. It is set back here so that later tests do not start frozen.
    eng::Time::SetTimeScale(1.f);
}

class InputFieldTest : public UiModuleTest {
protected:
    void SetUp() override {
        UiModuleTest::SetUp();
        fieldObject = Element("Name", root, {600.f, 100.f}, {0.f, 0.f});
        fieldObject->AddComponent<eng::Image>();
        // The order matters: the field takes the first text below it as its display, so this child
        // has to come before the placeholder.
        eng::Text* text = Element("Text", fieldObject, {580.f, 90.f})->AddComponent<eng::Text>();
        placeholder = Element("Placeholder", fieldObject, {580.f, 90.f})->AddComponent<eng::Text>();
        placeholder->text = "输入名字";
        field = fieldObject->AddComponent<eng::InputField>();
        field->placeholder = placeholder;
        // The limit counts characters, not bytes: six Chinese characters are 18 bytes in UTF-8.
        field->characterLimit = 6;
        shown = text;
        // Both callbacks write to one log, so the tests can check the order between changes and
        // the end of an edit.
        field->onValueChanged.Add([this](const std::string& v) { log.push_back("changed " + v); });
        field->onEndEdit.Add([this](const std::string& v) { log.push_back("end " + v); });
    }
    void TapField() {
        FakeInput::Tap({540.f, 960.f});
        Frames(2);
    }

    eng::GameObject* fieldObject = nullptr;
    eng::InputField* field = nullptr;
    eng::Text* shown = nullptr;
    eng::Text* placeholder = nullptr;
    Log log;
};

TEST_F(InputFieldTest, ImeCompositionThenCommittedChineseUpToTheLimit) {
    EXPECT_EQ(field->textComponent.get(), shown) << "the first text below the field shows its text";
    TapField();
    ASSERT_TRUE(field->isFocused());
    EXPECT_TRUE(eng::Input::textInputActive());

    FakeInput::Composition("wang", 4);
    Frames(1);
    // During composition only the display changes. The value stays empty, yet the placeholder
    // hides because there is something to show.
    EXPECT_EQ(field->text(), "") << "pre-edit text is not the value yet";
    EXPECT_EQ(shown->text, "wang");
    EXPECT_FALSE(placeholder->enabled());

    FakeInput::Text("王小明");
    Frames(1);
    // The committed text replaces the composition, so no "wang" is left in front of it.
    EXPECT_EQ(field->text(), "王小明");
    EXPECT_EQ(field->compositionString(), "");

    FakeInput::Text("是冠军车手");  // only three more fit the limit of six
    Frames(1);
    // Three characters plus five would make eight, so the last two are cut and the change is
    // reported once, with the shortened value.
    EXPECT_EQ(field->text(), "王小明是冠军");
    FakeInput::PressKey(eng::Key::Backspace);
    Frames(1);
    EXPECT_EQ(field->text(), "王小明是冠");
    FakeInput::PressKey(eng::Key::Return);
    Frames(1);
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(eng::Input::textInputActive());
    // Composition logs nothing, Backspace removes one whole character, and the end is reported
    // once with the final value.
    EXPECT_EQ(log, (Log{"changed 王小明", "changed 王小明是冠军", "changed 王小明是冠", "end 王小明是冠"}));
}

TEST_F(InputFieldTest, HandlersMayRewriteTheTextAndAPressElsewhereEndsTheEdit) {
    // What the name entry does while typing: show the upper-case form.
    field->onValueChanged.Add([this](const std::string& v) { field->SetText(eng::ToUpperText(v)); });
    TapField();
    FakeInput::Text("ace");
    Frames(1);
    EXPECT_EQ(field->text(), "ACE");
    // The logging handler was added first, so it records "ace" before the second handler sets
    // "ACE". That notifies again and logs "ACE"; the nested call then sets the same text, which
    // notifies no one, and this ends the recursion.
    EXPECT_EQ(log, (Log{"changed ace", "changed ACE"}));

    log.clear();
    FakeInput::Tap({100.f, 100.f});  // nothing there
    Frames(2);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(log, (Log{"end ACE"}));
}

TEST_F(InputFieldTest, EscapeRestoresTheTextTheEditBeganWith) {
    // Set silently, so the log starts empty and "ACE" is the text the edit begins with.
    field->SetTextWithoutNotify("ACE");
    TapField();
    FakeInput::Text("R");
    Frames(1);
    FakeInput::PressKey(eng::Key::Escape);
    Frames(1);
    EXPECT_EQ(field->text(), "ACE");
    // Escape first restores the old text as a normal, notified change and then ends the edit,
    // hence two entries after "ACER".
    EXPECT_EQ(log, (Log{"changed ACER", "changed ACE", "end ACE"}));
    EXPECT_TRUE(placeholder->enabled() == false);
    field->SetText("");
    EXPECT_TRUE(placeholder->enabled());
}

}  // namespace

namespace {

class UiTweenTest : public widgets_test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        engine.AddModule(&tweens);
    }
    void TearDown() override {
        // Same order as in the other fixtures: shut down with the module attached, then detach it
        // before this fixture's members are destroyed.
        engine.Shutdown();
        engine.RemoveModule(&tweens);
        UiTest::TearDown();
    }
    eng::TweenModule tweens;
};

TEST_F(UiTweenTest, FadesMovesAndFillsTheirWidgetsAndDieWithThem) {
    eng::GameObject* go = Element("Gauge", root, {100.f, 20.f});
    auto* group = go->AddComponent<eng::AlphaGroup>();
    auto* image = go->AddComponent<eng::Image>();
    auto* rect = go->GetComponent<eng::RectTransform>();
    image->type = eng::Image::Type::Filled;
    image->SetFillAmount(0.f);
    eng::UiTween::Fade(group, 0.f, 0.5f).SetEase(eng::Ease::Linear);
    eng::UiTween::FillAmount(image, 1.f, 1.f).SetEase(eng::Ease::Linear);
    eng::UiTween::AnchorPosY(rect, 500.f, 0.5f);
    eng::UiTween::ColorTo(image, eng::Color::FromHex(0xFFD700), 0.5f);
    // After 0.25 s the half-second fade is halfway from 1 to 0, and the one-second fill has
    // reached a quarter.
    engine.RunFrames(15, 1.f / 60.f);
    EXPECT_NEAR(group->alpha, 0.5f, 0.02f);
    EXPECT_NEAR(image->fillAmount(), 0.25f, 0.02f);
    // Now 31 frames, about 0.517 s, have passed. The half-second tweens rest exactly on their end
    // values while the fill is still running, which is why the kill below finds one tween on the
    // image.
    engine.RunFrames(16, 1.f / 60.f);
    EXPECT_FLOAT_EQ(group->alpha, 0.f);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, 500.f);
    EXPECT_EQ(image->color, eng::Color::FromHex(0xFFD700));

    // Stopped by target; and a tween of a destroyed widget just ends.
    EXPECT_EQ(eng::Tween::KillByTarget(image), 1);
    eng::UiTween::Fade(group, 1.f, 1.f);
    // The fade has just started, so a count of zero below shows that it ended with its target and
    // not by running out.
    eng::DestroyImmediate(go);
    engine.RunFrames(5, 1.f / 60.f);
    EXPECT_EQ(tweens.activeCount(), 0);
}

}  // namespace

namespace {

// The keyboard's press on a focused button: a virtual pointer through the
// same pointer pass as touches.
TEST_F(UiModuleTest, AVirtualPointerPressesReleasesAndClicksLikeAFinger) {
    eng::GameObject* go = Element("Ok", root, {200.f, 200.f});
    go->AddComponent<eng::Image>();
    auto* button = go->AddComponent<eng::Button>();
    int clicks = 0, downs = 0;
    button->onClick.Add([&] { ++clicks; });
    button->onPointerDown.Add([&](const eng::PointerEventData&) { ++downs; });
    const int id = eng::UiModule::kFocusPointerId;
    const eng::Vec2 centre{540.f, 960.f};

    // The press is only stored here: the pointer reads as down at once, but the button hears of it
    // in the next frame.
    ui.PressVirtualPointer(id, centre);
    EXPECT_TRUE(ui.virtualPointerDown(id));
    EXPECT_EQ(downs, 0) << "the press arrives with the next pointer pass";
    Frames(1);
    EXPECT_EQ(downs, 1);
    EXPECT_TRUE(button->isPressed());
    Frames(3);  // held: no click yet
    EXPECT_EQ(clicks, 0);
    ui.ReleaseVirtualPointer(id);
    EXPECT_FALSE(ui.virtualPointerDown(id));
    Frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->isPressed());

    // Cancelled: up without a click.
    ui.PressVirtualPointer(id, centre);
    Frames(1);
    // The true argument cancels: the button is released, and the click count stays where it was.
    ui.ReleaseVirtualPointer(id, true);
    Frames(2);
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(clicks, 1);

    // Pressed and released before one pass: down in it, the click in the next.
    ui.PressVirtualPointer(id, centre);
    ui.ReleaseVirtualPointer(id);
    // One pass does not handle both halves. The press goes first and the release waits for the
    // following pass, so even a very short press shows as pressed for a frame.
    Frames(1);
    EXPECT_EQ(downs, 3);
    EXPECT_EQ(clicks, 1);
    Frames(1);
    EXPECT_EQ(clicks, 2);

    // Not over the button: a press elsewhere clicks nothing.
    ui.PressVirtualPointer(id, {50.f, 50.f});
    ui.ReleaseVirtualPointer(id);
    Frames(2);
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(ui.pointers().IsPointerOverUI()) << "the pointer is gone after its release";
}

}  // namespace
