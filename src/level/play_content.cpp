/*
 * Resolves the content level play reads afresh on each call; an override wins as a whole, so a
 * null member in it is not filled in from the application manager.
 */
#include "level/play_content.h"

#include <optional>

#include "app/application_manager.h"

namespace game {
namespace {

std::optional<PlayContent>& Override() {
    static std::optional<PlayContent> content;
    return content;
}

}  // namespace

PlayContent CurrentPlayContent() {
    if (Override()) return *Override();
    return PlayContent{ApplicationManager::config(), ApplicationManager::assets(),
                       ApplicationManager::datas()};
}

void SetPlayContentOverride(const PlayContent& content) {
    Override() = content;
}
void ClearPlayContentOverride() {
    Override().reset();
}

const GameSettings& CurrentGameSettings() {
    // Static, so that the returned reference stays valid after the call.
    static const GameSettings kDefaults;
    const PlayContent content = CurrentPlayContent();
    return content.config ? content.config->game : kDefaults;
}

}  // namespace game
