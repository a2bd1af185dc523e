/*
 * Sets up everything needed to play levels, once the authored content is loaded. InstallLevelPlay
 * checks the setup, registers looks, templates and the callbacks through which terrain code asks
 * about the current level, then loads the level templates and registers the main scene built from
 * them. For automated runs it adds a persistent object with a driving bot, a report or a result
 * counter. The first step that fails ends the installation with a message in error.
 */
#include "level/level_play.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/authored_content.h"
#include "content/content.h"
#include "content/vehicle_looks.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/layer_mask.h"
#include "level/element_templates.h"
#include "level/level_template_info.h"
#include "level/play_content.h"
#include "level/track_objects.h"
#include "terrain/enviro_spawner.h"
#include "terrain/track_triggers.h"
#include "terrain/vehicle_element.h"
#include "vehicle/car_template.h"
#include "vehicle/vehicle_content.h"

namespace game {
namespace {

constexpr int kBackgroundLayer = 10;

/// Resident memory of this process in kB (0 where the system does not say).
long ResidentKb() {
    // Where this path does not exist the stream fails to open, the loop never runs and 0 is
    // returned.
    std::ifstream status("/proc/self/status");
    std::string line;
    // The + 6 steps over the six characters of "VmRSS:"; atol then skips the padding and stops at
    // the unit after the number.
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

/// Counts the results of a long automated run, logs each with the process's
/// resident memory and quits after the last one.
class LevelRunLimit final : public eng::Component {
  public:
    // Assigned after AddComponent has returned, so it is read only when a result arrives and not
    // in Awake.
    int levels = 0;

    void Awake() override {
        // The callbacks capture this, so their connections are held in members and share the
        // component's lifetime.
        m_levelEnd =
            GameManager::OnLevelEnd.Add([this](bool won) { Count(won ? "won" : "failed"); });
        // A level the bot gave up on (no progress for a long time) ends
        // without a result: it counts as left.
        m_levelLeft = DrivingBot::OnStalledLevelLeft.Add([this] { Count("left"); });
    }

  private:
    void Count(const char* result) {
        ++m_results;
        eng::LogInfo("Level result " + std::to_string(m_results) + " of " + std::to_string(levels) +
                     ": " + result + ", resident memory " + std::to_string(ResidentKb()) + " kB");
        if (m_results >= levels) eng::Application::Quit();
    }

    eng::ScopedConnection m_levelEnd;
    eng::ScopedConnection m_levelLeft;
    int m_results = 0;
};

void NameLayer(int layer, const char* name) {
    // Gives a name only to an unnamed layer, so a name set earlier is kept.
    if (eng::LayerMask::LayerToName(layer).empty()) eng::LayerMask::SetLayerName(layer, name);
}

}  // namespace

// Returns true only when every step succeeded. A failure does not undo earlier steps: looks and
// templates registered before it stay registered.
bool InstallLevelPlay(const LevelPlaySetup& setup, std::string& error,
                      const std::string& firstLevel) {
    const AuthoredContent& content = Authored();
    if (!content.loaded) {
        error = "level play needs the content: load it before setting up level play";
        return false;
    }
    // Parsed before anything is registered, so a mistyped bot name fails without side effects. An
    // empty name means no bot and is not an error.
    std::optional<BotMode> bot;
    if (!setup.bot.empty()) {
        bot = ParseBotMode(setup.bot);
        if (!bot) {
            error = "unknown bot \"" + setup.bot + "\" (hold or smart)";
            return false;
        }
    }
    const std::filesystem::path root = eng::Application::contentPath();

    NameLayer(EnviroSpawner::kGroundLayer, "Ground");
    NameLayer(kBackgroundLayer, "Background");

    const LooksLoadResult looks = ReadEnvironmentLooks(root / kEnvironmentLooksFile);
    if (!looks.ok) {
        error = looks.error;
        return false;
    }
    RegisterEnvironmentLooks(looks.looks, content.assets);
    RegisterTrackObjectTemplates();
    const ElementLooksResult elementLooks = ReadElementLooks(root / kElementLooksFile);
    if (!elementLooks.ok) {
        error = elementLooks.error;
        return false;
    }
    RegisterElementTemplates(elementLooks, content.assets);
    // The returned text doubles as the verdict: empty means no template is missing. It runs after
    // the element templates have been registered with the same assets.
    error = MissingObstacleTemplate(root / ContentFiles::kObstacles, content.assets);
    if (!error.empty()) return false;
    // Looks up the current level on each call instead of capturing one, because levels are
    // replaced during play. With no game manager or no level the answer is empty.
    VehicleElement::currentEnviroType = []() -> std::optional<EnviroType> {
        const GameManager* gm = GameManager::Instance();
        const Level* level = gm ? gm->currentLevel.get() : nullptr;
        if (!level) return std::nullopt;
        return level->GetEnviroType();
    };
    IOTrapSwapper::raceModeQuery = [] {
        return CurrentGameSettings().cohortFakeMulti != 0 || GameManager::isInTournament();
    };
    SetCarTemplateExtension("environment", AddCarEnvironmentParts);
    RegisterVehicleContent();
    RegisterVehicleLooks();  // car models, flags, trail, paints, effects
    const LevelContentResult levels = LoadLevelTemplates(root, content.assets);
    if (!levels.ok) {
        error = levels.error;
        return false;
    }

    MainSceneOptions scene;
    scene.startLevelAtOnce = setup.startLevel;
    if (!firstLevel.empty()) {
        // Checked against the levels just loaded, so this has to follow LoadLevelTemplates. An
        // empty firstLevel skips the check and leaves the scene's default.
        const bool known =
            std::any_of(levels.levels.begin(), levels.levels.end(),
                        [&](const LevelFileDef& def) { return def.name == firstLevel; });
        if (!known) {
            error = "unknown level \"" + firstLevel + "\": no file of " +
                    (root / kLevelFolder).lexically_normal().string() + "/ defines it";
            return false;
        }
        scene.firstLevel = firstLevel;
        // A tournament win runs its podium ceremony before the game goes on.
        if (LevelTemplateType(firstLevel) == LevelType::Tournament) scene.continueDelay = 7.f;
    }
    // Players in a window go on from level to level; automation (headless)
    // stops at the first result so reports describe it.
    scene.continueAfterResult =
        setup.startLevel && (!eng::Application::isHeadless() || setup.levels > 0);
    RegisterMainScene(scene);

    if (bot || !setup.reportPath.empty() || setup.levels > 0) {
        eng::GameObject* automation = eng::GameObject::Create("LevelPlayAutomation");
        // The object must survive scene loads, or the bot, the report and the result count would
        // be lost with the scene.
        eng::SceneManager::DontDestroyOnLoad(automation);
        if (bot) automation->AddComponent<DrivingBot>()->mode = *bot;
        if (!setup.reportPath.empty())
            automation->AddComponent<RunReport>()->path = setup.reportPath;
        // With startLevel set and levels = 5, a headless run also has continueAfterResult true, so
        // play goes on until the fifth result quits the application. With levels = 0 no counter is
        // added.
        if (setup.levels > 0) automation->AddComponent<LevelRunLimit>()->levels = setup.levels;
    }
    return true;
}

}  // namespace game
