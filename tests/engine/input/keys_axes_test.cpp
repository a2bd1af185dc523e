/*
 * Checks how keys, axes, gamepad state and text read through Input change from frame to frame.
 * Each test queues events through FakeInput, calls Frame() so that the engine tick polls them, and
 * only then reads Input. A press or release edge shows for one frame, while held state stays until
 * the release is polled, so the number of Frame() calls between steps is part of what is tested.
 * Starting and stopping text input is the exception: it takes effect without a frame.
 */
#include <vector>

#include "input_test_fixture.h"

namespace {

using eng::FakeInput;
using eng::GamepadAxis;
using eng::GamepadButton;
using eng::Input;
using eng::Key;

TEST_F(InputTest, KeyDownHeldUpAcrossFrames) {
    FakeInput::KeyDown(Key::Return);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(Key::Return));
    EXPECT_TRUE(Input::GetKey(Key::Return));
    EXPECT_TRUE(Input::anyKeyDown());
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(Key::Return));
    EXPECT_TRUE(Input::GetKey(Key::Return));
    FakeInput::KeyUp(Key::Return);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(Key::Return));
    EXPECT_FALSE(Input::GetKey(Key::Return));
    Frame();
    EXPECT_FALSE(Input::GetKeyUp(Key::Return));
}

TEST_F(InputTest, KeyPressedAndReleasedInOneFrameIsDownThenUp) {
    // The press and release are queued together, yet the release is held back one frame. Otherwise
    // code that polls once per frame could miss a quick tap.
    FakeInput::PressKey(Key::F12);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(Key::F12));
    EXPECT_TRUE(Input::GetKey(Key::F12));
    EXPECT_FALSE(Input::GetKeyUp(Key::F12));
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(Key::F12));
    EXPECT_FALSE(Input::GetKey(Key::F12));
    EXPECT_TRUE(Input::GetKeyUp(Key::F12));
}

TEST_F(InputTest, BackKeyIsDownForOneFrameFromEscapeOrGamepadBack) {
    FakeInput::PressBack();
    Frame();
    EXPECT_TRUE(Input::GetBackKeyDown());
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
    Frame();
    EXPECT_FALSE(Input::GetBackKeyDown());

    FakeInput::KeyDown(Key::Escape);  // held: only the first frame counts
    Frame();
    Frame();
    EXPECT_FALSE(Input::GetBackKeyDown());
    FakeInput::KeyUp(Key::Escape);
    // Polls the release, so that Escape is up before the gamepad's Back button is tried on its
    // own.
    Frame();

    FakeInput::GamepadButtonDown(GamepadButton::Back);
    Frame();
    EXPECT_TRUE(Input::GetBackKeyDown());
    EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::Back));
    Frame();
    EXPECT_FALSE(Input::GetBackKeyDown());
}

struct RawAxisCase {
    const char* label;
    std::vector<Key> keys;
    float stickX;
    // Uses SDL's sign, where up is negative: -0.8 here is expected to read as +0.8 on the vertical
    // axis.
    float stickY;
    float horizontal;
    float vertical;
};

// Opposite keys sum to 0, but keys and stick are not summed: Left with the stick at 0.6 reads -1,
// not -0.4. Stick values inside the dead zone (0.1, -0.15) read 0, while 0.5 comes through
// unscaled.
TEST_F(InputTest, RawAxesFromKeysAndStick) {
    const std::vector<RawAxisCase> cases = {
        {"nothing", {}, 0.f, 0.f, 0.f, 0.f},
        {"right arrow", {Key::Right}, 0.f, 0.f, 1.f, 0.f},
        {"left arrow", {Key::Left}, 0.f, 0.f, -1.f, 0.f},
        {"A and D cancel", {Key::A, Key::D}, 0.f, 0.f, 0.f, 0.f},
        {"left arrow and D cancel", {Key::Left, Key::D}, 0.f, 0.f, 0.f, 0.f},
        {"W is up", {Key::W}, 0.f, 0.f, 0.f, 1.f},
        {"S and right", {Key::S, Key::Right}, 0.f, 0.f, 1.f, -1.f},
        {"stick half right", {}, 0.5f, 0.f, 0.5f, 0.f},
        {"stick in dead zone", {}, 0.1f, -0.15f, 0.f, 0.f},
        {"stick pushed up", {}, 0.f, -0.8f, 0.f, 0.8f},
        {"key beats a weaker stick", {Key::Left}, 0.6f, 0.f, -1.f, 0.f},
    };
    for (const RawAxisCase& c : cases) {
        for (Key k : c.keys) FakeInput::KeyDown(k);
        FakeInput::GamepadAxisValue(GamepadAxis::LeftX, c.stickX);
        FakeInput::GamepadAxisValue(GamepadAxis::LeftY, c.stickY);
        Frame();
        EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), c.horizontal) << c.label;
        EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), c.vertical) << c.label;
        // Keys must be released and polled before the next row, or a held Left would leak into its
        // sums. The stick needs no reset because each row writes both of its axes.
        for (Key k : c.keys) FakeInput::KeyUp(k);
        Frame();
    }
}

TEST_F(InputTest, SmoothedAxisRampsSnapsOnReversalAndFallsBack) {
    Frame();  // one frame so the next polls see a 1/60 s frame time
    FakeInput::KeyDown(Key::Right);
    Frame();
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 3.f / 60.f, 1e-5f);
    // The ramp adds 3 per second, or 0.05 a frame. These 30 frames would bring it to 1.55 without
    // the cap.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.f);  // capped

    FakeInput::KeyUp(Key::Right);
    FakeInput::KeyDown(Key::Left);
    Frame();
    // Without the snap the value would only have eased from 1 towards 0; instead it restarts from
    // 0 and takes one 0.05 step to the left.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -3.f / 60.f, 1e-5f);  // through 0 at once

    FakeInput::KeyUp(Key::Left);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.f);
}

TEST_F(InputTest, UnknownAxisLogsOnceAndReadsZero) {
    eng::LogCapture log;
    EXPECT_EQ(Input::GetAxis("Jump"), 0.f);
    EXPECT_EQ(Input::GetAxisRaw("Jump"), 0.f);
    // Both getters were asked for the same unknown name, so the single message shows that they
    // share the record of names already reported.
    EXPECT_EQ(log.CountContaining("\"Jump\""), 1);
}

TEST_F(InputTest, GamepadDisconnectReleasesItsButtons) {
    FakeInput::GamepadButtonDown(GamepadButton::A);
    FakeInput::GamepadAxisValue(GamepadAxis::LeftX, 1.f);
    Frame();
    EXPECT_EQ(Input::gamepadCount(), 1);
    // The gamepad's A button also counts as a press on the screen, which is why a touch exists
    // here. The disconnect has to end that touch as well as the button.
    EXPECT_EQ(Input::touchCount(), 1);
    FakeInput::GamepadDisconnect();
    Frame();
    EXPECT_EQ(Input::gamepadCount(), 0);
    EXPECT_TRUE(Input::GetGamepadButtonUp(GamepadButton::A));
    EXPECT_EQ(Input::GetTouch(0).phase, eng::TouchPhase::Ended);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.f);
}

TEST_F(InputTest, TextCompositionThenCommit) {
    Input::StartTextInput();
    EXPECT_TRUE(Input::textInputActive());
    FakeInput::Composition("zhong", 5);
    Frame();
    EXPECT_EQ(Input::compositionString(), "zhong");
    EXPECT_EQ(Input::compositionCursor(), 5);
    EXPECT_EQ(Input::inputString(), "");
    // Two commits in one frame are joined in inputString() but stay separate entries in
    // textEvents(). They also clear the composition without an empty Composition event.
    FakeInput::Text("中");
    FakeInput::Text("国");
    Frame();
    EXPECT_EQ(Input::inputString(), "中国");
    EXPECT_EQ(Input::compositionString(), "");
    ASSERT_EQ(Input::textEvents().size(), 2u);
    EXPECT_EQ(Input::textEvents()[0].type, eng::TextEvent::Type::Committed);
    EXPECT_EQ(Input::textEvents()[1].text, "国");
    Frame();
    EXPECT_EQ(Input::inputString(), "");  // committed text lasts one frame
    EXPECT_TRUE(Input::textEvents().empty());
    Input::StopTextInput();
    EXPECT_FALSE(Input::textInputActive());
}

}  // namespace
