#pragma once
// Sounds of the level play, through the scene's sound manager. Without one
// (a scene with no sound manager) nothing plays.

#include <string_view>

namespace game {

void PlayLevelSfx(std::string_view sfxName);
void PlayLevelSfx(std::string_view sfxName, float volume);
void PlayLevelAmbiance(std::string_view sfxName, float volume);

}  // namespace game
