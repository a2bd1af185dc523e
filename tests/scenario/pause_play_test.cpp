// The pause dialog in a level in play, headless through the game's start:
// P, a gamepad's Start and the window losing its focus pause the level's
// clock; resume goes on, restart reloads the level, home leaves it; nothing
// opens it outside a level in play, and Back in a level still does nothing.

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/input/fake_input.h"
#include "engine/input/input.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "play_session.h"
#include "ui/framework/ui_driver.h"
#include "ui/framework/ui_manager.h"
#include "vehicle/car_controller.h"

namespace {

using game::GameState;
using game::UiDriver;

// Each test gets its own session, headless by default, and begins with a level already in play.
// That start is a precondition, because the pause dialog opens only in that state.
class PauseScenario : public ::testing::Test {
  protected:
    void SetUp() override {
        session = std::make_unique<test::PlaySession>(game::LevelPlaySetup{true, "", ""});
        session->OpenFromFirstScene();
        // WaitForLevel returns as soon as the level has its car, which does not yet mean the race
        // is on. The second wait covers the step to InGame. If either times out, gtest skips the
        // test body.
        ASSERT_TRUE(session->WaitForLevel(20.0));
        ASSERT_TRUE(
            session->RunUntil([&] { return session->gm()->gameState == GameState::InGame; }, 2.0));
    }
    // Presses at once and does not wait for the button, so the dialog must already be up. The
    // three frames let the click arrive. A failed ASSERT here leaves only this helper, and the
    // calling test goes on.
    void Press(const char* name) {
        ASSERT_TRUE(UiDriver::Press(name)) << name << " is not shown or cannot be pressed";
        session->Frames(3);
    }
    std::unique_ptr<test::PlaySession> session;
};

TEST_F(PauseScenario, EachWayToPauseStopsTheClockAndResumeGoesOn) {
    struct Case {
        const char* how;
        std::function<void()> pause;
    };
    const Case cases[] = {
        {"P", [] { eng::FakeInput::PressKey(eng::Key::P); }},
        {"Start", [] { eng::FakeInput::GamepadButtonDown(eng::GamepadButton::Start); }},
        {"focus lost",
         [] {
             // Both calls come before the next frame, so the engine itself runs again when the
             // frames are ticked. The dialog and the zero time scale checked below must therefore
             // outlast the engine's own pause.
             eng::Engine::Get().SetPaused(true);
             eng::Engine::Get().SetPaused(false);
         }},
    };
    // The cases share one session, so each must end resumed with the clock running, or the next
    // one would start inside a pause.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        c.pause();
        session->Frames(3);
        // Runs in every case, though only the gamepad case holds the button down.
        eng::FakeInput::GamepadButtonUp(eng::GamepadButton::Start);
        EXPECT_EQ(UiDriver::CurrentPopup(), "PausePopup");
        EXPECT_EQ(eng::Time::timeScale(), 0.f);
        // Paused, the level's clock stands still.
        const float before = eng::Time::time();
        // Half a second at 60 frames per second. The exact comparison is right, because a stopped
        // clock adds nothing at all.
        session->Frames(30);
        EXPECT_EQ(eng::Time::time(), before);
        EXPECT_EQ(session->gm()->gameState, GameState::InGame);
        Press("PauseResumeButton");
        EXPECT_EQ(UiDriver::CurrentPopup(), "");
        EXPECT_EQ(eng::Time::timeScale(), 1.f);
        session->Frames(5);
        EXPECT_GT(eng::Time::time(), before);
    }
    // Back in a level is still refused; Back in the dialog resumes.
    eng::FakeInput::PressBack();
    session->Frames(2);
    EXPECT_EQ(UiDriver::CurrentPopup(), "");
    eng::FakeInput::PressKey(eng::Key::P);
    session->Frames(2);
    eng::FakeInput::PressBack();
    session->Frames(2);
    EXPECT_EQ(UiDriver::CurrentPopup(), "");
    EXPECT_EQ(eng::Time::timeScale(), 1.f);
}

TEST_F(PauseScenario, ThePausedWorldStandsStillAndResumeGoesOnFromTheSameState) {
    // Driving, with the opponents on the road.
    eng::FakeInput::TouchBegin(0, eng::Input::screenCenter());
    // One second of driving puts the world in motion, so that an unchanged hash later means
    // something.
    session->Frames(60);
    eng::FakeInput::PressKey(eng::Key::P);
    session->Frames(2);
    ASSERT_EQ(UiDriver::CurrentPopup(), "PausePopup");
    // Taken after the two frames in which the key press has opened the dialog. Taken any earlier,
    // the hash could include a step made before the pause took hold.
    const uint64_t hash = eng::Physics2D::ActiveWorld().StateHash();
    const double clock = eng::Time::timeAsDouble();
    const int64_t gameFrames = eng::Time::gameFrameCount();
    const float carX = session->car()->rigidBody->position().x;
    session->Frames(120);
    EXPECT_EQ(eng::Physics2D::ActiveWorld().StateHash(), hash) << "the world moved under the pause";
    EXPECT_EQ(eng::Time::timeAsDouble(), clock) << "the race clock ran";
    EXPECT_EQ(eng::Time::gameFrameCount(), gameFrames);
    EXPECT_EQ(session->gm()->gameState, GameState::InGame) << "the stuck timer failed the level";
    // Resume as the dialog's resume button does, between two frames.
    game::AUIPopup* popup = game::AUIManager::Current()->activePopup();
    ASSERT_NE(popup, nullptr);
    // Closed directly and not through Press, which would run three frames and step the world
    // before the hash is compared.
    popup->Close();
    ASSERT_EQ(eng::Time::timeScale(), 1.f) << "resume left the clock stopped";
    EXPECT_EQ(eng::Physics2D::ActiveWorld().StateHash(), hash)
        << "resume did not go on from the pause";
    EXPECT_EQ(eng::Time::gameFrameCount(), gameFrames);
    // The finger still down drives on.
    session->Frames(30);
    // Touch 0 was never lifted during the pause, so the car must move again without a new touch.
    EXPECT_TRUE(session->car()->isMoving);
    EXPECT_GT(session->car()->rigidBody->position().x, carX);
    eng::FakeInput::TouchEnd(0);
}

TEST_F(PauseScenario, RestartReloadsTheLevelAndHomeLeavesIt) {
    const int index = session->gm()->CurrentLevelIndex();
    int starts = 0;
    eng::ScopedConnection started = game::GameManager::OnLevelStart.Add([&] { ++starts; });
    eng::FakeInput::PressKey(eng::Key::P);
    session->Frames(2);
    Press("PauseRestartButton");
    EXPECT_EQ(eng::Time::timeScale(), 1.f);
    // Two outcomes count as restarted: the level is in play and takes input, or it waits for the
    // player's first input. The second is looked at only after the first has failed to appear for
    // ten seconds.
    ASSERT_TRUE(session->RunUntil(
                    [&] {
                        return session->gm()->gameState == GameState::InGame &&
                               session->gm()->canInput;
                    },
                    10.0) ||
                session->gm()->restartWaitingForInput());
    EXPECT_EQ(session->gm()->CurrentLevelIndex(), index);

    const eng::Handle<game::Level> current(session->level());
    // P works only in a level in play, so a restarted level that still waits for input gets its
    // tap first.
    eng::FakeInput::Tap({270.f, 700.f});
    session->Frames(5);
    eng::FakeInput::PressKey(eng::Key::P);
    session->Frames(2);
    ASSERT_EQ(UiDriver::CurrentPopup(), "PausePopup");
    Press("PauseHomeButton");
    // The handle turns false when the level it was made from is gone, so the wait needs no access
    // to the level itself.
    ASSERT_TRUE(session->RunUntil([&] { return !current; }, 10.0)) << "home kept the level";
    EXPECT_EQ(eng::Time::timeScale(), 1.f);
}

TEST_F(PauseScenario, NothingPausesOutsideALevelInPlay) {
    // Fails the level by a direct call, which reaches the lose popup without having to play a race
    // badly.
    session->level()->OnLevelFailed();
    session->Frames(2);
    ASSERT_EQ(UiDriver::CurrentPopup(), "LosePopup");
    eng::FakeInput::PressKey(eng::Key::P);
    session->Frames(2);
    EXPECT_EQ(UiDriver::CurrentPopup(), "LosePopup");
    EXPECT_EQ(eng::Time::timeScale(), 1.f);
}

}  // namespace
