#pragma once
// Which level template the game manager loads for a level index: the pure
// rules, kept apart from the loading sequence so they can be checked on their
// own. The classic list may hold empty slots; a level of such a slot, and
// every level when the list is empty, is generated from the random template.

#include <vector>

#include "app/asset_refs.h"

namespace game {

/// What to create for one load by index.
struct LevelChoice {
    int index = 0;           ///< the game manager's current level index after the choice
    NamedTemplate level;     ///< the template to instantiate
    bool generated = false;  ///< the level gets a generated track right after creation
};

/// Index of the player's next level: levelProgression while it lies inside
/// the list, else totalLevelDoneCount (the cycling rule then maps it).
int NextLevelIndex(int levelProgression, int totalLevelDoneCount, int levelCount);

/// The template for `levelIndex`:
/// - inside the list: that slot (an empty slot is generated, the index kept);
/// - past it with cohortRandomLevels ≤ 0: the list cycles, leaving out the
///   first `skipCount` onboarding levels (none when skipCount is not below
///   the list length); a cycled empty slot is generated as well;
/// - past it with cohortRandomLevels > 0: generated, index −2.
/// An empty list always gives a generated level with index −2. A negative
/// index (a restart of a level that was not loaded from the list) wraps into
/// the cycled part instead of reading before the list.
LevelChoice ChooseLevel(int levelIndex, const std::vector<NamedTemplate>& levels,
                        const NamedTemplate& randomLevel, int skipCount, int cohortRandomLevels);

/// The index of a generated level chosen because cohortRandomLevels is on.
inline constexpr int kGeneratedLevelIndex = -2;
/// The index of a level loaded by template (tournaments, developer menu).
inline constexpr int kTemplateLevelIndex = -1;

}  // namespace game
