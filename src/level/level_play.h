#pragma once
// Level play, top to bottom: the module's public headers and the one call
// that sets it up in a program. InstallLevelPlay registers the track object
// and level templates, the environment looks, the player's car template and
// "MainScene", and, for automation, puts the driving bot and the run report
// in the persistent scene. Call it once after the content was loaded and the
// engine exists, before the first scene loads.

#include <string>

#include "level/camera_controller.h"
#include "level/checkpoint.h"
#include "level/collectible_money.h"
#include "level/diamond.h"
#include "level/driving_bot.h"
#include "level/end_level_trigger.h"
#include "level/environment_looks.h"
#include "level/game_manager.h"
#include "level/game_state.h"
#include "level/input_manager.h"
#include "level/level.h"
#include "level/level_choice.h"
#include "level/level_event_hook.h"
#include "level/level_templates.h"
#include "level/main_scene.h"
#include "level/race_opponents.h"
#include "level/run_report.h"
#include "level/level_run.h"
#include "level/level_records.h"
#include "level/track_code.h"

namespace game {

struct LevelPlaySetup {
    bool startLevel = false;  ///< start the next level at once (no start button)
    std::string bot;          ///< "", "hold" or "smart"
    std::string reportPath;   ///< run report written at exit; empty: none
    /// Play this many levels one after another, going on after each result
    /// also headless, and quit after the last result (0: no limit).
    int levels = 0;
};

/// File of the environment looks inside the content folder.
inline constexpr const char* kEnvironmentLooksFile = "environment_looks.json";

/// Sets level play up; false with `error` naming the file and the problem
/// when the content cannot make levels (the program then stops).
/// `firstLevel` names a level template to play first instead of the
/// player's next level (automation); an unknown name is an error.
bool InstallLevelPlay(const LevelPlaySetup& setup, std::string& error,
                      const std::string& firstLevel = "");

}  // namespace game
