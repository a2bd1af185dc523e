#pragma once
// One playable level instance: created from a level template by the game
// manager and destroyed by the next load. It owns its terrain spawner, the
// finish trigger, the car start marker, the camera rig and the screen canvas
// for name plates and the checkpoint banner, and everything it creates (cars,
// opponents, start line, podium). It picks and announces the environment
// (which builds the terrain synchronously), places the cars, respawns them at
// checkpoints, follows the race order, reports progress and coins, and turns
// the finish and the car's reports into a win or a failure. It never books
// results (the game manager does). Frame handler and notification handlers.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/enums.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/template.h"
#include "terrain/enviro_notifications.h"

namespace eng {
class Light;
class Transform;
class VirtualCamera;
}  // namespace eng

namespace game {

class CameraController;
class CarController;
class Checkpoint;
class EndLevelTrigger;
class EnviroSpawner;

/// The parts a level template wires into its level (all owned by the level object tree).
struct LevelParts {
    LevelType levelType = LevelType::Classic;
    EnviroType enviroType = EnviroType::Green;     ///< used by tournament levels only
    eng::Transform* vehicleSpawner = nullptr;      ///< where the player's car is dropped
    EndLevelTrigger* arrival = nullptr;            ///< the finish trigger
    eng::Light* directionalLight = nullptr;        ///< the level's sun
    eng::Transform* fakeIdContainer = nullptr;     ///< screen canvas for plates and the banner
    eng::VirtualCamera* gameCamera = nullptr;      ///< follows the car
    CameraController* cameraController = nullptr;  ///< the camera rig
    EnviroSpawner* enviroSpawner = nullptr;        ///< the terrain
    std::string displayName;                       ///< names the level in log lines
};

class Level final : public eng::Component {
  public:
    Level() = default;
    explicit Level(LevelParts parts);
    ~Level() override;

    /// Wires the template's parts (before the level first becomes active).
    void Configure(LevelParts parts);

    // --- notifications -------------------------------------------------------------------
    /// The environment type announcement (shared with the terrain module).
    static inline eng::Event<EnviroType>& OnEnviroTypeUpdate =
        EnviroNotifications::OnEnviroTypeUpdate;
    /// Each frame outside EndGame: player progress, leading opponent's (−1 outside races).
    static inline eng::Event<float, float> OnUpdateCarPos;
    /// Each time coins are added: the new currencyCount.
    static inline eng::Event<int> OnCurrencyUpdate;
    /// The level was won or failed.
    static inline eng::Event<> OnEndLevel;
    /// A restart, or a checkpoint respawn in race mode.
    static inline eng::Event<> onRetry;

    // --- properties ------------------------------------------------------------------------
    LevelType levelType() const { return m_levelType; }
    EnviroType GetEnviroType() const { return m_enviroType; }
    CarController* vehicle() const;
    EndLevelTrigger* arrival() const;
    EnviroSpawner* enviroSpawner() const;
    CameraController* cameraController() const;
    eng::VirtualCamera* gameCamera() const;
    eng::Transform* vehicleSpawner() const { return m_vehicleSpawner.get(); }
    eng::Transform* fakeIdContainer() const { return m_fakeIdContainer.get(); }
    eng::Light* directionalLight() const;
    eng::GameObject* podium() const { return m_podium.get(); }
    int currencyCount() const { return m_currencyCount; }
    /// Race mode: cohortFakeMulti non-zero or a tournament level.
    bool isRaceMode() const { return m_IOActive; }
    float baseXPos() const { return m_baseXPos; }
    const std::string& displayName() const { return m_displayName; }
    Checkpoint* lastCheckpoint() const;
    int cameraPrioritySave() const { return m_cameraPrioritySave; }

    std::vector<eng::Handle<CarController>> cars;         ///< race order, rearmost first
    std::vector<eng::Handle<Checkpoint>> checkpointList;  ///< shown on the progress bar
    bool checkpointSet = false;                           ///< a checkpoint was reached

    // --- operations ---------------------------------------------------------------------------
    /// The start-up environment choice, background, ambience and announcement.
    void SetEnviroType();
    /// The same with a given type, without the ambience (developer menu).
    void SetEnviroType(EnviroType type);
    /// Builds a generated track and moves the finish to its end.
    void GenerateRandom(bool authoringPreview);
    void SpawnVehicleAtStart();
    void SpawnVehicleAtCheckpoint();
    void SpawnVehicle(eng::Vec3 position, bool spawnWithRaycast);
    void AddLevelCurrency(int value);
    void OnLevelWon();
    void OnLevelFailed(float unused = 0.f);
    void RetryGame();
    void ShowCheckpointTxt();
    void SetCheckpoint(Checkpoint* checkpoint);
    void RankCheck();

    /// Progress of a car at world x: clamp((x − start) / (finish − start), 0, 1).
    float ProgressOf(float x) const;

    // --- lifecycle ------------------------------------------------------------------------------
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void SetEnviroType(EnviroType type, bool withAmbience);
    void OnEnviroReady();
    void RaceSetUp();
    void PlaceBackground();
    /// Layers that the car placement rays meet: the configured ground layers and the terrain's.
    static int PlacementMask();
    /// Straight down from `origin`, 300 units, against `layerMask`; logs a
    /// warning naming the level and `what` when nothing is hit.
    bool PlacementRay(eng::Vec2 origin, int layerMask, const char* what, eng::Vec2& point,
                      eng::Vec2& normal) const;

    /// The template the player's car is built from (its car's own build when
    /// registered, else the catalogue's player car) and its name.
    std::pair<std::string, eng::TemplateRef> PlayerCarTemplate() const;

    LevelType m_levelType = LevelType::Classic;
    EnviroType m_enviroType = EnviroType::Green;
    eng::Handle<eng::Transform> m_vehicleSpawner;
    eng::Handle<CarController> m_vehicle;
    eng::Handle<EndLevelTrigger> m_arrival;
    eng::Handle<eng::GameObject> m_podium;
    eng::Handle<eng::Light> m_directionalLight;
    eng::Handle<eng::Transform> m_fakeIdContainer;
    eng::Handle<eng::VirtualCamera> m_gameCamera;
    eng::Handle<CameraController> m_cameraController;
    eng::Handle<EnviroSpawner> m_enviroSpawner;
    std::vector<eng::Handle<CarController>> m_automatedCars;
    std::vector<eng::Handle<CarController>> m_rankOrder;  // RankCheck's scratch list
    eng::Handle<Checkpoint> m_checkpoint;
    std::string m_displayName;
    int m_currencyCount = 0;
    float m_baseXPos = 0.f;
    int m_cameraPrioritySave = 1;
    bool m_IOActive = false;
    std::string m_vehicleTemplate;   ///< the template the player's car was built from
    bool m_carBuildChanged = false;  ///< another car with another build was equipped
    std::vector<eng::ScopedConnection> m_connections;
};

}  // namespace game
