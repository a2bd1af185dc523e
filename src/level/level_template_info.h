#pragma once
// What the game manager must know of a level template before creating it:
// its level type (a tournament level changes how the level sets itself up on
// creation). Recorded by whoever registers the level template.

#include <string>

#include "app/enums.h"

namespace game {

/// Records the level type of the level template `name`.
void RecordLevelTemplateType(const std::string& name, LevelType type);
/// The recorded type; Classic for a name never recorded.
LevelType LevelTemplateType(const std::string& name);
/// Forgets every record (tests).
void ClearLevelTemplateTypes();

}  // namespace game
