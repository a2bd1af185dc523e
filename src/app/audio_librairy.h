#pragma once
// The authored sound library: the sound manager plays sounds by the name of
// their clip. Clip files live in the sounds folder of the content; the
// library keeps their names, files and loop flags, the audio module loads them.

#include <string>
#include <string_view>
#include <vector>

namespace game {

/// An audio clip of the content, by name.
struct AudioClipRef {
    std::string name;  ///< the name sounds are requested by, e.g. "Level Won"
    std::string file;  ///< file name inside the sounds folder
    bool loop = false; ///< made to loop seamlessly
};

struct Sfx {
    AudioClipRef audioClip;
    float volume = 0.8f;  ///< base volume, multiplied with the caller's
};

struct Music {
    AudioClipRef audioClip;
    float volume = 0.8f;
};

struct AudioLibrairy {
    std::vector<Sfx> SfxList;
    std::vector<Music> MusicList;  ///< read by nothing

    /// The first entry of SfxList whose clip name equals `name` exactly
    /// (case-sensitive). When there is none: nullptr, and the error line
    /// "There is no SFX named <name> in the Audio Librairy" is logged (the
    /// sound manager's GetSfxByName is this lookup).
    const Sfx* FindSfx(std::string_view name) const;
};

/// The sound names the game's code requests (further names come from data).
inline constexpr std::string_view kCodeSoundNames[] = {
    "Click",          "Pop up",     "Unlock Content", "Motor Start",     "Motor Idle low", "Motor Idle high 2",
    "Tire on Rocks",  "Checkpoint", "Diamond",        "Diamond Special", "Level Won",      "Level Failed"};

}  // namespace game
