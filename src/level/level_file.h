#pragma once
// The authored level files (data/levels/*.json): one level template each,
// with its ground curve and the spawner's placement values, the car start,
// the finish, and the checkpoints and diamonds along the track. Reading
// checks what the level relies on and refuses a file that cannot make a
// playable level with one message naming the file, the JSON pointer and what
// was expected. Plain data; runs once at start-up.

#include <filesystem>
#include <string>
#include <vector>

#include "app/enums.h"
#include "engine/core/math.h"
#include "terrain/enviro_spawner.h"

namespace game {

struct LevelFileDef {
    std::string name;  ///< template name (what the level lists refer to)
    std::string file;  ///< where it was read, for messages
    LevelType levelType = LevelType::Classic;
    EnviroType enviroType = EnviroType::Green;  ///< authored look (tournament levels use it)
    EnviroSpawnerDef spawner;                   ///< ground curve and placement
    /// Car start marker: world x, and height above the ground there (world units).
    eng::Vec2 vehicleSpawner{4.f, 3.f};
    float finishX = 0.f;              ///< world x of the finish line
    std::vector<float> checkpoints;   ///< world x of each checkpoint, in track order
    std::vector<eng::Vec2> diamonds;  ///< world x and height above the ground
    /// Obstacle patterns of the catalogue's pool laid into the track: the
    /// pattern's ground replaces the curve from world x on (the track after
    /// it continues from the pattern's end height) and its pieces stand on it.
    struct PatternPlacement {
        int index = 0;  ///< into the pool (obstacles.json)
        float x = 0.f;  ///< world x of the pattern's start
    };
    std::vector<PatternPlacement> patterns;
    /// The pieces of the placed patterns with their world positions (filled
    /// when the patterns are laid into the curve).
    std::vector<std::pair<PrefabData, eng::Vec3>> pieces;

    /// Ground height (without the jitter) at world x.
    float GroundY(float x) const;
};

struct LevelFileResult {
    bool ok = false;
    std::string error;  ///< "<file>: <pointer>: expected <what>"
    std::vector<LevelFileDef> levels;
};

/// Reads one level file's text (`label` names it in messages).
LevelFileResult ParseLevelFile(std::string_view text, const std::string& label);
/// Reads every "*.json" of `folder`, in file-name order; two files defining
/// the same template name are refused.
LevelFileResult ReadLevelFolder(const std::filesystem::path& folder);

}  // namespace game
