#pragma once
// The level editor behind `crestline --edit-level PATH`: a developer window
// (Dear ImGui) over one level file. The canvas shows the ground as the game
// evaluates its curve, filled as a live terrain preview, with its keys
// (drag one to move it), the checkpoints, diamonds, obstacle patterns, the
// car start and the finish; the palette on the left picks what a click adds
// or removes. Ctrl+Z / Ctrl+Y undo and redo, Ctrl+S saves through the level
// reader's check (its message is shown when it refuses), Space test-drives
// the level in the game from the camera's position (the edited file, on a
// copy of the content, in a program of its own), the wheel zooms and the
// right mouse button pans.

#include <cstdint>
#include <filesystem>
#include <string>

namespace game {

struct LevelEditorOptions {
    std::filesystem::path level;       ///< the level file to edit
    std::filesystem::path contentDir;  ///< the content the level belongs to
    std::string program;               ///< this program, for test drives
    int64_t frames = -1;               ///< close after this many frames (−1: when closed)
    std::string screenshotPath;        ///< PNG of the last frame
};

/// Runs the editor until its window is closed; the exit status.
int RunLevelEditor(const LevelEditorOptions& options);

}  // namespace game
