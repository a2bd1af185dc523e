/*
 * Connects the opponents to the level code. InstallOpponents first validates the content, loading
 * flags and world map on the way, and only then registers templates and hands the hook object to
 * RaceOpponents. During a race the level calls those hooks to configure the drivers and create
 * their labels. When asked for, a component that outlives scene changes listens for the level's
 * end and starts the podium ceremony.
 */
#include <filesystem>
#include <memory>

#include "app/authored_content.h"
#include "app/game_assets.h"
#include "content/content.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/template.h"
#include "level/end_level_trigger.h"
#include "level/game_manager.h"
#include "level/level.h"
#include "level/play_content.h"
#include "level/race_opponents.h"
#include "opponents/flag_pictures.h"
#include "opponents/opponents.h"
#include "opponents/world_map.h"

namespace game {

namespace {

class OpponentHooks final : public ARaceOpponentHooks {
  public:
    void SetAISpecificSettings(CarController& opponent, CarController& player,
                               EndLevelTrigger* finish, int index) override {
        // A car without an AutomatedCarController is skipped silently. A missing finish is passed
        // on as a null transform.
        if (auto* ai = dynamic_cast<AutomatedCarController*>(&opponent))
            ai->SetAISpecificSettings(&player, finish ? finish->transform() : nullptr, index);
    }
    void SetPlayerCar(CarController& opponent, CarController& player,
                      EndLevelTrigger* finish) override {
        if (auto* ai = dynamic_cast<AutomatedCarController*>(&opponent))
            ai->SetPlayerCar(&player, finish ? finish->transform() : nullptr);
    }
    ACarNamePlate* CreateNamePlate(Level& level, CarController& car) override {
        const PlayContent content = CurrentPlayContent();
        const eng::TemplateRef recipe =
            content.assets ? content.assets->fakeIdPrefab.Get() : nullptr;
        eng::Transform* canvas = level.fakeIdContainer();
        // Without a label template or a container in the level there is nothing to create, so the
        // caller must cope with null.
        if (!recipe || !canvas) return nullptr;
        FakeId* label = recipe->InstantiateAs<FakeId>(canvas);
        if (!label) return nullptr;
        label->Init(car);
        // The player's label at a win shows its place at once (opponents get
        // theirs from the level right after the race set-up).
        if (!car.IsOpponent()) {
            const int n = static_cast<int>(level.cars.size());
            // The rank counts from the end of the list, so the last car is first: among 4 cars
            // index 3 gives rank 1 and index 0 gives rank 4.
            for (int i = 0; i < n; ++i)
                if (level.cars[static_cast<size_t>(i)].get() == &car) label->UpdateRank(n - i);
        }
        return label;
    }
};

// The object is static because RaceOpponents is given its bare address, which has to stay valid
// after installation.
OpponentHooks& Hooks() {
    static OpponentHooks hooks;
    return hooks;
}

/// Runs the podium ceremony after a tournament win, until the win screen does.
class CeremonyOnWin final : public eng::Component {
  public:
    void Awake() override {
        m_levelEnd = GameManager::OnLevelEnd.Add([](bool won) {
            GameManager* gm = GameManager::Instance();
            Level* level = gm ? gm->currentLevel.get() : nullptr;
            // A lost level, a missing level and any type other than Tournament pass without a
            // ceremony.
            if (won && level && level->levelType() == LevelType::Tournament)
                Podium::PlayCeremony(*level);
        });
    }
    void OnDestroy() override { m_levelEnd.Disconnect(); }

  private:
    eng::ScopedConnection m_levelEnd;
};

std::string CatalogueFile() {
    return (std::filesystem::path(eng::Application::contentPath()) / ContentFiles::kCatalogue)
        .lexically_normal()
        .string();
}

/// The catalogue's opponent entries must name the templates built here.
bool CheckTemplateNames(const GameAssets& assets, const OpponentTemplateNames& built,
                        std::string& error) {
    // The table holds pointers into both arguments and is used only during this call. Its keys are
    // the catalogue's member names, which go into the error path.
    const std::pair<const char*, std::pair<const NamedTemplate*, const std::string*>> entries[] = {
        {"opponentsPrefab", {&assets.opponentsPrefab, &built.opponent}},
        {"tournamentOpponentsPrefab",
         {&assets.tournamentOpponentsPrefab, &built.tournamentOpponent}},
        {"startLinePrefab", {&assets.startLinePrefab, &built.startLine}},
        {"podiumPrefab", {&assets.podiumPrefab, &built.podium}},
        {"fakeIdPrefab", {&assets.fakeIdPrefab, &built.fakeId}}};
    for (const auto& [member, names] : entries) {
        const auto& [named, expected] = names;
        if (named->name() != *expected) {
            error = CatalogueFile() + ": /templates/" + member + ": the opponents provide \"" +
                    *expected + "\", not \"" + named->name() + "\"";
            return false;
        }
    }
    return true;
}

}  // namespace

// Stops at the first failed check, with error filled in. Templates and hooks are set only after
// all checks have passed, but the flag pictures are replaced as soon as their own file has loaded.
bool InstallOpponents(const OpponentsSetup& setup, std::string& error) {
    const AuthoredContent& content = Authored();
    if (!content.loaded) {
        error = "the opponents need the content: load it before setting them up";
        return false;
    }
    const std::filesystem::path root = eng::Application::contentPath();
    // The same names serve the check and the registration below, so the catalogue is compared with
    // exactly what gets registered.
    const OpponentTemplateNames names;
    if (!CheckTemplateNames(content.assets, names, error)) return false;
    if (!NicknameGenerator::Check(root / NicknameGenerator::kFileName, error)) return false;
    if (!FlagPictures::Load(root / kFlagDesignsFile, error)) return false;
    FlagPictures::ServeItemCloths();  // the flag items' cloths are drawn from the same designs
    // Has to follow Load, since it looks each nation's pictures up in the library that Load fills.
    if (!FlagPictures::CheckNations(content.assets, root / ContentFiles::kNations, error))
        return false;
    WorldMap worldMap;
    if (!LoadWorldMap(root / WorldMap::kFile, content.assets, worldMap, error)) return false;
    SetLoadedWorldMap(std::move(worldMap));
    // This and the next condition only warn, and the set-up goes on.
    if (content.assets.listNationInfos.size() < 2)
        eng::LogWarning("The nation list has fewer than two nations: tournaments cannot draw an opponent");
    if (content.config.game.opponentsCount < 2)
        eng::LogWarning("The configuration races " +
                        std::to_string(content.config.game.opponentsCount) +
                        " opponent(s); the podium of a tournament needs at least 2");

    // Emptying the pool makes GetRandomNickname read the file again, so names from an earlier
    // set-up do not linger.
    NicknameGenerator::SetNicknames({});  // the first label loads them
    RegisterOpponentTemplates(names);
    RaceOpponents::SetHooks(&Hooks());
    if (setup.ceremonyOnWin) {
        eng::GameObject* go = eng::GameObject::Create("PodiumCeremonyOnWin");
        // Keeps the object through scene changes; if it were destroyed with a scene, its
        // subscription would end and later wins would go unnoticed.
        eng::SceneManager::DontDestroyOnLoad(go);
        go->AddComponent<CeremonyOnWin>();
    }
    return true;
}

// Only the hooks are detached. Registered templates, flag pictures, the world map and a ceremony
// object, if one was created, stay.
void UninstallOpponents() {
    RaceOpponents::SetHooks(nullptr);
}

}  // namespace game
