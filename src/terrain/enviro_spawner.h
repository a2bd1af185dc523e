#pragma once
// The terrain generator of one level. When the level announces its
// environment (EnviroNotifications::OnEnviroTypeUpdate) it builds, in one
// synchronous pass: the ground outline collider (a chain loop on layer 9),
// three bound boxes that keep cars inside, trees behind the road and the
// five-part road mesh with the environment's materials, then raises
// OnEnviroReady. Nothing is rebuilt per frame. It owns three child objects
// (enviro, bounds, planner bound), always its first three children; anything
// the random track generator adds comes after them. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/enums.h"
#include "app/enviro.h"
#include "app/game_assets.h"
#include "app/game_config.h"
#include "app/obstacle_so.h"
#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class Material;
}  // namespace eng

namespace game {

/// The authored values of a level's spawner (construction defaults as listed).
struct EnviroSpawnerDef {
    eng::Curve curve;     ///< ground profile: t in [0, 1] along the track, value in curve units
    int nbSubDiv = 0;     ///< n: the ground is sampled at t = j / n, j = 0..n; at least 11
    float xOffset = 0.f;  ///< world x of curve point (0, 0)
    float yOffset = 0.f;  ///< world y of curve point (0, 0)
    float xScale = 0.f;   ///< track length, world units (t = 1 lies at xOffset + xScale)
    float yScale = 0.f;   ///< world units per curve value unit
    float width = 5.f;    ///< extra road depth in races with opponents, world units
    int nbTrees = 0;      ///< trees scattered behind the road
};

/// What the random track generator asks of the level it generates for.
class ARandomTrackLevel {
  public:
    virtual ~ARandomTrackLevel() = default;
    /// The generated checkpoint exists: append it to the level's checkpoint list.
    virtual void AddGeneratedCheckpoint(eng::GameObject& checkpoint) = 0;
    /// Whether a created pattern piece carries a diamond.
    virtual bool HasDiamond(const eng::GameObject& piece) const = 0;
};

class EnviroSpawner final : public eng::Component {
public:
    /// Physics layer of the ground collider.
    static constexpr int kGroundLayer = 9;
    /// The spawner's own children come first; the random track generator
    /// removes every child after them before it generates again.
    static constexpr int kOwnChildCount = 3;

    EnviroSpawner() = default;
    explicit EnviroSpawner(EnviroSpawnerDef def);
    ~EnviroSpawner() override;

    /// Replaces the authored values (the level template does this when built).
    void Configure(EnviroSpawnerDef def);

    // --- lifecycle ------------------------------------------------------------
    /// Creates the three own children and subscribes EnviroSwitch.
    void Awake() override;
    /// Unsubscribes and drops the road mesh.
    void OnDestroy() override;

    // --- operations -----------------------------------------------------------
    /// Stores the type, then SetupEnviro. Subscribed to OnEnviroTypeUpdate.
    void EnviroSwitch(EnviroType type);
    /// Removes the road mesh (filter and renderer), then CreateEnviro3D.
    void SetupEnviro();
    /// The whole build; ends by raising OnEnviroReady. A spawner whose data
    /// cannot make ground (no curve keys, n < 1, non-finite placement) logs an
    /// error naming the field, builds nothing and raises nothing.
    void CreateEnviro3D();
    /// Deactivates the bound boxes (when the race is won).
    void DisableBounds();
    /// (0.99 × xScale, yOffset + curve(1) × yScale, 0); xOffset is not added.
    eng::Vec3 GetFinalPosition() const;

    float scaleX() const { return m_xScale; }
    float scaleY() const { return m_yScale; }
    void SetCurve(eng::Curve curve) { m_curve = std::move(curve); }
    const eng::Curve& GetCurve() const { return m_curve; }

    /// Generates a random track (the walk of random_track.h): removes every
    /// child after the own three, replaces the curve, places the checkpoint
    /// (handed to `level`), the obstacle patterns and diamonds as children,
    /// and records the patterns used. With `authoringPreview` the walk uses
    /// A = 45, M = 1.5 and the preview catalogue's pool, then shows the
    /// preview mesh. A pointCount that is not positive or a missing
    /// catalogue is logged and generates nothing.
    void GenerateRandom(ARandomTrackLevel& level, bool authoringPreview);

    /// Authoring preview of the current curve (no jitter, no start zone): a
    /// mesh named after the spawner's parent + "_mesh" on the spawner's own
    /// object, drawn with the material "BaseMaterial". Never used in play.
    void ShowMeshEditor();
    /// Removes the preview mesh with its filter and renderer, if shown.
    void HideMeshEditor();
    bool meshShowed() const { return m_meshShowed; }

    /// Raised at the end of every build.
    static inline eng::Event<> OnEnviroReady;

    // --- inputs ---------------------------------------------------------------
    /// Reads the game settings and the catalogue from these instead of the
    /// application manager's (tests, tools). Both must outlive the spawner;
    /// null returns to the application manager's.
    void UseContent(const GameSettings* gameSettings, const GameAssets* assets);
    /// Reads the random generator settings from this instead of the
    /// application manager's configuration (null: the application manager's).
    void UseRandomGenerator(const RandomGeneratorSettings* settings) { m_randomSettings = settings; }
    /// Tells whether the game manager is in a tournament (the level sets it
    /// when it takes its spawner). Empty: never a tournament.
    void SetTournamentQuery(std::function<bool()> isInTournament) { m_isInTournament = std::move(isInTournament); }
    /// The catalogue the authoring preview of the random track reads.
    void SetPreviewAssets(const GameAssets* assets) { m_assets = assets; }
    const GameAssets* previewAssets() const { return m_assets; }
    /// Race mode: cohortFakeMulti non-zero or the game manager in a tournament.
    bool IsRaceMode() const;

    // --- state ----------------------------------------------------------------
    EnviroType enviroType() const { return m_enviroType; }
    int nbSubDiv() const { return m_nbSubDiv; }
    float xOffset() const { return m_xOffset; }
    float yOffset() const { return m_yOffset; }
    float width() const { return m_width; }
    int nbTrees() const { return m_nbTrees; }
    /// The object carrying the ground collider, the mesh and its renderer.
    eng::GameObject* enviroGO() const { return m_enviroGO.get(); }
    /// The object carrying the three bound boxes.
    eng::GameObject* boundsGO() const { return m_boundsGO.get(); }
    eng::GameObject* plannerBoundGO() const { return m_plannerBoundGO.get(); }
    /// The live trees, in creation order.
    const std::vector<eng::Handle<eng::GameObject>>& listTrees() const { return m_listTrees; }
    /// What the last random generation placed, in order: template name and world position.
    struct Placement {
        std::string name;
        eng::Vec3 position{0.f};
    };
    const std::vector<Placement>& placements() const { return m_placements; }
    /// Obstacle patterns placed by the random track generator, in order of use.
    std::vector<const ObstacleSO*>& usedPatterns() { return m_usedPatterns; }

private:
    void EnsureOwnChildren();
    const GameSettings& CurrentSettings() const;
    const GameAssets* CurrentAssets() const;
    /// The environment set of m_enviroType, or null (logged) when the
    /// catalogue has none for it.
    const Enviro* CurrentEnviro() const;
    bool CanBuild() const;
    void SpawnTrees(const Enviro* enviro, float widening);
    std::string Describe() const;
    static std::shared_ptr<eng::Material> ResolveMaterial(const std::string& name);

    // Authored.
    eng::Curve m_curve;
    int m_nbSubDiv = 0;
    float m_xOffset = 0.f;
    float m_yOffset = 0.f;
    float m_xScale = 0.f;
    float m_yScale = 0.f;
    float m_width = 5.f;
    int m_nbTrees = 0;

    // Run time.
    EnviroType m_enviroType = EnviroType::Green;
    std::vector<eng::Handle<eng::GameObject>> m_listTrees;
    eng::Handle<eng::GameObject> m_enviroGO;
    eng::Handle<eng::GameObject> m_boundsGO;
    eng::Handle<eng::GameObject> m_plannerBoundGO;  // kept as the third own child; not used
    const GameAssets* m_assets = nullptr;           // authoring preview only
    std::vector<const ObstacleSO*> m_usedPatterns;
    std::vector<Placement> m_placements;
    bool m_meshShowed = false;

    const GameSettings* m_gameSettings = nullptr;  // null: the application manager's
    const GameAssets* m_gameAssets = nullptr;      // null: the application manager's
    const RandomGeneratorSettings* m_randomSettings = nullptr;  // null: the application manager's
    std::function<bool()> m_isInTournament;
    eng::ScopedConnection m_enviroTypeConnection;
};

}  // namespace game
