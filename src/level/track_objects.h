#pragma once
// The templates of what stands on a track: the checkpoint gate with its two
// flags, the faceted diamond with its satellites and sparkle, the finish
// arch with its trigger, the checkpoint banner of the level's screen canvas
// and the win celebration shown under the main camera. Trigger volumes sit
// on the track trigger layer. Registration only, at start-up.

#include <string>

#include "engine/core/math.h"

namespace eng {
class GameObject;
}

namespace game {

class EndLevelTrigger;

/// Template names this module registers (the catalogue refers to the first four).
inline constexpr const char* kCheckpointTemplate = "Checkpoint";
inline constexpr const char* kDiamondTemplate = "Diamond";
inline constexpr const char* kCheckpointTextTemplate = "CheckpointText";
inline constexpr const char* kWinEffectTemplate = "WinConfetti";

/// Text of the checkpoint banner.
inline constexpr const char* kCheckpointBannerText = "检查点";

/// Registers the checkpoint, diamond, banner and win effect templates under
/// their names (replacing earlier registrations of the same names).
void RegisterTrackObjectTemplates();

/// Builds the finish under `parent`: an arch over the road and a tall trigger
/// box at local x 0 (the finish line), with its celebration effects.
EndLevelTrigger* BuildFinishLine(eng::GameObject& parent, const std::string& name = "Arrival");

}  // namespace game
