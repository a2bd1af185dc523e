/*
 * Keeps a process-wide map from template name to level type; looking up an unknown name adds
 * nothing to it.
 */
#include "level/level_template_info.h"

#include <unordered_map>

namespace game {
namespace {

std::unordered_map<std::string, LevelType>& Types() {
    // Built on first use, so static initialisation order does not matter.
    static std::unordered_map<std::string, LevelType> types;
    return types;
}

}  // namespace

void RecordLevelTemplateType(const std::string& name, LevelType type) {
    Types()[name] = type;
}

LevelType LevelTemplateType(const std::string& name) {
    auto it = Types().find(name);
    return it == Types().end() ? LevelType::Classic : it->second;
}

void ClearLevelTemplateTypes() {
    Types().clear();
}

}  // namespace game
