/*
 * Looks up sound effects by scanning the list in order.
 */
#include "app/audio_librairy.h"

#include "engine/core/log.h"

namespace game {

const Sfx* AudioLibrairy::FindSfx(std::string_view name) const {
    // The result points into SfxList, so adding entries can invalidate it.
    for (const Sfx& sfx : SfxList)
        if (sfx.audioClip.name == name) return &sfx;
    eng::LogError(eng::Str("There is no SFX named ", name, " in the Audio Librairy"));
    return nullptr;
}

}  // namespace game
