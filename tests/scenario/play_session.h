#pragma once
// One run of the real game in a test: a fresh data folder made at run time,
// the shipped content, the headless runtime (virtual clock at 60 frames per
// second, real physics), level play set up as the program does it, and
// helpers to run until something happens. Opening through the first scene
// goes through the application manager and the loading screen exactly as a
// player's start does.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/application_manager.h"
#include "app/authored_content.h"
#include "app/init_scene.h"
#include "content/content.h"
#include "engine/core/core.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/haptics.h"
#include "engine/render/bitmap.h"
#include "engine/render/renderer.h"
#include "level/level_play.h"
#include "opponents/opponents.h"
#include "runtime.h"
#include "ui/framework/ui_driver.h"
#include "ui/main_scene_ui.h"
#include "vehicle/car_controller.h"

namespace test {

/// Loads the shipped content once per process.
inline void EnsureContent() {
    static bool loaded = false;
    if (loaded) return;
    eng::Application::SetContentPath(CRESTLINE_DATA_DIR);
    ASSERT_TRUE(game::LoadContent(CRESTLINE_DATA_DIR)) << "the shipped content does not load";
    loaded = true;
}

class PlaySession {
  public:
    /// `windowed`: a real window on SDL's offscreen video driver, drawn each frame.
    /// `dataFolder`: play on the data of an earlier session (a restart of the
    /// game); that folder is kept at the end.
    explicit PlaySession(game::LevelPlaySetup setup = {}, bool windowed = false,
                         std::filesystem::path dataFolder = {}) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "crestline-play-XXXXXX").string();
        m_keepRoot = !dataFolder.empty();
        m_root = m_keepRoot ? dataFolder : std::filesystem::path(::mkdtemp(pattern.data()));
        eng::DataFolder::SetRoot(m_root);
        game::ApplicationManager::ResetStatics();
        EnsureContent();
        if (windowed)
            setenv("SDL_VIDEODRIVER", "offscreen", 1);  // before SDL starts its video system
        eng::Application::SetHeadless(!windowed);
        game::RuntimeConfig config;
        config.headless = !windowed;
        std::string error;
        m_runtime = game::Runtime::Create(config, error);
        EXPECT_TRUE(m_runtime) << error;
        EXPECT_TRUE(game::InstallLevelPlay(setup, error)) << error;
        EXPECT_TRUE(game::InstallOpponents({}, error)) << error;
        game::InstallLevelRuns({});
        // Sessions play as on a system set to Chinese, the game's first
        // language (a test of the language rule sets its own).
        eng::Application::SetSystemLanguage("zh-CN");
        game::ScreensSetup screens;
        screens.startLevels = setup.startLevel;  // tests without it start levels themselves
        game::InstallScreens(screens);
        game::RegisterInitScene();
    }
    ~PlaySession() {
        m_runtime.reset();
        game::UninstallOpponents();
        game::ApplicationManager::ResetStatics();
        std::error_code ignored;
        if (!m_keepRoot) std::filesystem::remove_all(m_root, ignored);
        eng::DataFolder::SetRoot("/dev/null/no-data-folder");
    }
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

    /// The player's start: the first scene, the loading screen, then the main scene.
    void OpenFromFirstScene() {
        eng::SceneManager::LoadScene(std::string(game::SceneName(game::Scene::InitScene)));
    }

    /// One frame of the virtual clock.
    void Frame() { m_runtime->engine().Tick(game::Runtime::kHeadlessFrameTime); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    /// Frames until `done` holds or `maxSeconds` of game time passed; true when it held.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds) {
        const double until = eng::Time::timeAsDouble() + maxSeconds;
        while (!done()) {
            if (eng::Time::timeAsDouble() > until) return false;
            Frame();
        }
        return true;
    }

    /// Runs until the main scene's game manager has a level with a car.
    bool WaitForLevel(double maxSeconds = 20.0) {
        return RunUntil([&] { return level() && level()->vehicle(); }, maxSeconds);
    }

    game::GameManager* gm() const { return game::GameManager::Instance(); }
    game::Level* level() const { return gm() ? gm()->currentLevel.get() : nullptr; }
    game::CarController* car() const { return level() ? level()->vehicle() : nullptr; }
    game::GameDatas* datas() const { return game::ApplicationManager::datas(); }
    const std::filesystem::path& root() const { return m_root; }
    game::Runtime& runtime() { return *m_runtime; }

  private:
    std::filesystem::path m_root;
    bool m_keepRoot = false;
    std::unique_ptr<game::Runtime> m_runtime;
};

/// Runs frames until the button `name` is shown and usable (at most
/// `maxSeconds` of game time), presses it and lets the click arrive.
inline bool PressWhenShown(PlaySession& session, const std::string& name, double maxSeconds) {
    if (!session.RunUntil([&] { return game::UiDriver::Press(name); }, maxSeconds)) return false;
    session.Frames(3);
    return true;
}

/// The next frame of a windowed session as a picture (written beside the
/// session's data); CRESTLINE_KEEP_FRAMES=<folder> keeps a copy for a look.
inline eng::Bitmap CaptureFrame(PlaySession& session, const std::string& name) {
    const std::string path = (session.root() / name).string();
    eng::Renderer::TryGet()->RequestScreenshot(path);
    session.Frame();
    eng::Bitmap shot;
    std::string error;
    EXPECT_TRUE(eng::Bitmap::Load(path, shot, &error)) << error;
    if (const char* keep = std::getenv("CRESTLINE_KEEP_FRAMES")) {
        std::error_code ignored;
        std::filesystem::copy_file(path, std::filesystem::path(keep) / name,
                                   std::filesystem::copy_options::overwrite_existing, ignored);
    }
    return shot;
}

}  // namespace test
