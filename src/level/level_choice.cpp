/*
 * Pure index arithmetic that picks a list slot or asks for a generated track. ChooseLevel tries
 * its cases in a fixed order: empty list, index inside the list, generated levels switched on,
 * then cycling.
 */
#include "level/level_choice.h"

namespace game {

int NextLevelIndex(int levelProgression, int totalLevelDoneCount, int levelCount) {
    return levelProgression < levelCount ? levelProgression : totalLevelDoneCount;
}

LevelChoice ChooseLevel(int levelIndex, const std::vector<NamedTemplate>& levels,
                        const NamedTemplate& randomLevel, int skipCount, int cohortRandomLevels) {
    const int n = static_cast<int>(levels.size());
    auto generated = [&](int index) { return LevelChoice{index, randomLevel, true}; };
    auto slot = [&](int index) {
        const NamedTemplate& entry = levels[static_cast<size_t>(index)];
        return entry.empty() ? generated(index) : LevelChoice{index, entry, false};
    };
    if (n == 0) return generated(kGeneratedLevelIndex);
    if (levelIndex >= 0 && levelIndex < n) return slot(levelIndex);
    if (cohortRandomLevels > 0) return generated(kGeneratedLevelIndex);

    const int skip = skipCount < n ? skipCount : 0;
    const int span = n - skip;                // at least 1
    // With n = 10 and skip = 3, span is 7: index 12 gives 9 % 7 = 2, slot 5, while index -1 gives
    // -4, raised to 3, slot 6.
    int offset = (levelIndex - skip) % span;  // the sign of the dividend
    if (offset < 0) offset += span;           // only for indices before the list
    return slot(skip + offset);
}

}  // namespace game
