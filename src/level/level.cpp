/*
 * Runs one level from the menu to the finish: it picks the environment, places the background
 * under the camera and, once the spawner reports it is ready, sets the cars on the ground with
 * downward rays. Each frame it reports progress towards the finish and, in races with opponents,
 * re-sorts the shared car list by x, from which the ranks are read. A respawn at a checkpoint
 * replaces the player's car with a new one, so the list, the opponents' player reference and the
 * camera target are renewed together. Winning and failing act only in the InGame state.
 */
#include "level/level.h"

#include <algorithm>

#include "app/game_datas.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/light.h"
#include "engine/render/virtual_camera.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_sequence.h"
#include "engine/widgets/alpha_group.h"
#include "engine/widgets/ui_tweens.h"
#include "level/camera_controller.h"
#include "level/checkpoint.h"
#include "level/end_level_trigger.h"
#include "level/game_manager.h"
#include "level/generated_track.h"
#include "level/internal/level_sound.h"
#include "level/play_content.h"
#include "level/race_opponents.h"
#include "terrain/enviro_spawner.h"
#include "terrain/parallax_element.h"
#include "terrain/parallax_manager.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_template.h"
#include "vehicle/tire.h"

namespace game {
namespace {

constexpr float kPlacementRayLength = 300.f;  // world units
constexpr float kAmbienceVolume = 0.8f;
constexpr float kTournamentParallaxSpeed = 0.7f;  // tournament backgrounds drift slower
constexpr eng::Vec3 kPodiumOffset{25.f, 1.5f, 2.5f};

/// SpawnLift of a car on the road, from its wheels.
float LiftOf(const CarController& car) {
    // Only the wheel positions and outer radii are filled in, read from the tires of a car that
    // already stands in the scene. SpawnVehicle works from the equipped car's data instead,
    // because its car does not exist yet. A car without both tires gets no lift.
    CarLayout layout;
    const Tire* front = car.frontTire();
    const Tire* back = car.backTire();
    if (!front || !back) return 0.f;
    layout.frontWheel.position = eng::ToVec2(front->transform()->localPosition());
    layout.frontWheel.tireOuterRadius = front->outerRadius();
    layout.backWheel.position = eng::ToVec2(back->transform()->localPosition());
    layout.backWheel.tireOuterRadius = back->outerRadius();
    return SpawnLift(layout);
}

// Without a GameManager the level counts as InMenu, so a pending car swap may run while OnLevelWon
// and OnLevelFailed do nothing.
GameState CurrentState() {
    const GameManager* gm = GameManager::Instance();
    return gm ? gm->gameState : GameState::InMenu;
}

eng::Quat GroundRotation(eng::Vec2 normal) {
    return eng::UpToNormalRotation(normal);
}

}  // namespace

Level::Level(LevelParts parts) {
    Configure(std::move(parts));
}

Level::~Level() = default;

// Null until race set-up has placed a car, and again after a respawn whose template or ground ray
// failed, so callers must check it.
CarController* Level::vehicle() const {
    return m_vehicle.get();
}
EndLevelTrigger* Level::arrival() const {
    return m_arrival.get();
}
EnviroSpawner* Level::enviroSpawner() const {
    return m_enviroSpawner.get();
}
CameraController* Level::cameraController() const {
    return m_cameraController.get();
}
eng::VirtualCamera* Level::gameCamera() const {
    return m_gameCamera.get();
}
eng::Light* Level::directionalLight() const {
    return m_directionalLight.get();
}
Checkpoint* Level::lastCheckpoint() const {
    return m_checkpoint.get();
}

void Level::Configure(LevelParts parts) {
    m_levelType = parts.levelType;
    m_enviroType = parts.enviroType;
    m_vehicleSpawner = parts.vehicleSpawner;
    m_arrival = parts.arrival;
    m_directionalLight = parts.directionalLight;
    m_fakeIdContainer = parts.fakeIdContainer;
    m_gameCamera = parts.gameCamera;
    m_cameraController = parts.cameraController;
    m_enviroSpawner = parts.enviroSpawner;
    m_displayName = std::move(parts.displayName);
}

// --- lifecycle ------------------------------------------------------------------------------

void Level::Awake() {
    if (m_displayName.empty()) m_displayName = gameObject()->name;
    // These events are static and can outlive the level, and the callbacks capture `this`; the
    // connections are kept so that OnDestroy can drop them.
    m_connections.emplace_back(EnviroSpawner::OnEnviroReady.Add([this] { OnEnviroReady(); }));
    m_connections.emplace_back(
        Checkpoint::OnCheckpointTrigger.Add([this](Checkpoint* c) { SetCheckpoint(c); }));
    m_connections.emplace_back(
        Checkpoint::OnCheckpointShowTxt.Add([this] { ShowCheckpointTxt(); }));
    // Each car drives on its own build: a car equipped in the garage while
    // the level waits replaces the waiting car (next frame, out of the
    // notification the old car listens to as well).
    m_connections.emplace_back(
        GameDatas::onEquipUnlockableContentAction.Add([this](const UnlockableContentPtr& item) {
            if (item && item->contentType == UnlockableContentType::CAR) m_carBuildChanged = true;
        }));
    // Decided once, here: opponents race when the cohort setting is not 0, and in a tournament
    // whatever that setting says.
    m_IOActive = CurrentGameSettings().cohortFakeMulti != 0 || m_levelType == LevelType::Tournament;

    if (EnviroSpawner* spawner = m_enviroSpawner.get()) {
        const PlayContent content = CurrentPlayContent();
        spawner->UseContent(content.config ? &content.config->game : nullptr, content.assets);
        spawner->UseRandomGenerator(content.config ? &content.config->randomGenerator : nullptr);
        spawner->SetTournamentQuery([] { return GameManager::isInTournament(); });
    }
    if (EndLevelTrigger* finish = m_arrival.get()) finish->SetLevel(this);
}

void Level::Start() {
    SetEnviroType();
}

void Level::OnDestroy() {
    m_connections.clear();
}

void Level::Update() {
    if (CurrentState() == GameState::EndGame) return;
    // A car equipped during a run leaves the flag set until the state is InMenu again, so the
    // player's car is not swapped mid-race. Comparing template names skips the rebuild when the
    // new choice resolves to the template already standing.
    if (m_carBuildChanged && CurrentState() == GameState::InMenu) {
        m_carBuildChanged = false;
        if (m_vehicle && PlayerCarTemplate().first != m_vehicleTemplate) SpawnVehicleAtStart();
    }
    CarController* player = m_vehicle.get();
    const float playerProgress = player ? ProgressOf(player->transform()->position().x) : 0.f;
    if (m_IOActive) {
        float opponentProgress = -1.f;
        // `cars` is in rising x order since the last RankCheck, so the first opponent met from the
        // back is the leading one. -1 tells listeners there is none.
        for (auto it = cars.rbegin(); it != cars.rend(); ++it) {
            CarController* car = it->get();
            if (car && car->IsOpponent()) {
                opponentProgress = ProgressOf(car->transform()->position().x);
                break;
            }
        }
        OnUpdateCarPos.Raise(playerProgress, opponentProgress);
        RankCheck();
    } else {
        OnUpdateCarPos.Raise(playerProgress, -1.f);
    }
}

// Share of the way from the start x to the finish x, clamped to 0..1: with a start at 10 and a
// finish at 110, x = 60 gives 0.5. A missing finish, or one exactly at the start x, gives 0, which
// also avoids a division by zero.
float Level::ProgressOf(float x) const {
    const EndLevelTrigger* finish = m_arrival.get();
    if (!finish) return 0.f;
    const float finishX = finish->transform()->position().x;
    if (finishX == m_baseXPos) return 0.f;
    return eng::Clamp01((x - m_baseXPos) / (finishX - m_baseXPos));
}

// --- environment ---------------------------------------------------------------------------------

void Level::SetEnviroType() {
    SetEnviroType(m_enviroType, true);
}

void Level::SetEnviroType(EnviroType type) {
    m_enviroType = type;
    SetEnviroType(type, false);
}

void Level::SetEnviroType(EnviroType type, bool withAmbience) {
    m_enviroType = type;
    const PlayContent content = CurrentPlayContent();
    if (withAmbience && m_levelType == LevelType::Classic) {
        const int done = content.datas ? content.datas->totalLevelDoneCount() : 0;
        // The set changes after every four finished levels: 3 done gives 0, 4 gives 1 and 9 gives
        // 2, and the modulo wraps back to the first set after the last. The max keeps a negative
        // count from becoming a negative index.
        m_enviroType = static_cast<EnviroType>((std::max(done, 0) / 4) % kEnviroTypeCount);
    }
    const Enviro* enviro = nullptr;
    if (content.assets &&
        static_cast<size_t>(m_enviroType) < content.assets->listEnviroRealist.size())
        enviro = &content.assets->listEnviroRealist[static_cast<size_t>(m_enviroType)];
    if (!enviro)
        eng::LogOnce(
            eng::LogLevel::Error,
            eng::Str("Level '", m_displayName, "': the catalogue has no environment set for ",
                     ToString(m_enviroType), "; add one per environment type"));

    PlaceBackground();
    if (withAmbience && enviro) PlayLevelAmbiance(enviro->ambianceName, kAmbienceVolume);
    OnEnviroTypeUpdate.Raise(m_enviroType);
}

void Level::PlaceBackground() {
    const GameManager* gm = GameManager::Instance();
    eng::CameraBrain* brain = gm ? gm->cameraBrain.get() : nullptr;
    if (!brain) return;
    // The background is only seen (sky, layers, clouds, flocks): a run
    // without a picture does without it, and without its movers each frame.
    if (eng::Application::skipsInvisibleWork()) return;
    eng::Transform* cameraObject = brain->transform();
    if (cameraObject->childCount() > 0) eng::Destroy(cameraObject->GetChild(0)->gameObject());
    const PlayContent content = CurrentPlayContent();
    if (!content.assets ||
        static_cast<size_t>(m_enviroType) >= content.assets->listEnviroRealist.size())
        return;
    const eng::TemplateRef background =
        content.assets->listEnviroRealist[static_cast<size_t>(m_enviroType)].backgroundGO.Get();
    if (!background) return;
    // Layers set themselves up once the player's input is accepted.
    ParallaxElement::SetStartQuery([] {
        const GameManager* manager = GameManager::Instance();
        return manager && manager->canInput;
    });
    eng::GameObject* created = background->Instantiate(cameraObject);
    // The old background is destroyed at the end of the frame: the new one
    // becomes the first child once it is gone.
    created->transform()->SetAsFirstSibling();
    if (m_levelType == LevelType::Tournament)
        if (ParallaxManager* parallax = created->GetComponent<ParallaxManager>())
            parallax->SetGlobalSpeed(kTournamentParallaxSpeed);
}

// --- race set-up
// ----------------------------------------------------------------------------------

void Level::OnEnviroReady() {
    RaceSetUp();
}

// Casts straight down and reports where the ground is and which way it faces. On a miss it logs a
// warning and leaves `point` and `normal` untouched, so callers must use them only after true.
bool Level::PlacementRay(eng::Vec2 origin, int layerMask, const char* what, eng::Vec2& point,
                         eng::Vec2& normal) const {
    const eng::RaycastHit2D hit = eng::PhysicsWorld::Of(*gameObject())
                                      .Raycast(origin, {0.f, -1.f}, kPlacementRayLength, layerMask);
    if (!hit) {
        eng::LogWarning(eng::Str("Level '", m_displayName, "': the placement ray for ", what,
                                 " from (", origin.x, ", ", origin.y, ") hit no ground within ",
                                 kPlacementRayLength,
                                 " units; it is not placed. Move it above the ground curve"));
        return false;
    }
    point = hit.point;
    normal = hit.normal;
    return true;
}

int Level::PlacementMask() {
    // The ground layers only: a ray through every layer stops at the first
    // trigger box on its way (a checkpoint's gate wraps its own respawn
    // anchor), and the car would be dropped from the top of that box.
    return static_cast<int>(CurrentGameSettings().groundLayerMask) |
           (1 << EnviroSpawner::kGroundLayer);
}

void Level::RaceSetUp() {
    const GameSettings& settings = CurrentGameSettings();
    eng::Transform* spawner = m_vehicleSpawner.get();
    if (!spawner) {
        eng::LogError("Level '" + m_displayName +
                      "' has no car start marker; the car cannot be placed");
        return;
    }
    if (m_IOActive) {
        const eng::Vec3 marker = spawner->position();
        // Shifts the probe from the marker by the zone size less 51: a size of 71 starts the ray
        // 20 units to the left.
        const eng::Vec2 probe{marker.x - (settings.iOStartZoneSize - 51.f), marker.y};
        eng::Vec2 point, normal;
        if (PlacementRay(probe, PlacementMask(), "the player's car in the start zone", point,
                         normal)) {
            CameraController* rig = m_cameraController.get();
            // Taken before the marker moves, so the camera rig can follow by the same amount and
            // keep its framing of the start.
            const eng::Vec3 rigOffset =
                rig ? rig->transform()->position() - marker : eng::Vec3(0.f);
            // The marker ends 1 unit above the ground because SpawnVehicleAtStart casts its own
            // ray down from it and has to start above the curve.
            spawner->SetPosition({point.x, point.y + 1.f, 0.f});
            if (rig) rig->transform()->SetPosition(spawner->position() + rigOffset);
            SpawnVehicleAtStart();
        }
        if (CarController* player = m_vehicle.get()) {
            const int count = settings.opponentsCount;
            for (int d = 1; d <= count; ++d) {
                const eng::Vec3 at = player->transform()->position();
                // Opponent d stands d offsets from the player: with an x offset of 4 the third is
                // 12 units away. The ray starts 50 units higher, so ground that rises by less than
                // that is still below its origin.
                const eng::Vec2 origin{at.x + settings.opponentsOffset.x * static_cast<float>(d),
                                       at.y + 50.f};
                if (!PlacementRay(origin, static_cast<int>(settings.groundLayerMask), "an opponent",
                                  point, normal))
                    continue;
                CarController* opponent = RaceOpponents::Spawn(
                    *this, d - 1, {point.x, point.y + 1.f, settings.opponentsOffset.z},
                    GroundRotation(normal));
                if (!opponent) continue;
                // Kept in two lists: `cars` also holds the player and is re-sorted for ranking,
                // while `m_automatedCars` has just the opponents, so that a new player car can be
                // handed to them.
                cars.emplace_back(opponent);
                m_automatedCars.emplace_back(opponent);
                if (PlacementRay({origin.x + 1.5f, origin.y}, 1 << EnviroSpawner::kGroundLayer,
                                 "the start line", point, normal))
                    RaceOpponents::PlaceStartLine(*this,
                                                  {point.x, point.y, settings.opponentsOffset.z},
                                                  GroundRotation(normal));
            }
        }
        const int n = static_cast<int>(cars.size());
        // The last entry leads: with the player and two opponents n is 3, so the player, added
        // first, starts at rank 3 and the last opponent at rank 1.
        for (int i = 0; i < n; ++i)
            if (CarController* car = cars[static_cast<size_t>(i)].get()) car->UpdateRank(n - i);
    } else {
        spawner->SetPosition(spawner->position() + eng::Vec3(1.f, 0.f, 0.f));
        SpawnVehicleAtStart();
        if (CarController* player = m_vehicle.get()) player->UpdateRank(2);
    }
    if (m_levelType == LevelType::Tournament && m_arrival)
        m_podium =
            RaceOpponents::PlacePodium(*this, m_arrival->transform()->position() + kPodiumOffset);
    // Read after the car is placed, so progress starts at 0. A checkpoint respawn leaves it alone,
    // so the new car's progress still counts from the original start.
    if (CarController* player = m_vehicle.get()) m_baseXPos = player->transform()->position().x;
}

// --- car placement -------------------------------------------------------------------------------

std::pair<std::string, eng::TemplateRef> Level::PlayerCarTemplate() const {
    // Prefers the template made for the equipped car and falls back to the shared base when there
    // is no player data, no model name, no such chassis in the catalogue or no registered
    // template. The name is returned too, because Update compares it with the one last spawned.
    const PlayContent content = CurrentPlayContent();
    if (!content.assets) return {};
    const NamedTemplate& base = content.assets->baseCarController;
    if (content.datas) {
        const std::string model =
            CarModelName(content.datas->GetCurrentUnlockableContent(UnlockableContentType::CAR));
        if (!model.empty() && content.assets->FindCarChassis(model)) {
            const std::string own = CarTemplateName(base.name(), model);
            if (eng::TemplateRef t = eng::TemplateLibrary::Find(own)) return {own, t};
        }
    }
    return {base.name(), base.Get()};
}

void Level::SpawnVehicleAtStart() {
    if (eng::Transform* spawner = m_vehicleSpawner.get()) SpawnVehicle(spawner->position(), true);
    if (CarController* player = m_vehicle.get()) player->UpdateRank(2);
}

void Level::SpawnVehicle(eng::Vec3 position, bool spawnWithRaycast) {
    if (CarController* old = m_vehicle.get()) {
        // Dropping the old car together with any dead handles keeps the list size, from which
        // ranks are counted, equal to the cars that still exist.
        std::erase_if(cars,
                      [old](const eng::Handle<CarController>& c) { return c.get() == old || !c; });
        eng::DestroyImmediate(old->gameObject());
    }
    m_vehicle.reset();

    const PlayContent content = CurrentPlayContent();
    const auto [carTemplateName, carTemplate] = PlayerCarTemplate();
    if (!carTemplate) {
        eng::LogOnce(eng::LogLevel::Error,
                     "Level '" + m_displayName +
                         "': the player's car template is not registered; register the car "
                         "templates before levels load");
        return;
    }
    eng::Vec3 at = position;
    eng::Quat rotation{1.f, 0.f, 0.f, 0.f};
    if (spawnWithRaycast) {
        eng::Vec2 point, normal;
        if (!PlacementRay({position.x, position.y}, PlacementMask(), "the player's car", point,
                          normal))
            return;
        const float lift = content.datas
                               ? SpawnLift(CarLayoutOf(content.datas->GetCurrentUnlockableContent(
                                     UnlockableContentType::CAR)))
                               : 0.f;
        // With ground at y = 2 and a lift of 0.5 the car starts at y = 3.5, which leaves 1 unit of
        // clearance to settle from, and it is turned to match the slope.
        at = {point.x, point.y + 1.f + lift, 0.f};
        rotation = GroundRotation(normal);
    }
    CarController* car = carTemplate->Instantiate<CarController>(at, rotation, transform());
    if (!car) return;
    m_vehicle = car;
    m_vehicleTemplate = carTemplateName;
    if (GameDatas* datas = content.datas) {
        car->Init(datas->GetCurrentUnlockableContent(UnlockableContentType::CAR),
                  datas->GetCurrentUnlockableContent(UnlockableContentType::BODY),
                  datas->GetCurrentUnlockableContent(UnlockableContentType::WHEEL),
                  datas->GetCurrentUnlockableContent(UnlockableContentType::FLAG));
    }
    cars.emplace_back(car);
    // After a respawn the opponents and the camera would still refer to the destroyed car, so both
    // are given the new one here.
    for (const auto& opponent : m_automatedCars)
        if (CarController* o = opponent.get())
            RaceOpponents::SetPlayerCar(*o, *car, m_arrival.get());
    if (CameraController* rig = m_cameraController.get()) rig->SetTarget(car->transform());
}

void Level::SpawnVehicleAtCheckpoint() {
    Checkpoint* checkpoint = m_checkpoint.get();
    if (!checkpoint) {
        eng::LogWarning("Level '" + m_displayName +
                        "': no checkpoint was reached; the car stays where it is");
        return;
    }
    const eng::Vec3 respawn = checkpoint->respawnPoint();
    if (m_IOActive) {
        onRetry.Raise();
        // OnLevelWon and OnLevelFailed lower this priority to 0; the value saved at the checkpoint
        // brings the game camera back for the retry.
        if (eng::VirtualCamera* camera = m_gameCamera.get())
            camera->priority = m_cameraPrioritySave;
        const float depth = CurrentGameSettings().opponentsOffset.z;
        // Opponents are moved and kept, unlike the player's car, which SpawnVehicle rebuilds
        // below. They share the checkpoint's x and are set apart from the player, at depth 0, by
        // their own depth. One whose ray misses stays where it was.
        for (const auto& handle : cars) {
            CarController* car = handle.get();
            if (!car || !car->IsOpponent()) continue;
            eng::Vec2 point, normal;
            if (!PlacementRay({respawn.x, respawn.y}, PlacementMask(),
                              "an opponent at the checkpoint", point, normal))
                continue;
            car->transform()->SetPositionAndRotation({point.x, point.y + 1.f + LiftOf(*car), depth},
                                                     GroundRotation(normal));
        }
        if (EndLevelTrigger* finish = m_arrival.get()) finish->Retry();
    }
    SpawnVehicle(respawn, true);
    if (!m_IOActive) {
        if (CarController* player = m_vehicle.get()) player->UpdateRank(2);
    } else {
        // The new car joined the race order at its end: every car shows its
        // place at once (the crown would otherwise stay on the old leader).
        const int n = static_cast<int>(cars.size());
        for (int i = 0; i < n; ++i)
            if (CarController* car = cars[static_cast<size_t>(i)].get()) car->UpdateRank(n - i);
    }
}

// --- ranking
// ---------------------------------------------------------------------------------------

void Level::RankCheck() {
    // Built in a list kept for its capacity: a race frame allocates nothing.
    std::vector<eng::Handle<CarController>>& ordered = m_rankOrder;
    ordered.clear();
    ordered.reserve(cars.size());
    for (const auto& handle : cars) {
        const CarController* car = handle.get();
        // A destroyed car counts as minus infinity, so it sorts to the front of the list, behind
        // every living car in the race.
        const float x = car ? car->transform()->position().x : -eng::kInfinity;
        // Insertion sort by rising x: each car goes in before the first one further along. Cars at
        // x = 5, 20 and 12 end as 5, 12, 20 and get ranks 3, 2, 1. Equal positions keep their
        // earlier order, so cars side by side do not trade ranks every frame.
        auto it = std::find_if(ordered.begin(), ordered.end(),
                               [x](const eng::Handle<CarController>& other) {
                                   const CarController* o = other.get();
                                   return (o ? o->transform()->position().x : -eng::kInfinity) > x;
                               });
        ordered.insert(it, handle);
    }
    // Cars hear about ranks only when the order changed. The swap below then leaves the old list's
    // storage in m_rankOrder for the next frame.
    if (ordered == cars) return;
    cars.swap(ordered);
    const int n = static_cast<int>(cars.size());
    for (int i = 0; i < n; ++i)
        if (CarController* car = cars[static_cast<size_t>(i)].get()) car->UpdateRank(n - i);
}

// --- coins, checkpoints -------------------------------------------------------------------------

void Level::AddLevelCurrency(int value) {
    // Listeners receive the new total, not the amount added.
    m_currencyCount += value;
    OnCurrencyUpdate.Raise(m_currencyCount);
}

void Level::SetCheckpoint(Checkpoint* checkpoint) {
    m_checkpoint = checkpoint;
    checkpointSet = true;
    // Saved now because ending the level sets the priority to 0, and a retry from this checkpoint
    // has to restore it.
    if (const eng::VirtualCamera* camera = m_gameCamera.get())
        m_cameraPrioritySave = camera->priority;
}

void Level::ShowCheckpointTxt() {
    const PlayContent content = CurrentPlayContent();
    const eng::TemplateRef banner = content.assets ? content.assets->checkPointText.Get() : nullptr;
    eng::Transform* container = m_fakeIdContainer.get();
    if (!banner || !container) return;
    eng::GameObject* text = banner->Instantiate(container);
    text->transform()->SetLocalScale(eng::Vec3(0.f));
    // The text grows to full size in 0.5 s; the fade waits 0.7 s and takes 0.5 s, so it is gone
    // about 1.2 s after it appears.
    eng::Tween::Scale(text->transform(), 1.f, 0.5f).SetEase(eng::Ease::OutBack).SetLink(text);
    eng::AlphaGroup* group = text->GetComponent<eng::AlphaGroup>();
    if (!group) group = text->AddComponent<eng::AlphaGroup>();
    // The callback holds a handle, not the raw pointer, so it finds null if the text was destroyed
    // before the fade ended.
    eng::Handle<eng::GameObject> handle = text;
    eng::UiTween::Fade(group, 0.f, 0.5f)
        .SetDelay(0.7f)
        .SetEase(eng::Ease::OutSine)
        .SetLink(text)
        .OnComplete([handle] {
            if (eng::GameObject* go = handle.get()) eng::Destroy(go);
        });
}

// --- end of the level
// ------------------------------------------------------------------------------

void Level::OnLevelWon() {
    if (CurrentState() != GameState::InGame) return;
    if (eng::VirtualCamera* camera = m_gameCamera.get()) camera->priority = 0;
    if (GameManager* gm = GameManager::Instance()) gm->LevelWon();
    if (EnviroSpawner* spawner = m_enviroSpawner.get()) spawner->DisableBounds();
    OnEndLevel.Raise();
    if (m_levelType == LevelType::Tournament) {
        if (CarController* player = m_vehicle.get())
            RaceOpponents::AttachPlayerNamePlate(*this, *player);
        if (eng::Light* sun = m_directionalLight.get()) {
            const eng::Vec3 from = sun->transform()->eulerAngles();
            // Adds 30 degrees to x and 180 to y: a sun at (50, 200, 0) gets the target (80, 380,
            // 0), so y may pass 360.
            eng::Tween::Rotate(sun->transform(), {from.x + 30.f, from.y + 180.f, from.z}, 1.f,
                               eng::RotateMode::FastBeyond360)
                .SetEase(eng::Ease::OutSine)
                .SetLink(sun);
        }
    }
    PlayLevelSfx("Level Won");
}

void Level::OnLevelFailed(float) {
    // Unlike a win, a failure leaves the spawner's bounds as they are and does not turn the sun;
    // the float argument is not used.
    if (CurrentState() != GameState::InGame) return;
    if (eng::VirtualCamera* camera = m_gameCamera.get()) camera->priority = 0;
    if (GameManager* gm = GameManager::Instance()) gm->LevelFailed();
    OnEndLevel.Raise();
    PlayLevelSfx("Level Failed");
}

void Level::RetryGame() {
    onRetry.Raise();
}

// --- generated track --------------------------------------------------------------------------

void Level::GenerateRandom(bool authoringPreview) {
    EnviroSpawner* spawner = m_enviroSpawner.get();
    if (!spawner) return;
    // The track has to come first, because the finish is then moved to the final position the
    // spawner reports.
    GenerateLevelTrack(*this, *spawner, authoringPreview);
    if (EndLevelTrigger* finish = m_arrival.get())
        finish->transform()->SetPosition(spawner->GetFinalPosition());
}

}  // namespace game
