// The comfort and power choices in the running game: tap-to-toggle drive in
// a level (bots still hold), reduced motion on the fades and shakes, the
// low-power window (half the frames drawn, the game at its speed), the
// window's remembered size, and a track code played from the settings
// starting the same track as the program's --track option.

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "app/comfort_settings.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/fake_input.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/preferences.h"
#include "engine/render/window.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/text.h"
#include "level/level_records.h"
#include "level/level_run.h"
#include "level/run_report.h"
#include "level/track_code.h"
#include "play_session.h"
#include "runtime.h"
#include "ui/framework/strings.h"
#include "ui/framework/ui_driver.h"
#include "ui/presentation.h"
#include "vehicle/car_controller.h"
#include "vehicle/drive_finger.h"
#include "vehicle/fx_manager.h"

namespace {

using game::ComfortSettings;
using game::GameState;
using game::UiDriver;

// mkdtemp swaps the six X's for a unique suffix in place, so the pattern has to be a writable
// string. The returned pointer leads into that string, and the path copies it before the string
// goes. The caller removes the folder.
std::filesystem::path TempFolder(const char* name) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    return ::mkdtemp(pattern.data());
}

// Owns the one running session of a test. The choices a test switches on are process-wide, so the
// teardown matters to the tests that follow as much as to this one.
class ComfortScenario : public ::testing::Test {
  protected:
    // The session goes first, while the switches still have the values it ran with. The two static
    // flags are then cleared, because the next test in this process would otherwise start with an
    // automated finger or in low power.
    ~ComfortScenario() override {
        session.reset();
        game::DriveFinger::SetAutomated(false);
        eng::Application::SetLowPowerMode(false);
    }
    /// The game from its start; `play` starts the level and waits for the car to take input.
    void Open(bool play, bool windowed = false, std::filesystem::path folder = {}) {
        // The new session is built before the assignment destroys the old one. A test that opens
        // twice therefore resets the session itself first, so that two never exist side by side.
        session = std::make_unique<test::PlaySession>(game::LevelPlaySetup{play, "", ""}, windowed,
                                                      folder);
        session->OpenFromFirstScene();
        ASSERT_TRUE(session->WaitForLevel(20.0));
        // InGame alone is not enough: a tap sent before canInput is set would not show what the
        // drive does with it.
        if (play)
            ASSERT_TRUE(session->RunUntil(
                [&] {
                    return session->gm()->gameState == GameState::InGame && session->gm()->canInput;
                },
                10.0));
        session->Frames(3);
    }
    // The press itself is the wait condition, so it is tried again until it succeeds or 5 seconds
    // have passed. A button that appears late, after a popup has opened for instance, needs no
    // wait in the test. The three frames afterwards let the game react before the caller checks
    // anything.
    void Press(const char* name) {
        ASSERT_TRUE(session->RunUntil([&] { return UiDriver::Press(name); }, 5.0))
            << name << " is not shown or cannot be pressed";
        session->Frames(3);
    }
    std::unique_ptr<test::PlaySession> session;
};

// All cases share one session and one car, so each has to leave the car standing for the next. The
// tap has its finger up again before the check, which is what separates the two modes: holding has
// ended by then, toggling has not.
TEST_F(ComfortScenario, TapToToggleDrivesUntilTheNextTapAndBotsStillHold) {
    Open(true);
    struct Case {
        const char* how;
        bool toggle;
        bool automated;
        bool drivesAfterATap;  // a tap: finger down and up in one go
    };
    // The third row is the reason the automated flag exists: with toggling on, a bot that lifts
    // its finger must still stop the car, just as in the first row.
    const Case cases[] = {
        {"hold (the default)", false, false, false},
        {"tap to toggle", true, false, true},
        {"tap to toggle under a driving bot", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ComfortSettings::SetToggleDrive(c.toggle);
        game::DriveFinger::SetAutomated(c.automated);
        game::CarController* car = session->car();
        ASSERT_FALSE(car->isMoving);
        eng::FakeInput::Tap(eng::Input::screenCenter());
        session->Frames(3);
        EXPECT_EQ(car->isMoving, c.drivesAfterATap);
        // In the hold cases the car already stands again, so there is no drive to follow and no
        // second tap to send. A tap here would only start another hold.
        if (!c.drivesAfterATap) continue;
        const float x = car->rigidBody->position().x;
        // 90 frames are one and a half seconds without any touch, long enough to tell a lasting
        // drive from one that ends shortly after the tap.
        session->Frames(90);
        EXPECT_TRUE(car->isMoving) << "the drive stopped without a tap";
        EXPECT_GT(car->rigidBody->position().x, x + 1.f) << "the car did not drive";
        // This tap checks the stop and also brings the car back to the standstill that the next
        // case asserts at its start.
        eng::FakeInput::Tap(eng::Input::screenCenter());
        session->Frames(3);
        EXPECT_FALSE(car->isMoving) << "the second tap did not stop the drive";
    }
    // A held touch drives as ever with the toggle off.
    ComfortSettings::SetToggleDrive(false);
    // The finger stays down across the frames, unlike in the cases above. The automated flag is
    // still on from the last case; the destructor clears it.
    eng::FakeInput::TouchBegin(0, eng::Input::screenCenter());
    session->Frames(3);
    EXPECT_TRUE(session->car()->isMoving);
    eng::FakeInput::TouchEnd(0);
    session->Frames(3);
    EXPECT_FALSE(session->car()->isMoving);
}

TEST_F(ComfortScenario, ReducedMotionCutsTheFadesAndStillsTheShakes) {
    Open(false);
    game::FXManager* fx = game::FXManager::Instance();
    ASSERT_NE(fx, nullptr);
    game::ShakeRectTfm* shaker = nullptr;
    // The last active one found is kept. Inactive shakers are passed over, since the test needs
    // one that is shown and runs.
    for (game::ShakeRectTfm* s : eng::SceneManager::FindObjectsOfType<game::ShakeRectTfm>(false))
        if (s->gameObject()->activeInHierarchy()) shaker = s;
    ASSERT_NE(shaker, nullptr) << "no shaking element is shown on the home page";
    struct Case {
        bool reduced;
        // Bounds on the frames counted until the fade-in reports its end. At 60 frames a second
        // 0.5 s is 30 frames, inside 28 to 34; 0.12 s is 7.2, so 8 whole frames, and 9 leaves one
        // to spare.
        int minFadeFrames, maxFadeFrames;
        bool shakes;
    };
    // The authored fade is 0.5 s (30 frames); reduced, at most 0.12 s.
    for (const Case& c : {Case{false, 28, 34, true}, Case{true, 1, 9, false}}) {
        SCOPED_TRACE(c.reduced ? "reduced motion" : "full motion");
        ComfortSettings::SetReducedMotion(c.reduced);
        bool covered = false;
        game::FXManager::onFadeInFinishedAction.Add([&] { covered = true; });
        fx->FadeIn();
        int frames = 0;
        // The limit of 120 frames ends the loop when the callback never comes; the check of
        // covered below then fails instead of the test hanging.
        while (!covered && frames < 120) {
            session->Frame();
            ++frames;
        }
        EXPECT_TRUE(covered);
        EXPECT_GE(frames, c.minFadeFrames);
        EXPECT_LE(frames, c.maxFadeFrames);
        // The cover is lifted again before the shake is measured, so each round starts from an
        // uncovered page.
        fx->FadeOut();
        session->Frames(40);

        eng::RectTransform* rect = shaker->rect.get();
        ASSERT_NE(rect, nullptr);
        // The rest position is read before the shake starts. The element has its own place in the
        // layout, so only the distance from there says whether it moves.
        const float rest = rect->anchoredPosition().x;
        float widest = 0.f;
        shaker->Shake();
        for (int i = 0; i < 30; ++i) {
            session->Frame();
            widest = std::max(widest, std::abs(rect->anchoredPosition().x - rest));
        }
        // One comparison serves both ways: with full motion the offset must pass 0.5 at least once
        // in the 30 frames, with reduced motion it must not pass it in any of them.
        EXPECT_EQ(widest > 0.5f, c.shakes) << "widest offset " << widest;
    }
}

// Uses the runtime's own loop in a window instead of the session's frame stepping, because the
// pacing and the skipped drawing are what is measured. Three clocks are compared: simulated time,
// wall time and the count of drawn frames.
TEST_F(ComfortScenario, LowPowerDrawsHalfTheFramesAndTheLevelKeepsItsSpeed) {
    struct Run {
        double simulated = 0.0, wall = 0.0;
        int64_t drawn = 0;
    };
    // Indexed by the loop variable: 0 is the normal run, 1 the low-power run.
    Run runs[2];
    for (int lowPower = 0; lowPower < 2; ++lowPower) {
        SCOPED_TRACE(lowPower ? "low power" : "normal");
        Open(true, true);
        ComfortSettings::SetLowPower(lowPower != 0);
        EXPECT_EQ(eng::Application::lowPowerMode(), lowPower != 0);
        game::Runtime& runtime = session->runtime();
        const double simStart = eng::Time::timeAsDouble();
        // Opening the level has already run frames, so the drawn count and the simulated time are
        // both taken as differences from here.
        const int64_t drawnStart = runtime.framesDrawn();
        int ticks = 0;
        const auto wallStart = std::chrono::steady_clock::now();
        runtime.Run([&] {
            // Quitting on the 60th tick must end the loop without another one, or the tick count
            // and the simulated second below would be off by a frame.
            if (++ticks == 60) eng::Application::Quit();
        });
        Run& r = runs[lowPower];
        r.wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        r.simulated = eng::Time::timeAsDouble() - simStart;
        r.drawn = runtime.framesDrawn() - drawnStart;
        EXPECT_EQ(ticks, 60);
        // 60 frames are one second of the level, paced to one wall second.
        EXPECT_NEAR(r.simulated, 1.0, 1e-6);
        // The lower bound shows that the loop waits for the clock; an unpaced loop could finish
        // its 60 ticks much sooner. The 0.05 s is slack for timing.
        EXPECT_GE(r.wall, 0.95);
        // Ends this run before the next Open, which would otherwise build its window while this
        // one still exists.
        session.reset();
    }
    EXPECT_EQ(runs[0].drawn, 60);
    EXPECT_EQ(runs[1].drawn, 30);
    // Half speed would take two wall seconds for the same second of play.
    EXPECT_LT(runs[1].wall, runs[0].wall * 1.5)
        << "low power " << runs[1].wall << " s, normal " << runs[0].wall << " s";
}

// Two sessions share one data folder: the first flips each switch through the page, the second
// must find the flipped values in what was saved.
TEST_F(ComfortScenario, EachSwitchOfTheComfortPageActsAtOnceAndStaysAfterARestart) {
    const std::filesystem::path folder = TempFolder("crestline-comfort");
    struct Switch {
        const char* button;
        const char* label;
        // Reads the value in force, not the button's text. Low power is asked of the application
        // itself, so a page that only changed its label would fail.
        std::function<bool()> on;
    };
    const Switch switches[] = {
        {"ComfortMotionButton", "comfort.motion", [] { return ComfortSettings::reducedMotion(); }},
        {"ComfortToggleDriveButton", "comfort.toggle",
         [] { return ComfortSettings::toggleDrive(); }},
        {"ComfortLowPowerButton", "comfort.lowpower",
         [] { return eng::Application::lowPowerMode(); }},
        {"ComfortGhostButton", "comfort.ghost",
         [] { return game::LevelRecords::Current().ghostsEnabled(); }},
    };
    Open(false, false, folder);
    Press("HomeSettingsButton");
    Press("SettingsComfortButton");
    std::vector<bool> after;
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.button);
        // The expected result is the opposite of what was found, so the test does not depend on
        // the default of any switch.
        const bool before = s.on();
        Press(s.button);
        after.push_back(!before);
        EXPECT_EQ(s.on(), !before);
        EXPECT_EQ(UiDriver::TextOf(s.button).value_or(""),
                  game::Strings::Get(s.label) +
                      game::Strings::Get(!before ? "settings.on" : "settings.off"));
    }
    // Closing the page brings the settings back.
    Press("ComfortCloseButton");
    session->Frames(3);
    EXPECT_EQ(UiDriver::CurrentPopup(), "SettingsPopup");

    // The first session has to be gone before the second opens on the same folder.
    session.reset();
    // This flag is static and would outlive the session. Cleared here, it can only be on in the
    // second session if that session set it from the saved choice.
    eng::Application::SetLowPowerMode(false);
    Open(false, false, folder);
    for (size_t i = 0; i < std::size(switches); ++i)
        EXPECT_EQ(switches[i].on(), after[i]) << switches[i].button << " was not kept";
    session.reset();
    // With an error code remove_all reports a failure instead of throwing, so a leftover folder
    // does not fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

TEST_F(ComfortScenario, AHiddenLowPowerWindowDrawsNothingAndTheGameGoesOn) {
    Open(true, true);
    ComfortSettings::SetLowPower(true);
    // The window is reached through the current GL context, which belongs to the session just
    // opened.
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    SDL_HideWindow(window);
    ASSERT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_HIDDEN, 0u);
    game::Runtime& runtime = session->runtime();
    // Counted after hiding, so frames drawn while the window was still visible do not matter.
    const int64_t drawn = runtime.framesDrawn();
    const double simStart = eng::Time::timeAsDouble();
    int ticks = 0;
    runtime.Run([&] {
        if (++ticks == 20) eng::Application::Quit();
    });
    EXPECT_EQ(runtime.framesDrawn(), drawn) << "a hidden window was drawn";
    // The simulation must not stop with the drawing: 20 ticks of 1/60 s are a third of a second.
    EXPECT_NEAR(eng::Time::timeAsDouble() - simStart, 20.0 / 60.0, 1e-6);
}

TEST_F(ComfortScenario, ThePauseDialogIsDrawnOverTheLevelInAWindow) {
    Open(true, true);
    eng::FakeInput::PressKey(eng::Key::P);
    session->Frames(3);
    ASSERT_EQ(UiDriver::CurrentPopup(), "PausePopup");
    const eng::Bitmap shot = test::CaptureFrame(*session, "pause.png");
    ASSERT_GT(shot.width, 0);
    // The dialog's white card at the middle of the picture, over the dimmed level.
    const auto at = [&](int x, int y) {
        // Pixels lie row by row with four bytes each, so this is the red byte of one pixel. In a
        // picture 1080 wide the card sample is at x 210, between the card's left edge at 160 and
        // the buttons' left edge at 260.
        return shot.rgba[(static_cast<size_t>(y) * static_cast<size_t>(shot.width) +
                          static_cast<size_t>(x)) *
                         4];
    };
    // Left of the buttons, inside the card (reference px: the card is 760 wide, its buttons 560).
    EXPECT_GT(at(shot.width / 2 - 330 * shot.width / 1080, shot.height / 2), 200)
        << "no card in the middle";
    // A point near the corner lies well outside the card, so it shows the level under the dimming.
    EXPECT_LT(at(4, 4), 160) << "the level is not dimmed";
}

TEST(WindowFit, ASizeLargerThanTheScreenShrinksWithItsShape) {
    struct Case {
        eng::WindowSize size, display, fitted;
    };
    // The smaller of the two ratios scales both sides. For 1080x1920 on 1920x1080 it is 1080/1920
    // = 0.5625, which gives a width of 607.5, expected as 607. For 1x5000 on 800x600 the width
    // would come to 0.12 and is held at 1.
    const Case cases[] = {
        {{540, 960}, {1920, 1080}, {540, 960}},     // fits: unchanged
        {{1080, 1920}, {1920, 1080}, {607, 1080}},  // too tall: height to the screen
        {{4000, 1000}, {1920, 1080}, {1920, 480}},  // too wide: width to the screen
        {{1080, 1920}, {0, 0}, {1080, 1920}},       // no screen size known: unchanged
        {{1, 5000}, {800, 600}, {1, 600}},          // never below one pixel
    };
    for (const Case& c : cases) {
        const eng::WindowSize got = eng::FitWindowToDisplay(c.size, c.display);
        EXPECT_EQ(got, c.fitted) << c.size.width << "x" << c.size.height << " on "
                                 << c.display.width << "x" << c.display.height << " gave "
                                 << got.width << "x" << got.height;
    }
}

TEST_F(ComfortScenario, TheWindowOpensAtItsRememberedSizeShrunkToTheScreen) {
    const std::filesystem::path folder = TempFolder("crestline-window");
    // The root is set before the shared preferences are written, and they are saved before the
    // game opens, so the session finds the size as if an earlier run had left it.
    eng::DataFolder::SetRoot(folder);
    eng::Preferences::Shared().SetInt(game::Runtime::kWidthPreference, 6000);
    eng::Preferences::Shared().SetInt(game::Runtime::kHeightPreference, 12000);
    ASSERT_TRUE(eng::Preferences::Shared().Save());

    Open(false, true, folder);
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    // The usable bounds leave out what the desktop keeps for itself, such as a task bar, so they
    // can be smaller than the screen.
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_LE(w, usable.w);
    EXPECT_LE(h, usable.h);
    // 6000x12000 has a ratio of 0.5. The tolerance covers the rounding to whole pixels.
    EXPECT_NEAR(static_cast<double>(w) / h, 0.5, 0.01) << w << "x" << h;

    // A size the player gives the window is there at the next start.
    SDL_SetWindowSize(window, 500, 700);
    int ticks = 0;
    session->runtime().Run([&] {
        // A few turns of the real loop let the runtime take notice of the new size before the
        // session ends.
        if (++ticks == 5) eng::Application::Quit();
    });
    session.reset();
    // A separate object reads the file in the folder, so the values come from disk and not from
    // the shared preferences still in memory.
    const eng::Preferences kept(folder / eng::Preferences::kFileName);
    EXPECT_EQ(kept.GetInt(game::Runtime::kWidthPreference), 500);
    EXPECT_EQ(kept.GetInt(game::Runtime::kHeightPreference), 700);
    EXPECT_EQ(kept.GetInt(game::Runtime::kFullScreenPreference), 0);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

TEST_F(ComfortScenario, ACodePlayedFromTheSettingsStartsTheTrackOfTheTrackOption) {
    const std::string code = game::TrackCode::Encode(0x2468aceu);
    Open(false);
    game::RunReport* report = eng::GameObject::Create("Report")->AddComponent<game::RunReport>();
    // The report has to outlive the change of level that the code brings about, as its snapshot is
    // taken only after the new track has started.
    eng::SceneManager::DontDestroyOnLoad(report->gameObject());
    Press("HomeSettingsButton");
    Press("SettingsComfortButton");
    ASSERT_EQ(UiDriver::CurrentPopup(), "ComfortPopup");

    // Wrong codes are explained and change nothing.
    const eng::Handle<game::Level> before(session->level());
    struct Wrong {
        std::string typed, hint;
    };
    const Wrong wrongs[] = {{"", "comfort.code.empty"},
                            {"ABCD-EFGH", "comfort.code.bad"},
                            {code.substr(0, 5), "comfort.code.bad"}};
    // Every language is tried because the hint must also fit its line, and its width differs with
    // the wording.
    for (const std::string_view language : game::Strings::kLanguages) {
        ASSERT_TRUE(game::Strings::SetLanguage(language));
        for (const Wrong& w : wrongs) {
            SCOPED_TRACE(std::string(language) + " \"" + w.typed + "\"");
            Press("ComfortCodeButton");
            if (!w.typed.empty()) eng::FakeInput::Text(w.typed);
            session->Frames(2);
            Press("ComfortPlayButton");
            EXPECT_EQ(UiDriver::CurrentPopup(), "ComfortPopup");
            EXPECT_EQ(UiDriver::TextOf("ComfortCodeHint").value_or("<none>"),
                      game::Strings::Get(w.hint));
            // The message fits its line.
            const eng::Text* hint =
                UiDriver::Find("ComfortCodeHint")->GetComponentInChildren<eng::Text>();
            ASSERT_NE(hint, nullptr);
            EXPECT_LE(hint->preferredWidth(), hint->rectTransform()->rect().width + 2.f);
            EXPECT_TRUE(before) << "a wrong code replaced the level";
        }
    }
    // The loop leaves its last language set, so the rest of the test gets a fixed one.
    ASSERT_TRUE(game::Strings::SetLanguage("zh"));

    // A good one, typed in lower case, plays that track.
    Press("ComfortCodeButton");
    std::string lower = code;
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    eng::FakeInput::Text(lower);
    session->Frames(2);
    Press("ComfortPlayButton");
    EXPECT_EQ(UiDriver::CurrentPopup(), "") << "the settings came back";
    ASSERT_TRUE(session->RunUntil(
        [&] { return session->gm()->gameState == GameState::InGame && session->gm()->canInput; },
        20.0))
        << "the track did not start";
    EXPECT_EQ(UiDriver::CurrentPanel(), "GamePanel");
    // The code comes back in its encoded form although it was typed in lower case.
    EXPECT_EQ(game::RunSeed::CurrentTrackCode(), code);
    // Taken while this session's track is loaded, to be compared with the report the other process
    // writes.
    const game::RunReportData played = report->Snapshot();

    // The program started with --track lays the same track.
    const std::filesystem::path root = TempFolder("crestline-code");
    const std::filesystem::path reportFile = root / "report.json";
    // Runs the real program as its own process with a fresh data folder, so that nothing saved by
    // this session can influence the track. Its output goes to the log named in the failure
    // message.
    const std::string command = std::string(CRESTLINE_BINARY) + " --headless --track " + code +
                                " --start-level --frames 420 --report " + reportFile.string() +
                                " --data-dir " + (root / "data").string() + " --content-dir " +
                                CRESTLINE_DATA_DIR + " > " + (root / "log.txt").string() + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "see " << (root / "log.txt");
    std::ifstream in(reportFile);
    ASSERT_TRUE(in) << "no run report";
    const nlohmann::json j = nlohmann::json::parse(in);
    // Only the name and the track data are compared; the two runs are driven for different lengths
    // of time. A failed assertion above returns before the cleanup, so the log is still there to
    // read.
    EXPECT_EQ(j["levelName"], played.levelName);
    EXPECT_EQ(j["trackDigest"], played.trackDigest);
    EXPECT_EQ(j["trackKeys"], played.trackKeys);
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

}  // namespace
