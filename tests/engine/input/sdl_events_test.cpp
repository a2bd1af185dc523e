/*
 * Hands SDL_Event structs built by hand to the input module and checks what Input and the engine
 * make of them. Touches, buttons, keys and text are read after a Frame(), whereas pause, quit and
 * the screen size already show when HandleSdlEvent returns. The last test takes the longer path:
 * it pushes events into SDL's own queue and lets the engine tick fetch them.
 */
#include <SDL.h>

#include <cstring>
#include <vector>

#include "input_test_fixture.h"
#include "engine/input/sdl_event_hub.h"

namespace {

using eng::Input;
using eng::TouchPhase;
using eng::Vec2;

// The coordinates are fractions of the window from 0 to 1, not pixels. SDL_Event is a union, so it
// is zeroed first; otherwise the fields not set here would hold indeterminate values.
SDL_Event FingerEvent(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Here x and y are window pixels, unlike a finger's. The `which` argument separates a real mouse
// (0 in these tests) from SDL_TOUCH_MOUSEID, the id SDL puts on mouse events it makes from
// touches.
SDL_Event MouseButtonEvent(Uint32 type, Uint32 which, int x, int y) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// Only the keycode is filled in and the scancode stays 0, so the key has to be mapped from `sym`.
// A nonzero `repeat` marks the system's auto-repeat.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

SDL_Event WindowEvent(Uint8 event, int data1 = 0, int data2 = 0) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

// Serves events whose type says everything, and callers that fill in the matching union member
// themselves, as the motion and text tests do.
SDL_Event Plain(Uint32 type) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    return e;
}

using SdlEvents = InputTest;

TEST_F(SdlEvents, FingerEventsBecomeTouchesInWindowPixels) {
    input.HandleSdlEvent(FingerEvent(SDL_FINGERDOWN, 42, 0.25f, 0.5f));
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    // The fixture's screen is 800 × 600, so 0.25 × 800 = 200 and 0.5 × 600 = 300.
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(200.f, 300.f));
    // SDL's finger id 42 is not passed on: Input gives out its own small ids, starting at 0.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    input.HandleSdlEvent(FingerEvent(SDL_FINGERMOTION, 42, 0.5f, 0.5f));
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    input.HandleSdlEvent(FingerEvent(SDL_FINGERUP, 42, 0.5f, 0.5f));
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(SdlEvents, SyntheticMouseFromTouchIsIgnored) {
    // What SDL sends for one finger when touch → mouse events are on.
    input.HandleSdlEvent(FingerEvent(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    // Taking this event as well would turn one finger into two touches and set mouse button 0. The
    // motion below goes to (10, 10), so a mouse position still at 0 shows that it was dropped too.
    input.HandleSdlEvent(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 400, 300));
    SDL_Event motion = Plain(SDL_MOUSEMOTION);
    motion.motion.which = SDL_TOUCH_MOUSEID;
    motion.motion.x = 10;
    motion.motion.y = 10;
    input.HandleSdlEvent(motion);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).source, eng::TouchSource::Finger);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vec2(0.f));

    // A real mouse press makes the second touch.
    input.HandleSdlEvent(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, 0, 30, 40));
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).source, eng::TouchSource::Mouse);
    EXPECT_EQ(Input::GetTouch(1).position, Vec2(30.f, 40.f));
}

TEST_F(SdlEvents, KeysMapRepeatsAreDroppedAndAndroidBackIsEscape) {
    input.HandleSdlEvent(KeyEvent(SDL_KEYDOWN, SDLK_d));
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(eng::Key::D));
    input.HandleSdlEvent(KeyEvent(SDL_KEYDOWN, SDLK_d, 1));  // auto-repeat
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(eng::Key::D));
    EXPECT_TRUE(Input::GetKey(eng::Key::D));

    // Down and up arrive before the same poll, and the press must still be seen for a frame.
    input.HandleSdlEvent(KeyEvent(SDL_KEYDOWN, SDLK_AC_BACK));
    input.HandleSdlEvent(KeyEvent(SDL_KEYUP, SDLK_AC_BACK));
    Frame();
    EXPECT_TRUE(Input::GetBackKeyDown());
}

TEST_F(SdlEvents, FocusAndBackgroundPauseTheEngineAndEndPresses) {
    eng::FakeInput::TouchBegin(0, Vec2(1.f, 1.f));
    Frame();
    input.HandleSdlEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_TRUE(engine.paused());
    // Input is polled even while the engine is paused. That is how the touch gets its Ended phase
    // although no finger-up event came.
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    input.HandleSdlEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_FALSE(engine.paused());

    // The rows depend on their order: each one flips the paused state left by the row before, so
    // each of the four events is shown to work by itself.
    const std::vector<std::pair<Uint32, bool>> appEvents = {
        {SDL_APP_WILLENTERBACKGROUND, true}, {SDL_APP_DIDENTERFOREGROUND, false},
        {SDL_APP_DIDENTERBACKGROUND, true}, {SDL_APP_WILLENTERFOREGROUND, false}};
    for (const auto& [type, paused] : appEvents) {
        input.HandleSdlEvent(Plain(type));
        EXPECT_EQ(engine.paused(), paused) << type;
    }
}

TEST_F(SdlEvents, QuitRequestsTheEngineToEnd) {
    EXPECT_FALSE(engine.quitRequested());
    input.HandleSdlEvent(Plain(SDL_QUIT));
    EXPECT_TRUE(engine.quitRequested());
}

TEST_F(SdlEvents, ResizeSetsTheScreenAndListenersSeeEveryEvent) {
    // Declared before the listener, which captures it by reference, so that it outlives the
    // connection.
    std::vector<Uint32> seen;
    eng::ScopedConnection listener =
        eng::SdlEventHub::AddListener([&](const SDL_Event& e) { seen.push_back(e.type); });
    input.HandleSdlEvent(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1280, 720));
    input.HandleSdlEvent(KeyEvent(SDL_KEYDOWN, SDLK_F11));
    EXPECT_EQ(Input::screenSize(), Vec2(1280.f, 720.f));
    // The hub passes on the resize although the module also acts on it, and no frame is needed for
    // listeners to be called.
    EXPECT_EQ(seen, (std::vector<Uint32>{SDL_WINDOWEVENT, SDL_KEYDOWN}));
    listener.Disconnect();
    input.HandleSdlEvent(Plain(SDL_KEYUP));
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(SdlEvents, ImeEditingAndTextInputEvents) {
    SDL_Event edit = Plain(SDL_TEXTEDITING);
    // The text goes into a fixed-size array inside the event, so strings used here must stay
    // short.
    std::strcpy(edit.edit.text, "ni");
    edit.edit.start = 2;
    input.HandleSdlEvent(edit);
    Frame();
    EXPECT_EQ(Input::compositionString(), "ni");
    EXPECT_EQ(Input::compositionCursor(), 2);
    SDL_Event text = Plain(SDL_TEXTINPUT);
    std::strcpy(text.text.text, "你");
    input.HandleSdlEvent(text);
    Frame();
    EXPECT_EQ(Input::inputString(), "你");
    EXPECT_EQ(Input::compositionString(), "");
}

// The real pump: SDL's event queue without any video, events pushed as a
// platform would.
TEST(SdlPump, PolledEventsReachInputAndSyntheticMouseDoesNot) {
    // There is no fixture here, so the test adds and removes the module itself.
    eng::Engine engine;
    eng::InputModule input;  // with SDL: initialises the events subsystem
    ASSERT_TRUE(input.usesSdl());
    engine.AddModule(&input);
    eng::Input::SetScreenSize(100, 100);
    SDL_Event finger = FingerEvent(SDL_FINGERDOWN, 3, 0.5f, 0.25f);
    SDL_Event synthetic = MouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 50, 25);
    // SDL_PushEvent returns 1 on success, 0 when the event is filtered out and a negative value on
    // error; comparing with 1 catches both failures. SDL copies the event into its queue.
    ASSERT_EQ(SDL_PushEvent(&finger), 1) << SDL_GetError();
    ASSERT_EQ(SDL_PushEvent(&synthetic), 1) << SDL_GetError();
    engine.Tick(1.f / 60.f);
    ASSERT_EQ(Input::touchCount(), 1);
    // On the 100 × 100 screen set above, 0.5 and 0.25 become 50 and 25. The synthetic press was
    // sent for the same point, as SDL would do.
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(50.f, 25.f));
    EXPECT_FALSE(Input::GetMouseButton(0));
    SDL_Event quit = Plain(SDL_QUIT);
    SDL_PushEvent(&quit);
    engine.Tick(1.f / 60.f);
    EXPECT_TRUE(engine.quitRequested());
    // The engine was given a pointer to `input`, which is destroyed before `engine` because it was
    // declared later, so it is taken out first.
    engine.RemoveModule(&input);
}

}  // namespace
