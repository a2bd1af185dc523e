// Menu navigation from keys, d-pad and stick: one move per press, repeats
// while held, the stick's press threshold with its hysteresis, Tab steps and
// the submit press going down and up.

#include <string>
#include <vector>

#include "engine/input/navigation_input.h"
#include "input_test_fixture.h"

namespace {

using eng::FakeInput;
using eng::GamepadAxis;
using eng::GamepadButton;
using eng::Key;
using eng::NavDirection;
using eng::NavigationFrame;
using eng::NavigationInput;

class NavigationTest : public InputTest {
  protected:
    /// One frame of 1/60 s; the navigation read after the input poll.
    NavigationFrame Step() {
        Frame();
        return nav.Read(1.f / 60.f);
    }
    /// The moves over `frames` frames, one letter each (U D L R, '.' none).
    std::string Moves(int frames) {
        std::string out;
        for (int i = 0; i < frames; ++i) {
            switch (Step().move) {
                case NavDirection::Up:
                    out += 'U';
                    break;
                case NavDirection::Down:
                    out += 'D';
                    break;
                case NavDirection::Left:
                    out += 'L';
                    break;
                case NavDirection::Right:
                    out += 'R';
                    break;
                case NavDirection::None:
                    out += '.';
                    break;
            }
        }
        return out;
    }
    NavigationInput nav;
};

TEST_F(NavigationTest, EachSourceMovesOncePerPress) {
    struct Case {
        const char* name;
        void (*down)();
        void (*up)();
        char move;
    };
    const std::vector<Case> cases = {
        {"Down arrow", [] { FakeInput::KeyDown(Key::Down); }, [] { FakeInput::KeyUp(Key::Down); },
         'D'},
        {"Left arrow", [] { FakeInput::KeyDown(Key::Left); }, [] { FakeInput::KeyUp(Key::Left); },
         'L'},
        {"d-pad up", [] { FakeInput::GamepadButtonDown(GamepadButton::DpadUp); },
         [] { FakeInput::GamepadButtonUp(GamepadButton::DpadUp); }, 'U'},
        {"d-pad right", [] { FakeInput::GamepadButtonDown(GamepadButton::DpadRight); },
         [] { FakeInput::GamepadButtonUp(GamepadButton::DpadRight); }, 'R'},
        {"stick up", [] { FakeInput::GamepadAxisValue(GamepadAxis::LeftY, -0.9f); },
         [] { FakeInput::GamepadAxisValue(GamepadAxis::LeftY, 0.f); }, 'U'},
        {"stick left", [] { FakeInput::GamepadAxisValue(GamepadAxis::LeftX, -0.7f); },
         [] { FakeInput::GamepadAxisValue(GamepadAxis::LeftX, 0.f); }, 'L'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.down();
        EXPECT_EQ(Moves(5), std::string(1, c.move) + "....");
        c.up();
        EXPECT_EQ(Moves(3), "...");
    }
    // A tap inside one frame still moves once.
    FakeInput::PressKey(Key::Right);
    EXPECT_EQ(Moves(3), "R..");
}

TEST_F(NavigationTest, AHeldDirectionRepeatsAfterTheDelayAtTheInterval) {
    FakeInput::KeyDown(Key::Down);
    std::vector<int> at;
    for (int i = 0; i < 60; ++i)
        if (Step().move == NavDirection::Down) at.push_back(i);
    FakeInput::KeyUp(Key::Down);
    // Frame 0 the press, then 0.4 s (24 frames) to the first repeat, then every 0.12 s (~7 frames).
    ASSERT_GE(at.size(), 4u);
    EXPECT_EQ(at[0], 0);
    EXPECT_EQ(at[1], 24);
    EXPECT_NEAR(at[2] - at[1], 7, 1);
    EXPECT_NEAR(at[3] - at[2], 7, 1);
    EXPECT_EQ(Moves(30), std::string(30, '.'));

    // StopRepeat: the held key waits for a fresh press.
    FakeInput::KeyDown(Key::Up);
    EXPECT_EQ(Moves(1), "U");
    nav.StopRepeat();
    EXPECT_EQ(Moves(60), std::string(60, '.'));
    FakeInput::KeyUp(Key::Up);
    Step();
    FakeInput::KeyDown(Key::Up);
    EXPECT_EQ(Moves(1), "U");
}

TEST_F(NavigationTest, TheStickPressesPastHalfAndReleasesBelowItsLowerMark) {
    struct Step {
        float y;
        char move;
    };
    // Up is −y in SDL's stick.
    const std::vector<Step> steps = {{-0.3f, '.'}, {-0.45f, '.'}, {-0.55f, 'U'}, {-0.4f, '.'},
                                     {-0.6f, '.'}, {-0.2f, '.'},  {-0.6f, 'U'}};
    for (size_t i = 0; i < steps.size(); ++i) {
        FakeInput::GamepadAxisValue(GamepadAxis::LeftY, steps[i].y);
        EXPECT_EQ(Moves(1), std::string(1, steps[i].move)) << "step " << i << " y " << steps[i].y;
    }
}

TEST_F(NavigationTest, TabStepsForwardAndWithShiftBack) {
    FakeInput::PressKey(Key::Tab);
    EXPECT_EQ(Step().tab, 1);
    EXPECT_EQ(Step().tab, 0);
    for (Key shift : {Key::LeftShift, Key::RightShift}) {
        FakeInput::KeyDown(shift);
        FakeInput::PressKey(Key::Tab);
        EXPECT_EQ(Step().tab, -1);
        FakeInput::KeyUp(shift);
        Step();
    }
}

TEST_F(NavigationTest, SubmitGoesDownAndUpForReturnSpaceAndA) {
    struct Case {
        const char* name;
        void (*down)();
        void (*up)();
    };
    const std::vector<Case> cases = {
        {"Return", [] { FakeInput::KeyDown(Key::Return); }, [] { FakeInput::KeyUp(Key::Return); }},
        {"Space", [] { FakeInput::KeyDown(Key::Space); }, [] { FakeInput::KeyUp(Key::Space); }},
        {"A", [] { FakeInput::GamepadButtonDown(GamepadButton::A); },
         [] { FakeInput::GamepadButtonUp(GamepadButton::A); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.down();
        NavigationFrame f = Step();
        EXPECT_TRUE(f.submitDown);
        EXPECT_TRUE(f.submitHeld);
        EXPECT_TRUE(f.any());
        f = Step();
        EXPECT_FALSE(f.submitDown);
        EXPECT_FALSE(f.submitUp);
        c.up();
        f = Step();
        EXPECT_TRUE(f.submitUp);
        EXPECT_FALSE(Step().submitUp);
    }
    // Down and up inside one frame: down, then up the next frame.
    FakeInput::PressKey(Key::Return);
    EXPECT_TRUE(Step().submitDown);
    EXPECT_TRUE(Step().submitUp);
}

}  // namespace
