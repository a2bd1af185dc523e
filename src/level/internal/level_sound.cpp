/*
 * Forwards each sound request to the current SoundManager, looked up anew on every call, so a
 * request made while none exists is dropped and not played later.
 */
#include "level/internal/level_sound.h"

#include "engine/audio/audio_source.h"
#include "vehicle/sound_manager.h"

namespace game {

void PlayLevelSfx(std::string_view sfxName) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySfx(sfxName);
}

void PlayLevelSfx(std::string_view sfxName, float volume) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySfx(sfxName, volume);
}

void PlayLevelAmbiance(std::string_view sfxName, float volume) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayAmbiance(sfxName, volume);
}

}  // namespace game
