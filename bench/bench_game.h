#pragma once
// The running game as the benchmarks set it up: a fresh data folder made at
// run time (removed at the end), the shipped content, the runtime headless or
// in a real window on SDL's offscreen driver, level play installed as the
// program does it, and the first scene opened as a player's start. A
// benchmark adds what it measures through the hooks, then plays frames.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/init_scene.h"
#include "content/content.h"
#include "engine/core/core.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/data_folder.h"
#include "level/game_manager.h"
#include "level/level.h"
#include "level/level_choice.h"
#include "level/level_play.h"
#include "runtime.h"
#include "vehicle/car_controller.h"

namespace bench {

struct GameSetup {
    const char* name = "bench";  ///< in the data folder's name and in error messages
    bool windowed = false;       ///< a real window (offscreen driver) drawn every frame
    game::LevelPlaySetup play{false, "", ""};
    /// After the content loaded, before the runtime starts (content tweaks).
    std::function<void()> afterContent;
    /// After level play is installed: the benchmark's own modules; false (with the
    /// error) stops the program.
    std::function<bool(std::string& error)> install;
    /// After the runtime is gone (uninstalls).
    std::function<void()> afterShutdown;
};

class BenchGame {
  public:
    static constexpr float kFrame = 1.f / 60.f;

    explicit BenchGame(GameSetup setup) : m_setup(std::move(setup)) {
        std::string pattern = (std::filesystem::temp_directory_path() /
                               (std::string("crestline-") + m_setup.name + "-XXXXXX"))
                                  .string();
        if (!::mkdtemp(pattern.data())) Fail("no temporary data folder");
        m_root = pattern;
        eng::DataFolder::SetRoot(m_root);
        eng::Application::SetContentPath(CRESTLINE_DATA_DIR);
        if (m_setup.windowed) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        eng::Application::SetHeadless(!m_setup.windowed);
        eng::SetLogQuiet(true);
        if (!game::LoadContent(CRESTLINE_DATA_DIR)) Fail("the shipped content does not load");
        if (m_setup.afterContent) m_setup.afterContent();
        game::RuntimeConfig config;
        config.headless = !m_setup.windowed;
        std::string error;
        m_runtime = game::Runtime::Create(config, error);
        if (!m_runtime || !game::InstallLevelPlay(m_setup.play, error) ||
            (m_setup.install && !m_setup.install(error)))
            Fail(error);
        m_levelCreated =
            game::GameManager::OnLevelCreated.Add([this](game::Level&) { ++m_levelsMade; });
    }
    ~BenchGame() {
        m_levelCreated.Disconnect();
        m_runtime.reset();
        if (m_setup.afterShutdown) m_setup.afterShutdown();
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;

    /// The player's start: the first scene, the loading screen, the main scene.
    void OpenFromFirstScene() {
        game::RegisterInitScene();
        eng::SceneManager::LoadScene("InitScene");
    }
    void Frame() { m_runtime->engine().Tick(kFrame); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    /// Frames until `done` holds; stops the program after `maxFrames`.
    template <class Done>
    void FramesUntil(Done done, int maxFrames = 60 * 120) {
        for (int i = 0; !done(); ++i) {
            if (i >= maxFrames) Fail("the game did not get where the benchmark waits");
            Frame();
        }
    }
    /// Back on the home page as the result popups leave the game: a running
    /// level stopped, the state in the menu (a level loaded now waits for
    /// its start).
    void BackHome() {
        Gm()->StopOnGoingLevel();
        Gm()->gameState = game::GameState::InMenu;
    }
    /// Removes the running level and, once it is gone, starts the physics
    /// world and the fixed-step phase afresh: the next level runs as the
    /// first of a program would, whatever this process ran before it (so a
    /// replay of a run ends as recorded).
    void ClearLevel() {
        if (game::Level* level = Level()) {
            eng::Destroy(level->gameObject());
            Frame();
        }
        eng::Time::ResetFixedStepPhase();
        if (!eng::SceneManager::ActiveScene().GetSystem<eng::PhysicsWorld>().StartAfreshIfEmpty())
            Fail("the physics world is not empty once the level is gone");
    }
    /// Loads the level of template `levelName` from the home page, the world
    /// cleared first, and runs frames until it is made with its car.
    void LoadLevel(const char* levelName) {
        const int made = m_levelsMade;
        BackHome();
        ClearLevel();
        Gm()->LoadLevel(game::NamedTemplate(levelName), game::kTemplateLevelIndex);
        FramesUntil([this, made] { return m_levelsMade > made && Car() != nullptr; });
    }

    game::GameManager* Gm() const { return game::GameManager::Instance(); }
    game::Level* Level() const {
        const game::GameManager* gm = Gm();
        return gm ? gm->currentLevel.get() : nullptr;
    }
    game::CarController* Car() const {
        const game::Level* level = Level();
        return level ? level->vehicle() : nullptr;
    }
    game::Runtime& runtime() { return *m_runtime; }
    const std::filesystem::path& root() const { return m_root; }

  private:
    [[noreturn]] void Fail(const std::string& why) const {
        std::fprintf(stderr, "%s: %s\n", m_setup.name, why.c_str());
        std::abort();
    }

    GameSetup m_setup;
    std::filesystem::path m_root;
    std::unique_ptr<game::Runtime> m_runtime;
    eng::ScopedConnection m_levelCreated;
    int m_levelsMade = 0;
};

}  // namespace bench
