// EnviroSpawner::GenerateRandom: the random track walk with real objects.

#include "app/application_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/physics/polygon_collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "terrain/bridge.h"
#include "terrain/enviro_spawner.h"
#include "terrain/random_track.h"

namespace game {
namespace {

// The preview takes this and the next value instead of the generator settings, so it can run with
// no configuration loaded.
constexpr float kPreviewPointCount = 45.f;
constexpr float kPreviewMaxDiff = 1.5f;
const eng::Quat kNoRotation{1.f, 0.f, 0.f, 0.f};

/// Creates what the walk places, as children of the spawner.
class SpawnerSink final : public RandomTrackSink {
  public:
    // Looks up both templates once for the whole walk. The parent, level and placement list are
    // held by reference, so the sink must not outlive the GenerateRandom call that creates it.
    SpawnerSink(eng::Transform& parent, ARandomTrackLevel& level, const GameAssets& assets,
                std::vector<EnviroSpawner::Placement>& placements)
        : m_parent(parent),
          m_level(level),
          m_checkpoint(assets.checkpointPrefab.Get()),
          m_diamond(assets.diamondPrefab.Get()),
          m_placements(placements) {}

    void PlaceCheckpoint(eng::Vec3 world) override {
        if (!m_checkpoint) return;  // the library logged the missing name
        m_placements.push_back({m_checkpoint->name(), world});
        eng::GameObject* go = m_checkpoint->Instantiate(world, kNoRotation, &m_parent);
        // The level is told only after the object exists. With a missing template it is not called
        // and no placement is recorded.
        m_level.AddGeneratedCheckpoint(*go);
    }

    bool PlacePiece(const PrefabData& piece, eng::Vec3 world) override {
        eng::GameObject* go = PlacePatternPiece(piece, world, &m_parent);
        // A piece that could not be created is not recorded and reports no diamond.
        if (!go) return false;
        m_placements.push_back({piece.prefab.name(), world});
        return m_level.HasDiamond(*go);
    }

    void PlaceDiamond(eng::Vec3 world) override {
        if (!m_diamond) return;
        m_placements.push_back({m_diamond->name(), world});
        m_diamond->Instantiate(world, kNoRotation, &m_parent);
    }

  private:
    eng::Transform& m_parent;
    ARandomTrackLevel& m_level;
    eng::TemplateRef m_checkpoint;
    eng::TemplateRef m_diamond;
    std::vector<EnviroSpawner::Placement>& m_placements;
};

}  // namespace

// Creates one piece and then overrides the template's values with those stored in the pattern.
// Returns null when the template is missing, so callers must check the result.
eng::GameObject* PlacePatternPiece(const PrefabData& piece, eng::Vec3 world,
                                   eng::Transform* parent) {
    const eng::TemplateRef prefab = piece.prefab.Get();
    if (!prefab) return nullptr;
    eng::GameObject* go = prefab->Instantiate(world, piece.rotation, parent);
    go->transform()->SetLocalScale(piece.scale);
    // Despite its name, isRigidbodyType is not used as a yes/no flag: it is cast straight to the
    // body type, so its numbers must match that enum.
    if (auto* body = go->GetComponent<eng::Rigidbody2D>())
        body->SetBodyType(static_cast<eng::RigidbodyType2D>(piece.isRigidbodyType));
    // An empty point list means the piece keeps the outline of its template.
    if (auto* polygon = go->GetComponent<eng::PolygonCollider2D>();
        polygon && !piece.colliderPoints.empty())
        polygon->SetPoints(piece.colliderPoints);
    if (auto* bridge = go->GetComponent<Bridge>()) bridge->SetLength(piece.bridgeLength);
    return go;
}

// Outside the preview this replaces the curve and the pieces but does not rebuild the ground; the
// next build picks them up. Every check comes before the old pieces are removed, so a rejected
// call leaves the earlier track intact.
void EnviroSpawner::GenerateRandom(ARandomTrackLevel& level, bool authoringPreview) {
    EnsureOwnChildren();
    const GameAssets* assets = authoringPreview ? m_assets : CurrentAssets();
    const RandomGeneratorSettings* settings = m_randomSettings;
    if (!settings)
        if (const GameConfig* config = ApplicationManager::config())
            settings = &config->randomGenerator;
    // In the preview, settings may stay null. The reads below are therefore taken only when
    // authoringPreview is false.
    if (!assets || (!authoringPreview && !settings)) {
        eng::LogError(
            Describe() +
            ": no catalogue or configuration is loaded; the random track is not generated");
        return;
    }
    RandomTrackInputs inputs;
    inputs.pointCount =
        authoringPreview ? kPreviewPointCount : static_cast<float>(settings->pointCount);
    inputs.maxDiffBetweenPoints =
        authoringPreview ? kPreviewMaxDiff : settings->maxDiffBetweenPoints;
    // Written as a negated comparison so that NaN is rejected along with zero and negative counts.
    if (!(inputs.pointCount > 0.f)) {
        eng::LogError(eng::Str(Describe(), ": randomGenerator.pointCount is ", inputs.pointCount,
                               "; the random track is not generated (it must be positive)"));
        return;
    }
    inputs.xOffset = m_xOffset;
    inputs.yOffset = m_yOffset;
    inputs.xScale = m_xScale;
    inputs.yScale = m_yScale;
    inputs.pool = &assets->obstacles;

    // 1. What an earlier generation created comes after the own children.
    eng::Transform* self = transform();
    // Removes the child at index 3 each time, since the later ones move down: with 7 children it
    // runs four times and leaves 3. The loop ends only because DestroyImmediate lowers childCount
    // at once.
    while (self->childCount() > kOwnChildCount)
        eng::DestroyImmediate(self->GetChild(kOwnChildCount)->gameObject());

    // The sink appends to this list during the walk, so it has to be emptied beforehand.
    m_placements.clear();
    SpawnerSink sink(*self, level, *assets, m_placements);
    RandomTrackResult result = WalkRandomTrack(inputs, sink);
    m_curve = std::move(result.curve);
    m_usedPatterns = std::move(result.usedPatterns);
    // Diamonds are left out of the log line, and x is cut to a whole number, so a piece at 12.9
    // shows as @12.
    std::string placed;
    for (const Placement& p : m_placements)
        if (p.name != assets->diamondPrefab.name())
            placed += eng::Str(" ", p.name, "@", static_cast<int>(p.position.x));
    eng::LogInfo(eng::Str(Describe(), ": random track of ", m_curve.length(), " keys and ",
                          m_usedPatterns.size(), " patterns:", placed));
    // Runs last because the preview mesh is made from the m_curve that was just replaced.
    if (authoringPreview) ShowMeshEditor();
}

}  // namespace game
