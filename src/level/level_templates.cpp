/*
 * Turns parsed level files into engine templates. Loading reads the folder, lays each level's
 * patterns into its ground curve, checks the names used by the catalogue and only then registers,
 * so a failed load registers nothing. Laying rewrites the definition in place and has to come
 * first, because each template keeps its own copy of the finished curve and piece list.
 * Instantiating a template builds the level's objects from that copy.
 */
#include "level/level_templates.h"

#include <algorithm>
#include <set>

#include "content/content.h"
#include "content/json_reader.h"
#include "engine/core/game_object.h"
#include "engine/core/template.h"
#include "engine/render/light.h"
#include "engine/render/virtual_camera.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/rect_transform.h"
#include "level/camera_controller.h"
#include "level/checkpoint.h"
#include "level/end_level_trigger.h"
#include "level/level.h"
#include "level/level_template_info.h"
#include "level/play_content.h"
#include "level/track_objects.h"
#include "terrain/random_track.h"

namespace game {
namespace {

constexpr int kPlateCanvasSortingOrder = 5;

eng::GameObject* Child(eng::GameObject& parent, const std::string& name,
                       eng::Vec3 local = eng::Vec3(0.f)) {
    eng::GameObject* go = eng::GameObject::Create(name, parent.transform());
    go->transform()->SetLocalPosition(local);
    return go;
}

// Level receives its parts when the component is added, so everything in LevelParts is built
// before it. Checkpoints come after, because they are entered in the list on the finished
// component.
void BuildLevel(eng::GameObject& root, const LevelFileDef& def) {
    LevelParts parts;
    parts.levelType = def.levelType;
    parts.enviroType = def.enviroType;
    parts.displayName = def.name;

    eng::GameObject* spawnerObject = Child(root, "EnviroSpawner");
    parts.enviroSpawner = spawnerObject->AddComponent<EnviroSpawner>(def.spawner);

    // The file gives the car's height above the ground, not in the world: with ground at 3 and a
    // spawner y of 1.5 the marker stands at 4.5.
    const float startX = def.vehicleSpawner.x;
    const float startY = def.GroundY(startX);
    parts.vehicleSpawner =
        Child(root, "VehicleSpawner", {startX, startY + def.vehicleSpawner.y, 0.f})->transform();

    EndLevelTrigger* finish = BuildFinishLine(root);
    finish->transform()->SetLocalPosition({def.finishX, def.GroundY(def.finishX), 0.f});
    parts.arrival = finish;

    eng::GameObject* sun = Child(root, "DirectionalLight");
    sun->transform()->SetLocalEulerAngles({48.f, 25.f, 0.f});
    auto* light = sun->AddComponent<eng::Light>();
    light->intensity = 0.75f;
    parts.directionalLight = light;

    // The rig follows the car at the configured offset; the game camera
    // rides on it, turned towards the car.
    const eng::Vec3 offset = CurrentGameSettings().cameraOffset;
    eng::GameObject* rig =
        Child(root, "CameraRig", {startX + offset.x, startY + offset.y, offset.z});
    parts.cameraController = rig->AddComponent<CameraController>();
    eng::GameObject* cameraObject = Child(*rig, "GameCamera");
    // The rig stands at the car start plus the offset, so the way back to the car is the negated
    // offset: an offset of (0, 4, -10) looks along (0, -4, 10).
    cameraObject->transform()->SetLocalRotation(eng::LookRotation(-offset));
    auto* camera = cameraObject->AddComponent<eng::VirtualCamera>();
    camera->priority = kGameCameraPriority;
    camera->fieldOfView = 60.f;
    camera->farClipPlane = 1000.f;
    parts.gameCamera = camera;

    eng::GameObject* plates = Child(root, "FakeIdContainer");
    auto* canvas = plates->AddComponent<eng::Canvas>();
    canvas->screenMatchMode = eng::ScreenMatchMode::Expand;  // scaled as the screens are
    canvas->sortingOrder = kPlateCanvasSortingOrder;
    eng::EnsureRectTransform(*plates);
    parts.fakeIdContainer = plates->transform();

    Level* level = root.AddComponent<Level>(parts);

    const eng::TemplateRef checkpoint = eng::TemplateLibrary::Find(kCheckpointTemplate);
    const eng::TemplateRef diamond = eng::TemplateLibrary::Find(kDiamondTemplate);
    const eng::Quat identity{1.f, 0.f, 0.f, 0.f};
    for (float x : def.checkpoints) {
        // Without a registered template the level is still built, just with no checkpoints;
        // diamonds are handled the same way below.
        if (!checkpoint) break;
        eng::GameObject* go =
            checkpoint->Instantiate({x, def.GroundY(x) - 0.25f, 0.f}, identity, root.transform());
        // The list follows the order of the file's checkpoints, as nothing sorts it here.
        if (Checkpoint* c = go->GetComponent<Checkpoint>()) level->checkpointList.emplace_back(c);
    }
    // Pieces hang under the spawner's object, while checkpoints and diamonds hang under the level
    // root.
    for (const auto& [piece, world] : def.pieces)
        PlacePatternPiece(piece, world, spawnerObject->transform());
    for (eng::Vec2 d : def.diamonds) {
        if (!diamond) break;
        diamond->Instantiate({d.x, def.GroundY(d.x) + d.y, 0.f}, identity, root.transform());
    }
}

/// Lays the level's patterns into its ground curve (in track order) and
/// records their pieces; an error names the file and the entry.
std::string LayPatterns(LevelFileDef& def, const std::vector<ObstacleSO>& pool) {
    // Each pattern shifts the whole track after it, so a later one must read its start height from
    // the curve the earlier ones left behind. Going left to right ensures that.
    std::sort(def.patterns.begin(), def.patterns.end(),
              [](const auto& a, const auto& b) { return a.x < b.x; });
    EnviroSpawnerDef& s = def.spawner;
    for (size_t n = 0; n < def.patterns.size(); ++n) {
        const LevelFileDef::PatternPlacement& at = def.patterns[n];
        if (at.index >= static_cast<int>(pool.size()) ||
            pool[static_cast<size_t>(at.index)].curve.length() == 0)
            return eng::Str(def.file, ": /patterns/", n,
                            "/index: expected the index of a pattern of ", ContentFiles::kObstacles,
                            " (0 to ", static_cast<int>(pool.size()) - 1, ")");
        const ObstacleSO& pattern = pool[static_cast<size_t>(at.index)];
        // Turns the world x into curve time. With x 120, xOffset 20 and xScale 10, t0 is 10.
        const float t0 = (at.x - s.xOffset) / s.xScale;
        const float v0 = s.curve.Evaluate(t0);
        // Patterns without keys were rejected above, so there is a last key to take. Pattern keys
        // are in world units and are divided by the spawner's scales: a last time of 30 with
        // xScale 10 puts t1 at 13.
        const eng::Keyframe& last = pattern.curve.keys().back();
        const float t1 = t0 + last.time / s.xScale;
        // The track after the pattern continues from its end height.
        const float shift = v0 + last.value / s.yScale - s.curve.Evaluate(t1);
        std::vector<eng::Keyframe> keys;
        for (eng::Keyframe k : s.curve.keys()) {
            // Old keys from t0 to t1, both ends included, are dropped, since the pattern's keys
            // take over that stretch.
            if (k.time < t0) keys.push_back(k);
            if (k.time > t1) {
                k.value += shift;
                keys.push_back(k);
            }
        }
        for (const eng::Keyframe& k : pattern.curve.keys()) {
            // Only time and value are carried over from the pattern's key.
            eng::Keyframe key;
            key.time = t0 + k.time / s.xScale;
            key.value = v0 + k.value / s.yScale;
            keys.push_back(key);
        }
        // The keys behind the pattern were added before the pattern's own, so the list is out of
        // time order until this sort.
        std::sort(keys.begin(), keys.end(),
                  [](const auto& a, const auto& b) { return a.time < b.time; });
        s.curve = eng::Curve(std::move(keys));
        // Heights are relative to the ground at the pattern's start. With v0 2, yScale 2 and
        // yOffset -1 that ground is at 3, so a piece with y 1 is placed at 3.5. v0 already
        // includes the shifts of earlier patterns.
        for (const PrefabData& piece : pattern.objectsDatas)
            def.pieces.emplace_back(
                piece, eng::Vec3(at.x + piece.position.x,
                                 piece.position.y + v0 * s.yScale + s.yOffset - 0.5f, 0.f));
    }
    return {};
}

/// The first level the catalogue names that no file defines, with the file naming it.
std::string MissingLevel(const std::filesystem::path& dataRoot, const GameAssets& assets,
                         const std::set<std::string>& defined) {
    auto check = [&](const NamedTemplate& t, const char* file,
                     const std::string& pointer) -> std::string {
        // An entry that names no level is allowed and passes.
        if (t.empty() || defined.count(t.name())) return {};
        return (dataRoot / file).lexically_normal().string() + ": " + pointer +
               ": expected a level defined by a file of " +
               (dataRoot / kLevelFolder).lexically_normal().string() + "/ (no file defines \"" +
               t.name() + "\")";
    };
    // A checking run notes every missing level; otherwise the first one is the answer.
    content::ErrorCollector* collector = content::ErrorCollector::Active();
    std::string problem;
    auto note = [&](std::string found) {
        if (found.empty()) return;
        // With a collector, problem stays empty, so the loops below run to their end and note
        // every missing level. Without one, the first find fills it and stops them.
        if (collector)
            collector->Add(std::move(found));
        else if (problem.empty())
            problem = std::move(found);
    };
    note(check(assets.randomLevel, ContentFiles::kLevels, "/randomLevel"));
    const std::pair<const std::vector<NamedTemplate>*, const char*> lists[] = {
        {&assets.shortLevels, "shortLevels"},
        {&assets.LongLevels, "LongLevels"},
        {&assets.captureLevels, "captureLevels"}};
    for (const auto& [list, key] : lists)
        for (size_t i = 0; i < list->size() && problem.empty(); ++i)
            note(check((*list)[i], ContentFiles::kLevels,
                       std::string("/") + key + "/" + std::to_string(i)));
    for (size_t i = 0; i < assets.listNationInfos.size() && problem.empty(); ++i)
        note(check(assets.listNationInfos[i].level, ContentFiles::kNations,
                   "/" + std::to_string(i) + "/level"));
    // Any error in the collector makes the result a failure, including one noted before this
    // check.
    if (collector && !collector->errors().empty()) return collector->errors().back();
    return problem;
}

}  // namespace

void RegisterLevelTemplate(const LevelFileDef& def) {
    RecordLevelTemplateType(def.name, def.levelType);
    // The lambda holds a copy of the definition, so the caller may move or destroy its own
    // afterwards, as the loader does.
    eng::TemplateLibrary::Register(def.name,
                                   [def](eng::GameObject& root) { BuildLevel(root, def); });
}

LevelContentResult LoadLevelTemplates(const std::filesystem::path& dataRoot,
                                      const GameAssets& assets) {
    LevelContentResult result;
    LevelFileResult files = ReadLevelFolder(dataRoot / kLevelFolder);
    if (!files.ok) {
        result.error = files.error;
        return result;
    }
    std::set<std::string> defined;
    for (LevelFileDef& def : files.levels) {
        defined.insert(def.name);
        // Works on the element itself, so the registered templates and the returned levels both
        // carry the laid curve. The first bad pattern ends the load.
        result.error = LayPatterns(def, assets.obstacles);
        if (!result.error.empty()) return result;
    }
    result.error = MissingLevel(dataRoot, assets, defined);
    if (!result.error.empty()) return result;
    // Registration copies each definition, so it must come before the list is moved into the
    // result.
    for (const LevelFileDef& def : files.levels) RegisterLevelTemplate(def);
    result.levels = std::move(files.levels);
    result.ok = true;
    return result;
}

}  // namespace game
