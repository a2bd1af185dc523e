#include "level/generated_track.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "level/checkpoint.h"
#include "level/level.h"
#include "level/play_content.h"
#include "terrain/enviro_spawner.h"

namespace game {
namespace {

constexpr float kCheckpointTime = 0.5f;
constexpr float kDiamondSpacing = 0.06f;  // curve time between diamond candidates
constexpr int kDiamondChancePercent = 30;

}  // namespace

eng::Curve GenerateGentleCurve(const GentleTrackSettings& s) {
    eng::Curve curve;
    const int n = std::max(s.keyCount, s.flatStartKeys + 2);
    float g = s.startHeight;
    for (int k = 0; k <= n; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(n);
        if (k > s.flatStartKeys && k < n)
            g = std::clamp(g + eng::Random::Range(-s.maxStep, s.maxStep), s.minHeight, s.maxHeight);
        curve.AddKey(t, g);
    }
    return curve;
}

void GenerateFallbackTrack(Level& level, EnviroSpawner& spawner, bool authoringPreview) {
    eng::Transform* root = spawner.transform();
    while (root->childCount() > EnviroSpawner::kOwnChildCount)
        eng::DestroyImmediate(root->GetChild(EnviroSpawner::kOwnChildCount)->gameObject());

    const PlayContent content = CurrentPlayContent();
    GentleTrackSettings settings;
    if (content.config && content.config->randomGenerator.pointCount > 0) {
        settings.keyCount = authoringPreview ? 45 : content.config->randomGenerator.pointCount;
        const float diff =
            authoringPreview ? 1.5f : content.config->randomGenerator.maxDiffBetweenPoints;
        if (diff > 0.f) settings.maxStep = std::min(diff, 0.25f) * 0.4f;
    }
    eng::Curve curve = GenerateGentleCurve(settings);
    const float xOffset = spawner.xOffset(), yOffset = spawner.yOffset();
    const float xScale = spawner.scaleX(), yScale = spawner.scaleY();
    auto world = [&](float t, float lift) {
        return eng::Vec3(xOffset + t * xScale, yOffset + curve.Evaluate(t) * yScale + lift, 0.f);
    };

    level.checkpointList.erase(
        std::remove_if(level.checkpointList.begin(), level.checkpointList.end(),
                       [](const eng::Handle<Checkpoint>& c) { return !c; }),
        level.checkpointList.end());
    if (const eng::TemplateRef checkpoint =
            content.assets ? content.assets->checkpointPrefab.Get() : nullptr) {
        eng::GameObject* go = checkpoint->Instantiate(world(kCheckpointTime, -0.25f),
                                                      eng::Quat(1.f, 0.f, 0.f, 0.f), root);
        if (Checkpoint* c = go->GetComponent<Checkpoint>()) level.checkpointList.emplace_back(c);
    }
    if (const eng::TemplateRef diamond =
            content.assets ? content.assets->diamondPrefab.Get() : nullptr) {
        for (float t = 0.1f; t < 0.95f; t += kDiamondSpacing) {
            if (std::abs(t - kCheckpointTime) < kDiamondSpacing * 0.5f) continue;
            if (eng::Random::Range(0, 100) >= kDiamondChancePercent) continue;
            diamond->Instantiate(world(t, 1.f), eng::Quat(1.f, 0.f, 0.f, 0.f), root);
        }
    }
    spawner.SetCurve(std::move(curve));
    if (authoringPreview) spawner.ShowMeshEditor();
}

}  // namespace game
