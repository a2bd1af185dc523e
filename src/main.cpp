// Crestline entry point: parses the command line, sets up the engine and
// runs the main loop, headless on a virtual clock or in a window.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <system_error>
#include <string>
#include <vector>

#include "ads/ads.h"
#include "app/authored_content.h"
#include "app/comfort_settings.h"
#include "app/init_scene.h"
#include "command_line.h"
#include "content/content.h"
#include "level/level_play.h"
#include "level/main_scene.h"
#include "app/authored_content.h"
#include "opponents/opponents.h"
#include "runtime.h"
#include "tools/cheat_menu.h"
#include "tools/content_check.h"
#include "tools/guide_recorder.h"
#include "tools/level_editor.h"
#include "ui/main_scene_ui.h"
#include "ui/ui_bot.h"
#include "ui/ui_press_script.h"
#include "engine/core/core.h"
#include "engine/platform/culture.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/reachability.h"
#include "vehicle/drive_finger.h"

namespace {

// The content folder when none is given: an installed game's own
// <prefix>/share/crestline beside its bin folder (found from the running
// executable, so a copy installed into any staging root runs from there),
// else the source tree's data folder of a build-tree program.
std::string DefaultContentDir() {
    std::error_code ec;
    // The link names the running binary whatever the working directory is. Passing the error code
    // keeps a failure from throwing, and the compiled-in folder is used.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Two steps up from the binary: /opt/game/bin/crestline gives /opt/game/share/crestline.
        const std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "crestline";
        // A share folder without levels.json does not count as an installed one and is passed
        // over.
        if (std::filesystem::is_regular_file(installed / "levels.json", ec)) return installed.string();
    }
    return CRESTLINE_DEFAULT_CONTENT_DIR;
}

/// A temporary data folder for a replay's run, removed when the run ends.
struct ScratchDataFolder {
    // Empty until Run has made the folder itself; an empty path makes the destructor leave the
    // disk alone.
    std::filesystem::path path;
    ~ScratchDataFolder() {
        // An exception leaving a destructor would end the program, so a failed removal is ignored.
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

int Run(game::Options options) {
    // Declared first so that it is destroyed last: the runtime below goes away before the data
    // folder is removed.
    ScratchDataFolder scratch;
    if (!options.replayPath.empty() && options.dataDir.empty()) {
        // A replay never touches the player's progress, best times or runs.
        std::error_code ec;
        const auto base = std::filesystem::temp_directory_path(ec);
        // create_directory returns false for a folder that already exists, so a clash tries
        // another number. Taking over an existing folder would let the destructor delete files
        // this run did not make.
        for (int i = 0; i < 100 && scratch.path.empty(); ++i) {
            const auto candidate = base / ("crestline-replay-" + std::to_string(std::random_device{}()));
            if (std::filesystem::create_directory(candidate, ec)) scratch.path = candidate;
        }
        if (scratch.path.empty()) {
            std::fprintf(stderr, "crestline: no temporary folder for the replay's run can be made\n");
            return 1;
        }
        options.dataDir = scratch.path.string();
    }
    eng::Application::SetHeadless(options.headless);
    eng::Application::SetContentPath(options.contentDir.empty() ? DefaultContentDir() : options.contentDir);
    const uint64_t seed = options.seed ? *options.seed
                                       : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    eng::Random::Seed(seed);
    eng::DataFolder::SetRoot(options.dataDir);
    eng::Reachability::SetOffline(options.offline);
    eng::Application::SetSystemLanguage(eng::Culture::NormalizeLocale(eng::Culture::DeviceLocale()));
    // The root must be set before this. A folder that cannot be written costs the log file and the
    // saved progress but does not stop the run.
    if (eng::DataFolder::EnsureReady()) {
        eng::SetLogFile(eng::DataFolder::File("crestline.log").string());
    } else {
        eng::LogWarning("Progress will not be saved in this run: the data folder cannot be written");
    }

    game::ComfortSettings::Apply();  // low-power pacing from the first frame
    eng::LogInfo("Game content from " + eng::Application::contentPath());
    // Authored content first: a broken content file stops start-up here.
    if (!game::LoadContent(eng::Application::contentPath())) return 1;

    std::optional<game::Replay> replay;
    if (!options.replayPath.empty()) {
        game::ReplayRead read = game::ReadReplayFile(options.replayPath);
        if (!read.replay) {
            std::fprintf(stderr, "crestline: %s\n", read.error.c_str());
            return 1;
        }
        replay = std::move(read.replay);
        // The replay decides what is played: its level replaces the given one, and the options
        // that would start a level, drive by bot or count levels are switched off.
        options.level = replay->levelName;
        options.startLevel = false;
        options.bot.clear();  // the replay's touches drive
        options.levels = 0;
    } else if (!options.trackCode.empty()) {
        // A replay wins over a track code, since this branch is skipped when one is given. Status
        // 2 is also what main returns for a bad command line.
        const game::TrackCodeRead code = game::TrackCode::Decode(options.trackCode);
        if (!code.seed) {
            std::fprintf(stderr, "crestline: --track %s: %s\n", options.trackCode.c_str(), code.error.c_str());
            return 2;
        }
        // The random level's name comes from the authored content, so this has to follow
        // LoadContent.
        options.level = game::Authored().assets.randomLevel.name();
        game::RunSeed::ForceNext(*code.seed, options.level);
    }

    game::RuntimeConfig config;
    config.headless = options.headless;
    config.fullWork = options.headlessFull;
    config.frames = options.frames;
    config.screenshotPath = options.screenshotPath;
    std::string error;
    std::unique_ptr<game::Runtime> runtime = game::Runtime::Create(config, error);
    if (!runtime) {
        eng::LogError(error);
        return 1;
    }
    // Bots and replays hold their own touches: a tap-to-toggle drive is the player's.
    game::DriveFinger::SetAutomated(!options.bot.empty() || replay.has_value());
    game::LevelPlaySetup play;
    // Recording a guide starts a level even when the options do not ask for one.
    play.startLevel = options.startLevel || options.recordGuide >= 0;
    play.bot = options.bot;
    play.reportPath = options.reportPath;
    play.levels = options.levels;
    // The first level is settled in steps: the option (a replay or track code has already put its
    // own there), the guide's planned level when that is empty, and last the tournament nation's
    // level, which overrides both.
    std::string firstLevel = options.level;
    if (options.recordGuide >= 0) {
        if (options.headless) {
            eng::LogError("--record-guide records from the window: leave out --headless");
            return 1;
        }
        if (firstLevel.empty()) firstLevel = game::GuideRecorder::Plan(options.recordGuide).level;
    }
    if (options.startTournament >= 0) {
        const auto& nations = game::Authored().assets.listNationInfos;
        // The sign is checked above, so the cast cannot turn a negative number into a huge index.
        // With 5 nations, 0 to 4 pass and 5 is refused.
        if (static_cast<size_t>(options.startTournament) >= nations.size()) {
            eng::LogError("--start-tournament " + std::to_string(options.startTournament) +
                          ": the nation list has " + std::to_string(nations.size()) +
                          " nations (0 to " + std::to_string(static_cast<int>(nations.size()) - 1) + ")");
            return 1;
        }
        firstLevel = nations[static_cast<size_t>(options.startTournament)].level.name();
    }
    if (!game::InstallLevelPlay(play, error, firstLevel)) {
        eng::LogError(error);
        return 1;
    }
    if (options.startTournament >= 0) game::mainSceneOptions().firstNation = options.startTournament;
    // A UI bot playing levels in a row goes home between them and presses start
    // there itself, visiting the shop and the garage on the way as a player would.
    if (options.ui && options.levels > 0) game::mainSceneOptions().startLevelAtOnce = false;
    game::LevelRunsSetup runs;
    runs.recordPath = options.recordPath;
    // Copied, not moved, since the end of Run still asks whether there is a replay.
    runs.replay = replay;
    game::InstallLevelRuns(runs);
    game::OpponentsSetup opponents;
    if (!game::InstallOpponents(opponents, error)) {
        eng::LogError(error);
        return 1;
    }
    game::AdsSetup ads;
    if (!options.ads.empty()) ads.ads = game::PublisherServices::ParseAdMode(options.ads);
    game::InstallAds(ads);
    game::InstallScreens({});
    game::InstallCheatMenu({options.cheats});
    if (options.recordGuide >= 0) {
        eng::GameObject* recorder = eng::GameObject::Create("GuideRecorder");
        // The object is made before the first scene is loaded; this mark keeps the load from
        // destroying it. The UI bot and the press script below need the same.
        eng::SceneManager::DontDestroyOnLoad(recorder);
        auto* guide = recorder->AddComponent<game::GuideRecorder>();
        guide->clip = options.recordGuide;
        guide->folder = options.recordGuideDir;
    }
    if (options.ui) {
        eng::GameObject* uiBot = eng::GameObject::Create("UiBot");
        eng::SceneManager::DontDestroyOnLoad(uiBot);
        // Anything but the exact word decline, an empty option included, lets the bot take videos.
        uiBot->AddComponent<game::UiBot>()->takeVideos = options.botVideos != "decline";
    }
    if (!options.presses.empty()) {
        eng::GameObject* presses = eng::GameObject::Create("UiPressScript");
        eng::SceneManager::DontDestroyOnLoad(presses);
        auto* script = presses->AddComponent<game::UiPressScript>();
        for (const auto& p : options.presses) script->presses.push_back({p.button, p.atSeconds, false});
    }
    // The scene must be registered before LoadScene asks for it by name, and the Install calls
    // above must have run before it starts.
    game::RegisterInitScene(game::BuildAdsOfFirstScene);
    eng::SceneManager::LoadScene("InitScene");
    if (replay) {
        // BeforeFrame is handed to the main loop, and the replay player's status becomes the
        // program's exit status.
        runtime->Run(game::ReplayPlayer::BeforeFrame);
        return game::ReplayPlayer::exitStatus();
    }
    runtime->Run();
    return 0;
}

}  // namespace

// Picks one mode in a fixed order: a command line error, help, the level editor, the content check
// and last the game itself. The first that applies returns its own exit status, so later options
// have no effect.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const std::string program = argc > 0 ? argv[0] : "crestline";
    game::ParseResult parsed = game::ParseCommandLine(args);
    if (!parsed.error.empty()) {
        // Usage goes to stderr with status 2 after an error, but to stdout with status 0 when
        // asked for, so help can be piped.
        std::fprintf(stderr, "crestline: %s\n\n%s", parsed.error.c_str(), game::UsageText(program).c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(game::UsageText(program).c_str(), stdout);
        return 0;
    }
    if (!parsed.options.editLevelPath.empty()) {
        const game::Options& o = parsed.options;
        game::LevelEditorOptions editor;
        editor.level = o.editLevelPath;
        editor.contentDir = !o.contentDir.empty() ? o.contentDir : CRESTLINE_DEFAULT_CONTENT_DIR;
        std::error_code ec;
        // read_symlink gives an empty path when it fails; the name the program was started with is
        // used then.
        editor.program = std::filesystem::read_symlink("/proc/self/exe", ec).string();
        if (editor.program.empty()) editor.program = program;
        editor.frames = o.frames;
        editor.screenshotPath = o.screenshotPath;
        return game::RunLevelEditor(editor);
    }
    if (parsed.options.checkContent) {
        const game::Options& o = parsed.options;
        const std::string dir = !o.checkContentDir.empty() ? o.checkContentDir
                                : !o.contentDir.empty()    ? o.contentDir
                                                           : DefaultContentDir();
        // The check sets the game up on the content as start-up does: it
        // needs the engine (headless, nothing is run).
        game::RuntimeConfig config;
        config.headless = true;
        std::string error;
        // Held in a local although nothing calls it: the engine must stay up until the check has
        // returned.
        const std::unique_ptr<game::Runtime> runtime = game::Runtime::Create(config, error);
        if (!runtime) {
            std::fprintf(stderr, "crestline: %s\n", error.c_str());
            return 1;
        }
        return game::RunContentCheck(dir, std::cout);
    }
    return Run(parsed.options);
}
