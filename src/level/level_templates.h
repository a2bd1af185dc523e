#pragma once
// Level templates built from the authored level files: each template makes
// the level object with its terrain spawner, car start marker, finish line,
// sun, camera rig with the game's virtual camera, the screen canvas for name
// plates and banners, and the authored checkpoints and diamonds. Loading
// also checks that every level the catalogue names (level lists, random
// level, nations) has a file. Registration only, at start-up.

#include <filesystem>
#include <string>
#include <vector>

#include "app/game_assets.h"
#include "level/level_file.h"

namespace game {

/// Folder of the level files inside the content folder.
inline constexpr const char* kLevelFolder = "levels";

/// Priority of a level's game camera while the level plays.
inline constexpr int kGameCameraPriority = 10;

/// Registers one level template (and records its level type).
void RegisterLevelTemplate(const LevelFileDef& def);

struct LevelContentResult {
    bool ok = false;
    std::string error;                 ///< names the file and what is wrong
    std::vector<LevelFileDef> levels;  ///< what was registered
};

/// Reads `<dataRoot>/levels`, checks that `assets` names only levels that
/// have a file, and registers every level template.
LevelContentResult LoadLevelTemplates(const std::filesystem::path& dataRoot,
                                      const GameAssets& assets);

}  // namespace game
