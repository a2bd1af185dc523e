/*
 * Turns a ground curve and a few scale values into a level's terrain. An announced environment
 * type enters through EnviroSwitch, SetupEnviro strips the old road mesh, and CreateEnviro3D runs
 * the build steps in a fixed order. Ground, bound boxes and road are computed from one shared
 * shape and mode, so they agree with each other. Trees come from the environment's catalogue entry
 * and avoid the cave roofs already placed under the spawner. The authoring preview uses the same
 * outline and road functions but puts its mesh on the spawner's own object.
 */
#include "terrain/enviro_spawner.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/application_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/template.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/edge_collider2d.h"
#include "engine/physics/polygon_collider2d.h"
#include "engine/render/material.h"
#include "engine/render/material_library.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "terrain/element_layers.h"
#include "terrain/enviro_notifications.h"
#include "terrain/internal/ground_outline.h"
#include "terrain/internal/road_mesh.h"
#include "terrain/internal/terrain_bounds.h"

namespace game {

namespace {

constexpr float kFinishFraction = 0.99f;  // the finish stands at 99 % of the track
constexpr int kTreeEndMargin = 10;        // trees stand on samples [0, n − 10)
constexpr const char* kRoadMeshName = "Enviro";
constexpr const char* kPreviewMaterialName = "BaseMaterial";

/// A stretch of world x, from lo to hi.
struct XSpan {
    // An empty span is inverted, so the first Add sets both ends: Add(4) gives min(inf, 4) = 4 and
    // max(-inf, 4) = 4. An empty span overlaps nothing, because its lo is above any finite hi.
    float lo = std::numeric_limits<float>::infinity();
    float hi = -std::numeric_limits<float>::infinity();
    void Add(float x) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    // The ends are inclusive, so spans that just touch count as overlapping: for 0..5 and 5..8,
    // both 0 <= 8 and 5 <= 5 hold.
    bool Overlaps(const XSpan& o) const { return lo <= o.hi && o.lo <= hi; }
};

/// Where the cave roofs among the placed pieces (the spawner's children after
/// its own) stand: the world x span of each roof's outline.
std::vector<XSpan> RoofSpans(eng::Transform& spawner, int ownChildren) {
    std::vector<XSpan> spans;
    // Looks at direct children only and relies on the own children occupying the first indices.
    // Trees hang under the enviro child, so they are not visited.
    for (int i = ownChildren; i < spawner.childCount(); ++i) {
        eng::Transform* piece = spawner.GetChild(i);
        // A roof is recognised by its object name alone, so a placed roof that is renamed no
        // longer keeps trees away.
        if (piece->gameObject()->name != kCeilingTemplate) continue;
        const auto* polygon = piece->gameObject()->GetComponent<eng::PolygonCollider2D>();
        if (!polygon) continue;
        XSpan span;
        // The points are local to the piece. Each goes through the piece's transform, so position,
        // rotation and scale all count towards the world span.
        for (const eng::Vec2& p : polygon->points())
            span.Add(piece->TransformPoint({p.x, p.y, 0.f}).x);
        // A polygon without points leaves the span inverted, and it is dropped here.
        if (span.lo <= span.hi) spans.push_back(span);
    }
    return spans;
}

/// The world x span a tree's models cover (its position alone without any).
XSpan TreeSpan(const eng::GameObject& tree) {
    XSpan span;
    // Seeding with the position keeps the span from being empty, so a tree without renderers is
    // still tested against the roofs as a single point.
    span.Add(tree.transform()->position().x);
    for (const eng::MeshRenderer* r : tree.GetComponentsInChildren<eng::MeshRenderer>()) {
        const eng::Bounds b = r->worldBounds();
        span.Add(b.min().x);
        span.Add(b.max().x);
    }
    return span;
}

// The road arrays as one mesh: strip k is sub-mesh k.
std::shared_ptr<eng::Mesh> MakeRoadMesh(const RoadMesh& road, std::string name) {
    auto mesh = eng::Mesh::Create(std::move(name));
    mesh->SetVertices(road.Vertices());
    mesh->SetUVs(road.UVs());
    mesh->SetSubMeshCount(kRoadStripCount);
    for (int k = 0; k < kRoadStripCount; ++k) mesh->SetTriangles(road.strips[static_cast<size_t>(k)].triangles, k);
    // Normals and bounds are derived from the vertices and triangles, so both are computed after
    // all strips are set.
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace

EnviroSpawner::EnviroSpawner(EnviroSpawnerDef def) { Configure(std::move(def)); }

EnviroSpawner::~EnviroSpawner() = default;

// Only stores the values. Terrain that is already built stays as it is until the next build reads
// them.
void EnviroSpawner::Configure(EnviroSpawnerDef def) {
    m_curve = std::move(def.curve);
    m_nbSubDiv = def.nbSubDiv;
    m_xOffset = def.xOffset;
    m_yOffset = def.yOffset;
    m_xScale = def.xScale;
    m_yScale = def.yScale;
    m_width = def.width;
    m_nbTrees = def.nbTrees;
}

// Returns null for an unknown name, after logging it. Callers keep that null in their material
// list so that the other entries stay at their index.
std::shared_ptr<eng::Material> EnviroSpawner::ResolveMaterial(const std::string& name) {
    auto material = eng::MaterialLibrary::Find(name);
    if (!material)
        eng::LogOnce(eng::LogLevel::Error, "EnviroSpawner: no material named '" + name +
                                               "' (the content code registers the environments' materials at start-up)");
    return material;
}

void EnviroSpawner::Awake() {
    EnsureOwnChildren();
    // The handler captures this, so the connection must not outlive the component; OnDestroy cuts
    // it.
    m_enviroTypeConnection =
        EnviroNotifications::OnEnviroTypeUpdate.Add([this](EnviroType type) { EnviroSwitch(type); });
}

void EnviroSpawner::OnDestroy() {
    // Disconnecting comes first so that no later announcement can start a build on a spawner that
    // is being torn down.
    m_enviroTypeConnection.Disconnect();
    if (eng::GameObject* go = m_enviroGO.get()) {
        if (auto* filter = go->GetComponent<eng::MeshFilter>(); filter && filter->sharedMesh()) {
            filter->SetMesh(nullptr);
        }
    }
}

// Can be called repeatedly: a child is created only when its handle is empty, and its index is set
// again each time. Placing 0, 1 and 2 in ascending order puts the own children ahead of any
// generated pieces, which GenerateRandom and RoofSpans depend on when they start at
// kOwnChildCount.
void EnviroSpawner::EnsureOwnChildren() {
    eng::Transform* self = transform();
    auto make = [self](eng::Handle<eng::GameObject>& slot, const char* name, int index) {
        if (!slot) slot = eng::GameObject::Create(name, self);
        slot->transform()->SetSiblingIndex(index);
    };
    make(m_enviroGO, "Enviro", 0);
    make(m_boundsGO, "Bounds", 1);
    make(m_plannerBoundGO, "PlannerBound", 2);
}

void EnviroSpawner::UseContent(const GameSettings* gameSettings, const GameAssets* assets) {
    m_gameSettings = gameSettings;
    m_gameAssets = assets;
}

// Looks first at the settings given to UseContent, then at the loaded configuration, then at the
// defaults. The defaults are static because the function returns a reference that must stay valid
// after the call.
const GameSettings& EnviroSpawner::CurrentSettings() const {
    if (m_gameSettings) return *m_gameSettings;
    if (const GameConfig* config = ApplicationManager::config()) return config->game;
    static const GameSettings defaults;
    eng::LogOnce(eng::LogLevel::Warning,
                 "EnviroSpawner: no configuration is loaded; the terrain uses the default game settings");
    return defaults;
}

const GameAssets* EnviroSpawner::CurrentAssets() const {
    return m_gameAssets ? m_gameAssets : ApplicationManager::assets();
}

const Enviro* EnviroSpawner::CurrentEnviro() const {
    const GameAssets* assets = CurrentAssets();
    const int index = static_cast<int>(m_enviroType);
    if (!assets) {
        eng::LogOnce(eng::LogLevel::Error,
                     Describe() + ": no catalogue is loaded; the terrain has no trees and no materials");
        return nullptr;
    }
    // The enum value is used directly as the list index, so the order of listEnviroRealist must
    // follow EnviroType. The range is checked while the index is still signed, which catches a
    // negative value before the cast to size_t.
    if (index < 0 || index >= static_cast<int>(assets->listEnviroRealist.size())) {
        eng::LogOnce(eng::LogLevel::Error,
                     eng::Str(Describe(), ": the catalogue's listEnviroRealist has no entry for environment ",
                              ToString(m_enviroType), " (index ", index,
                              "); the terrain has no trees and no materials. It needs one Enviro per EnviroType"));
        return nullptr;
    }
    return &assets->listEnviroRealist[static_cast<size_t>(index)];
}

bool EnviroSpawner::IsRaceMode() const {
    // The tournament query runs only when cohortFakeMulti is zero and a query has been set;
    // calling an empty std::function would throw.
    return CurrentSettings().cohortFakeMulti != 0 || (m_isInTournament && m_isInTournament());
}

std::string EnviroSpawner::Describe() const {
    std::string path = gameObject() ? gameObject()->name : std::string("?");
    // Walks up the parents and puts each name in front, so a spawner "S" under "Level" is reported
    // as "EnviroSpawner on 'Level/S'".
    for (eng::Transform* t = transform() ? transform()->parent() : nullptr; t; t = t->parent())
        path = t->gameObject()->name + "/" + path;
    return "EnviroSpawner on '" + path + "'";
}

bool EnviroSpawner::CanBuild() const {
    if (m_curve.length() == 0) {
        eng::LogError(Describe() +
                      ": the ground curve m_curve has no keys; the terrain is not built (give the level's ground "
                      "curve at least one key)");
        return false;
    }
    // Samples lie at t = j / n, so a count of zero would divide by zero.
    if (m_nbSubDiv < 1) {
        eng::LogError(eng::Str(Describe(), ": m_nbSubDiv is ", m_nbSubDiv,
                               "; the terrain is not built (the ground needs at least 11 subdivisions)"));
        return false;
    }
    // One NaN or infinity here would spread through the computed points into the colliders and the
    // road mesh.
    if (!std::isfinite(m_xOffset) || !std::isfinite(m_yOffset) || !std::isfinite(m_xScale) ||
        !std::isfinite(m_yScale) || !std::isfinite(m_width)) {
        eng::LogError(Describe() +
                      ": m_xOffset, m_yOffset, m_xScale, m_yScale and m_width must be finite numbers; the terrain "
                      "is not built");
        return false;
    }
    return true;
}

void EnviroSpawner::EnviroSwitch(EnviroType type) {
    // The type has to be stored before the build, because CurrentEnviro reads it to pick the trees
    // and materials.
    m_enviroType = type;
    SetupEnviro();
}

// The components are destroyed immediately because CreateEnviro3D looks them up again in the same
// call and would otherwise pick up ones about to disappear. If CanBuild then refuses the data, the
// old road mesh is already gone.
void EnviroSpawner::SetupEnviro() {
    if (eng::GameObject* go = m_enviroGO.get()) {
        if (auto* filter = go->GetComponent<eng::MeshFilter>()) eng::DestroyImmediate(filter);
        if (auto* renderer = go->GetComponent<eng::MeshRenderer>()) eng::DestroyImmediate(renderer);
    }
    CreateEnviro3D();
}

void EnviroSpawner::CreateEnviro3D() {
    // Makes the handles read below valid even when a build is requested before Awake has run.
    EnsureOwnChildren();
    if (!CanBuild()) return;
    eng::GameObject* enviroGO = m_enviroGO.get();
    eng::GameObject* boundsGO = m_boundsGO.get();

    // 1. Race mode decides the start zone E and the road widening W.
    const GameSettings& settings = CurrentSettings();
    const TerrainMode mode = TerrainMode::Make(IsRaceMode(), settings.iOStartZoneSize, m_width);
    // The shape holds a pointer to m_curve, not a copy, so the curve must not be replaced while
    // this build is using it.
    const TerrainShape shape{&m_curve, m_nbSubDiv, m_xOffset, m_yOffset, m_xScale, m_yScale};

    // 2. The outline (draws the jitter, one number per sample).
    const GroundOutline outline = BuildGroundOutline(shape, mode, settings.randomVariationScale);

    // 3. The ground: a chain loop, solid from outside. Every build adds one.
    enviroGO->SetLayer(kGroundLayer);
    auto* ground = enviroGO->AddComponent<eng::EdgeCollider2D>();
    ground->SetLoop(true);
    ground->SetPoints(outline.points);

    // 4. Bound boxes, added anew with every build.
    for (const BoundBox& box : BuildBoundBoxes(shape, mode)) {
        auto* collider = boundsGO->AddComponent<eng::BoxCollider2D>();
        collider->SetSize(box.size);
        collider->SetOffset(box.center);
    }

    // 5. Trees.
    const Enviro* enviro = CurrentEnviro();
    SpawnTrees(enviro, mode.widening);

    // 6–7. The road mesh, its filter and renderer.
    const RoadMesh road = BuildRoadMesh(BuildRoadProfile(shape, mode, outline), mode.widening);
    auto* filter = enviroGO->GetComponent<eng::MeshFilter>();
    // After SetupEnviro both components are missing and get created. When CreateEnviro3D is called
    // directly, the existing ones are reused.
    if (!filter) filter = enviroGO->AddComponent<eng::MeshFilter>();
    filter->SetMesh(MakeRoadMesh(road, kRoadMeshName));
    auto* renderer = enviroGO->GetComponent<eng::MeshRenderer>();
    if (!renderer) renderer = enviroGO->AddComponent<eng::MeshRenderer>();
    std::vector<std::shared_ptr<eng::Material>> materials;
    if (enviro) {
        if (enviro->listMaterials.size() < static_cast<size_t>(kRoadStripCount)) {
            eng::LogOnce(eng::LogLevel::Warning,
                         eng::Str(Describe(), ": listMaterials of environment ", ToString(m_enviroType), " holds ",
                                  enviro->listMaterials.size(), " materials; the road needs ", kRoadStripCount,
                                  " (parts without one are not drawn)"));
        }
        // Material k belongs to road strip k, so an empty name becomes null instead of being
        // skipped. A list of A, empty, C gives A, null, C, and strip 2 still gets C.
        for (const MaterialName& ref : enviro->listMaterials)
            materials.push_back(ref.empty() ? nullptr : ResolveMaterial(ref.name));
    }
    renderer->SetSharedMaterials(std::move(materials));

    // 8.
    OnEnviroReady.Raise();
}

// Clears the previous trees before any early return, so a build that places none also leaves none
// behind. Handles may be empty if a tree was destroyed elsewhere, hence the check on each.
void EnviroSpawner::SpawnTrees(const Enviro* enviro, float widening) {
    for (auto it = m_listTrees.rbegin(); it != m_listTrees.rend(); ++it)
        if (eng::GameObject* tree = it->get()) eng::DestroyImmediate(tree);
    m_listTrees.clear();
    if (m_nbTrees <= 0 || !enviro) return;
    if (enviro->listTrees.empty()) {
        eng::LogOnce(eng::LogLevel::Error, eng::Str(Describe(), ": listTrees of environment ", ToString(m_enviroType),
                                                    " is empty; no trees are placed (it needs at least one)"));
        return;
    }
    if (m_nbSubDiv <= kTreeEndMargin) {
        eng::LogOnce(eng::LogLevel::Warning,
                     eng::Str(Describe(), ": m_nbSubDiv is ", m_nbSubDiv,
                              "; trees need more than 10 subdivisions and all stand at the track start"));
    }
    const TerrainShape shape{&m_curve, m_nbSubDiv, m_xOffset, m_yOffset, m_xScale, m_yScale};
    // Trees use the classic start zone even in race mode; only the widening is taken from the
    // current build.
    const TerrainMode mode{false, kClassicStartZone, widening};
    eng::Transform* parent = m_enviroGO->transform();
    const int treeKinds = static_cast<int>(enviro->listTrees.size());
    // No tree grows through a cave roof: one that would stand under a roof is
    // left out (its draws are still made, so the random sequence is the same).
    const std::vector<XSpan> roofs = RoofSpans(*transform(), kOwnChildCount);
    for (int i = 0; i < m_nbTrees; ++i) {
        // The upper bound is exclusive: with 100 subdivisions the range is 0 to 89, so the last
        // ten stay free of trees.
        const int sample = eng::Random::Range(0, m_nbSubDiv - kTreeEndMargin);
        const NamedTemplate& kind = enviro->listTrees[static_cast<size_t>(eng::Random::Range(0, treeKinds))];
        eng::TemplateRef tree = kind.Get();  // a missing name is logged once by the library
        if (!tree) continue;
        eng::GameObject* instance = tree->Instantiate(parent);
        // Placed in world space with the template's own rotation.
        const eng::Quat own = instance->transform()->localRotation();
        instance->transform()->SetPositionAndRotation(TreePosition(shape, mode, sample), own);
        // Must follow the placement above, because the span is read from world positions and
        // bounds.
        const XSpan covered = TreeSpan(*instance);
        if (std::any_of(roofs.begin(), roofs.end(),
                        [&](const XSpan& roof) { return roof.Overlaps(covered); })) {
            // A rejected tree is neither listed nor replaced, so m_listTrees can end up shorter
            // than m_nbTrees.
            eng::DestroyImmediate(instance);
            continue;
        }
        m_listTrees.emplace_back(instance);
    }
}

void EnviroSpawner::DisableBounds() {
    if (eng::GameObject* bounds = m_boundsGO.get()) bounds->SetActive(false);
}

// The height is read at the very end of the curve, not at 99 %. With xScale 200, yOffset 1, yScale
// 10 and a curve ending at 0.5 the result is (198, 6, 0).
eng::Vec3 EnviroSpawner::GetFinalPosition() const {
    return {kFinishFraction * m_xScale, m_yOffset + m_curve.Evaluate(1.f) * m_yScale, 0.f};
}

void EnviroSpawner::ShowMeshEditor() {
    if (!CanBuild()) return;
    // Removes an earlier preview first so the object does not collect a second filter and
    // renderer. As CanBuild was asked before, unusable data leaves the earlier preview in place.
    HideMeshEditor();
    const TerrainShape shape{&m_curve, m_nbSubDiv, m_xOffset, m_yOffset, m_xScale, m_yScale};
    const TerrainMode mode = TerrainMode::Make(false, kClassicStartZone, 0.f);
    const GroundOutline outline = BuildGroundOutline(shape, mode, std::nullopt);
    const RoadMesh road = BuildRoadMesh(BuildRoadProfile(shape, mode, outline), mode.widening);
    eng::Transform* parent = transform()->parent();
    const std::string name = (parent ? parent->gameObject()->name : gameObject()->name) + "_mesh";
    auto* filter = gameObject()->AddComponent<eng::MeshFilter>();
    filter->SetMesh(MakeRoadMesh(road, name));
    auto* renderer = gameObject()->AddComponent<eng::MeshRenderer>();
    // The road has one sub-mesh per strip, so the single preview material is repeated once for
    // each of them.
    std::vector<std::shared_ptr<eng::Material>> materials(kRoadStripCount, ResolveMaterial(kPreviewMaterialName));
    renderer->SetSharedMaterials(std::move(materials));
    m_meshShowed = true;
}

void EnviroSpawner::HideMeshEditor() {
    // Without this flag the code below would also remove a filter or renderer that the preview did
    // not add.
    if (!m_meshShowed) return;
    if (auto* filter = gameObject()->GetComponent<eng::MeshFilter>()) {
        filter->SetMesh(nullptr);
        eng::DestroyImmediate(filter);
    }
    if (auto* renderer = gameObject()->GetComponent<eng::MeshRenderer>()) eng::DestroyImmediate(renderer);
    m_meshShowed = false;
}

}  // namespace game
