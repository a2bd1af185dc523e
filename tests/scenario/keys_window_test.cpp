// The focus ring in real frames (SDL's offscreen driver and Mesa), one run
// played by keys: on the home page's start button, on the win popup's
// collect button and on a switch of the settings popup, the ring's white
// line is drawn around the focused button and gone once the mouse moves;
// Escape gives the focus back to the button that opened the settings.
// CRESTLINE_KEEP_FRAMES=<folder> keeps the pictures.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/input/fake_input.h"
#include "engine/render/bitmap.h"
#include "engine/render/renderer.h"
#include "engine/widgets/button.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/rect_transform.h"
#include "play_session.h"
#include "ui/framework/focus_navigator.h"
#include "ui/framework/ui_driver.h"
#include "ui/look/look.h"

namespace {

using eng::FakeInput;
using eng::Key;
using game::FocusNavigator;
using game::UiDriver;

/// The share of white pixels on the middle half of the ring's top and
/// bottom lines around the focused button.
float RingWhiteShare(const eng::Bitmap& shot) {
    const eng::Button* button = FocusNavigator::Current()->focused();
    if (!button) return 0.f;
    const eng::Rect r = button->GetComponent<eng::RectTransform>()->ScreenRect();
    const float scale =
        eng::Canvas::ComputeScaleFactor(eng::Canvas::ScreenSize(), {1080.f, 1920.f}, 0.5f);
    const float inner = (game::look::kFocusRingGap + 2.f) * scale;
    const float outer = (game::look::kFocusRingGap + game::look::kFocusRingWidth - 2.f) * scale;
    int pixels = 0, white = 0;
    for (const float y0 : {r.yMax() + inner, r.yMin() - outer}) {
        for (int y = static_cast<int>(y0); y < static_cast<int>(y0 + outer - inner); ++y) {
            for (int x = static_cast<int>(r.x + r.width * 0.25f);
                 x < static_cast<int>(r.x + r.width * 0.75f); ++x) {
                if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) continue;
                const eng::Color c = shot.GetPixel(x, shot.height - 1 - y);
                ++pixels;
                white += c.r > 0.85f && c.g > 0.85f && c.b > 0.85f;
            }
        }
    }
    return pixels > 0 ? static_cast<float>(white) / static_cast<float>(pixels) : 0.f;
}

std::string FocusedName() {
    const eng::Button* b = FocusNavigator::Current()->focused();
    return b ? b->gameObject()->name : "";
}

TEST(KeysWindow, TheFocusRingIsDrawnAroundTheFocusedButtonOnTheHomeWinAndSettingsScreens) {
    test::PlaySession session({}, true);
    ASSERT_NE(eng::Renderer::TryGet(), nullptr)
        << "no renderer: the offscreen driver opened no window";
    session.OpenFromFirstScene();
    ASSERT_TRUE(session.RunUntil(
        [&] {
            return UiDriver::CurrentPanel() == "MainPanel" && session.car() &&
                   FocusedName() == "StartButton";
        },
        20.0));
    FocusNavigator* nav = FocusNavigator::Current();

    // Home: a key shows the ring on the start button.
    FakeInput::PressKey(Key::Down);
    session.Frames(30);
    ASSERT_TRUE(nav->ringVisible());
    EXPECT_GT(RingWhiteShare(test::CaptureFrame(session, "focus_home.png")), 0.6f)
        << "no ring around the start button";

    // The mouse hides it.
    FakeInput::MouseMove({30.f, 30.f});
    session.Frames(3);
    EXPECT_FALSE(nav->ringVisible());
    EXPECT_LT(RingWhiteShare(test::CaptureFrame(session, "focus_home_mouse.png")), 0.3f);

    // Settings: Tab to its button, Return, Down to the sound switch.
    for (int i = 0; i < 12 && FocusedName() != "HomeSettingsButton"; ++i) {
        FakeInput::PressKey(Key::Tab);
        session.Frames(3);
    }
    ASSERT_EQ(FocusedName(), "HomeSettingsButton");
    FakeInput::PressKey(Key::Return);
    ASSERT_TRUE(session.RunUntil([&] { return UiDriver::CurrentPopup() == "SettingsPopup"; }, 3.0));
    session.Frames(25);
    for (int i = 0; i < 10 && FocusedName() != "SettingsSoundButton"; ++i) {
        FakeInput::PressKey(Key::Down);
        session.Frames(3);
    }
    ASSERT_EQ(FocusedName(), "SettingsSoundButton");
    session.Frames(20);
    EXPECT_GT(RingWhiteShare(test::CaptureFrame(session, "focus_settings.png")), 0.6f)
        << "no ring around the sound switch";

    // Escape closes it; the focus is back on the settings button.
    FakeInput::PressKey(Key::Escape);
    ASSERT_TRUE(session.RunUntil([&] { return UiDriver::CurrentPopup().empty(); }, 3.0));
    session.Frames(3);
    EXPECT_EQ(FocusedName(), "HomeSettingsButton");
    for (int i = 0; i < 12 && FocusedName() != "StartButton"; ++i) {
        FakeInput::PressKey(Key::Tab);
        session.Frames(3);
    }
    ASSERT_EQ(FocusedName(), "StartButton");

    // Start by Return; the level is won as the finish line wins it (the
    // headless key scenario drives it there; here only the picture counts).
    FakeInput::PressKey(Key::Return);
    ASSERT_TRUE(session.RunUntil(
        [&] { return session.gm()->gameState == game::GameState::InGame && session.level(); },
        5.0));
    FakeInput::KeyDown(Key::Space);
    session.Frames(20);
    FakeInput::KeyUp(Key::Space);
    session.level()->OnLevelWon();
    ASSERT_TRUE(session.RunUntil(
        [&] {
            return UiDriver::CurrentPopup() == "WinPopup" && FocusedName() == "NormalCollectBtn" &&
                   FocusNavigator::Reachable(nav->focused());
        },
        15.0));
    session.Frames(20);  // the ring eases onto it
    ASSERT_TRUE(nav->ringVisible());
    EXPECT_GT(RingWhiteShare(test::CaptureFrame(session, "focus_win.png")), 0.6f)
        << "no ring around the collect button";
}

}  // namespace
