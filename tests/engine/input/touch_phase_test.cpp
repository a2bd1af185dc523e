/*
 * Follows presses from their first frame to their last, whether they come from a finger, the left
 * mouse button, a key or the gamepad's A button; Input reports all of these as touches. The
 * parameterised tests run one script over a table of press sources, whose entries hold the
 * functions that inject the events and the source and finger id to expect. The other tests cover
 * what a single source cannot show: the order of touches, reuse of ids, several keys sharing a
 * touch, cancelling, stray events and mouse buttons that make no touch.
 */
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "input_test_fixture.h"

namespace {

using eng::FakeInput;
using eng::Input;
using eng::Key;
using eng::TouchPhase;
using eng::TouchSource;
using eng::Vec2;

// One way of pressing the screen: how to press, move and release it, and what
// the resulting touch looks like.
struct PressSource {
    // Also becomes the suffix of the test's name, so it must be unique and made of letters, digits
    // or underscores, as GoogleTest requires.
    std::string name;
    TouchSource source;
    int fingerId;
    // False for keys and the gamepad, which have no position: their touch sits at the screen
    // centre and their `move` is empty.
    bool canMove;
    std::function<void(Vec2)> press;
    // Check canMove before calling this, since calling an empty std::function throws.
    std::function<void(Vec2)> move;
    std::function<void()> release;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PressSource. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const PressSource& s, std::ostream* os) { *os << s.name; }

// The finger is pressed with id 7 but expected as 0, because Input numbers fingers itself. The
// mouse is released at (300, 200), away from where it was pressed, so the tests also cover a
// release that changes the position.
std::vector<PressSource> Sources() {
    return {
        {"Finger", TouchSource::Finger, 0, true, [](Vec2 p) { FakeInput::TouchBegin(7, p); },
         [](Vec2 p) { FakeInput::TouchMove(7, p); }, [] { FakeInput::TouchEnd(7); }},
        {"Mouse", TouchSource::Mouse, Input::kMouseFingerId, true, [](Vec2 p) { FakeInput::MouseDown(0, p); },
         [](Vec2 p) { FakeInput::MouseMove(p); }, [] { FakeInput::MouseUp(0, Vec2(300.f, 200.f)); }},
        {"Space", TouchSource::Keys, Input::kKeysFingerId, false, [](Vec2) { FakeInput::KeyDown(Key::Space); },
         nullptr, [] { FakeInput::KeyUp(Key::Space); }},
        {"UpArrow", TouchSource::Keys, Input::kKeysFingerId, false, [](Vec2) { FakeInput::KeyDown(Key::Up); },
         nullptr, [] { FakeInput::KeyUp(Key::Up); }},
        {"GamepadA", TouchSource::Keys, Input::kKeysFingerId, false,
         [](Vec2) { FakeInput::GamepadButtonDown(eng::GamepadButton::A); }, nullptr,
         [] { FakeInput::GamepadButtonUp(eng::GamepadButton::A); }},
    };
}

class TouchPhases : public InputTest, public ::testing::WithParamInterface<PressSource> {
protected:
    /// The phase of the only touch, or a failure when there is not exactly one.
    TouchPhase OnlyPhase() {
        EXPECT_EQ(Input::touchCount(), 1);
        // EXPECT_EQ does not stop the function, so this keeps GetTouch(0) from being read without
        // a touch. Canceled is a phase neither parameterised test expects, so the caller's check
        // fails as well.
        if (Input::touchCount() != 1) return TouchPhase::Canceled;
        const eng::Touch t = Input::GetTouch(0);
        EXPECT_EQ(t.source, GetParam().source);
        EXPECT_EQ(t.fingerId, GetParam().fingerId);
        return t.phase;
    }
};

TEST_P(TouchPhases, DownHeldMovedUpAcrossFrames) {
    const PressSource& s = GetParam();
    const Vec2 start(100.f, 150.f);
    s.press(start);
    EXPECT_EQ(Input::touchCount(), 0);  // nothing until the next frame polls it
    Frame();
    EXPECT_EQ(OnlyPhase(), TouchPhase::Began);
    const Vec2 expectedStart = s.canMove ? start : Input::screenCenter();
    EXPECT_EQ(Input::GetTouch(0).position, expectedStart);
    Frame();
    EXPECT_EQ(OnlyPhase(), TouchPhase::Stationary);
    if (s.canMove) {
        s.move(Vec2(130.f, 110.f));
        Frame();
        EXPECT_EQ(OnlyPhase(), TouchPhase::Moved);
        // From (100, 150) to (130, 110) is (30, -40). The delta covers one frame only, so it is
        // back to 0 after the next one without a move.
        EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(30.f, -40.f));
        Frame();
        EXPECT_EQ(OnlyPhase(), TouchPhase::Stationary);
        EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(0.f));
    }
    s.release();
    Frame();
    // Ended takes precedence over Moved: the mouse's release also changes its position in this
    // frame.
    EXPECT_EQ(OnlyPhase(), TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_P(TouchPhases, PressAndReleaseInOneFrameIsNotLost) {
    const PressSource& s = GetParam();
    s.press(Vec2(50.f, 60.f));
    // Both events are waiting when the frame polls. The touch must still show Began first, with
    // Ended put off to the next frame, so that no press goes unseen.
    s.release();
    Frame();
    EXPECT_EQ(OnlyPhase(), TouchPhase::Began);
    Frame();
    EXPECT_EQ(OnlyPhase(), TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

// The lambda names each instance after its source, for example
// Sources/TouchPhases.DownHeldMovedUpAcrossFrames/Finger, instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Sources, TouchPhases, ::testing::ValuesIn(Sources()),
                         [](const auto& p) { return p.param.name; });

TEST_F(InputTest, TwoSourcesAreTwoTouchesOldestFirst) {
    FakeInput::MouseDown(0, Vec2(10.f, 20.f));
    Frame();
    FakeInput::KeyDown(Key::Space);
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).source, TouchSource::Mouse);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).source, TouchSource::Keys);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);

    FakeInput::MouseUp(0, Vec2(10.f, 20.f));
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    // The key's touch has moved from index 1 to 0 now that the mouse's is gone. An index is
    // therefore good for one frame only; fingerId is what identifies a touch over time.
    EXPECT_EQ(Input::GetTouch(0).source, TouchSource::Keys);
}

TEST_F(InputTest, KeysAndGamepadShareOneTouchUntilAllAreReleased) {
    FakeInput::KeyDown(Key::Space);
    FakeInput::KeyDown(Key::Up);
    FakeInput::GamepadButtonDown(eng::GamepadButton::A);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    // Two of the three holders let go, but Up is still down, so the shared touch stays Stationary
    // rather than ending or beginning again.
    FakeInput::KeyUp(Key::Space);
    FakeInput::GamepadButtonUp(eng::GamepadButton::A);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    FakeInput::KeyUp(Key::Up);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(InputTest, FingersTakeTheLowestFreeId) {
    FakeInput::TouchBegin(10, Vec2(1.f, 1.f));
    FakeInput::TouchBegin(11, Vec2(2.f, 2.f));
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    FakeInput::TouchEnd(10);
    // The first frame reports Ended and the second drops the touch, which leaves id 0 free for the
    // finger that follows.
    Frame();
    Frame();
    FakeInput::TouchBegin(12, Vec2(3.f, 3.f));
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);  // still first: it began first
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);  // the freed id comes back
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
}

TEST_F(InputTest, CancelledTouchReportsCanceledThenGoes) {
    FakeInput::TouchBegin(0, Vec2(5.f, 5.f));
    Frame();
    // A cancelled touch still gets one last frame, as an ended one does, but with its own phase so
    // that a reader can tell it from a lift.
    FakeInput::TouchCancel(0);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

// A move or release with no press before it must create neither a touch nor an Up edge.
TEST_F(InputTest, EventsForUnknownFingersAreIgnored) {
    FakeInput::TouchMove(3, Vec2(5.f, 5.f));
    FakeInput::TouchEnd(4);
    FakeInput::MouseUp(0, Vec2(1.f, 1.f));
    FakeInput::KeyUp(Key::Space);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetKeyUp(Key::Space));
}

TEST_F(InputTest, MouseButtonsAndPosition) {
    FakeInput::MouseMove(Vec2(40.f, 30.f));
    Frame();
    EXPECT_EQ(Input::mousePosition(), Vec2(40.f, 30.f));
    EXPECT_EQ(Input::touchCount(), 0);  // moving without a button is no touch

    FakeInput::MouseDown(1, Vec2(41.f, 31.f));  // right button: a button, not a touch
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::touchCount(), 0);
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetMouseButton(1));
    FakeInput::MouseUp(1, Vec2(41.f, 31.f));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_FALSE(Input::GetMouseButton(1));
    EXPECT_FALSE(Input::GetMouseButton(7));  // out of range reads false
}

TEST_F(InputTest, ReleaseAllEndsEveryPress) {
    FakeInput::TouchBegin(0, Vec2(5.f, 5.f));
    FakeInput::MouseDown(0, Vec2(6.f, 6.f));
    FakeInput::KeyDown(Key::Right);
    Frame();
    FakeInput::ReleaseAll();
    Frame();
    // Two touches, not three: the Right arrow is held too but does not press the screen, unlike
    // Space and Up.
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetKeyUp(Key::Right));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.f);
}

// No frame is needed, as these values follow directly from the 800 × 600 screen. The new y is 600
// - y with x unchanged, so applying the helper twice gives back the original point.
TEST_F(InputTest, YUpHelperFlipsAgainstTheScreenHeight) {
    EXPECT_EQ(Input::ToYUp(Vec2(10.f, 0.f)), Vec2(10.f, 600.f));
    EXPECT_EQ(Input::ToYUp(Vec2(10.f, 600.f)), Vec2(10.f, 0.f));
    EXPECT_EQ(Input::screenCenter(), Vec2(400.f, 300.f));
}

}  // namespace
