#pragma once
// The game's one sound player. Everything that makes a sound asks it by the
// effect's name (the name of its clip in the sound library): one-shots on its
// effects source, ambience loops, and loops or one-shots on sources that the
// callers own (the car's motor loops, a rock's impact source). It loads the
// library's clips from the content's sounds folder once per process and
// never talks to the audio device: the audio module mirrors the sources.
// A name missing from the library logs one error line per request and plays
// nothing. Frame callbacks only (main thread); works headless.

#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include "app/audio_librairy.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"
#include "engine/core/singleton.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace eng {
class AudioSource;
class AudioMixerGroup;
}  // namespace eng

namespace game {

class SoundManager final : public eng::Singleton<SoundManager> {
public:
    /// Mixer group of the effects and ambience sources ("Sfx") and of the music source.
    static constexpr std::string_view kSfxGroupName = "Sfx";
    static constexpr std::string_view kMusicGroupName = "Music";

    /// Plays the content's sound library (Authored().audioLibrary) with the
    /// clips of <content path>/sounds.
    SoundManager();
    /// Plays `library` (which must outlive the manager) with clips from `soundsFolder`.
    SoundManager(const AudioLibrairy& library, std::filesystem::path soundsFolder);

    /// Uses these authored sources instead of making its own. Call before the
    /// manager awakes; a null pointer keeps that source made by the manager.
    void SetSources(eng::AudioSource* sfxSource, eng::AudioSource* ambianceSource, eng::AudioSource* musicSource);

    // --- lifecycle ---------------------------------------------------------------------
    /// Makes the sources that were not given (children "SfxSource",
    /// "AmbianceSource", "MusicSource", not playing on awake), routes the
    /// effects and ambience sources to the "Sfx" group and the music source
    /// to "Music" when they have no group, and loads every clip of the library.
    void Awake() override;

    // --- lookup ------------------------------------------------------------------------
    /// The first effect of SfxList whose clip name equals `sfxName` exactly
    /// (case-sensitive); nullptr and the error line
    /// "There is no SFX named <sfxName> in the Audio Librairy" otherwise.
    const Sfx* GetSfxByName(std::string_view sfxName) const;
    /// The loaded clip of an effect (a silent clip when its file is unreadable; logged once).
    eng::AudioClipPtr GetClip(const Sfx& sfx) const;

    // --- playing -----------------------------------------------------------------------
    /// One-shot on the effects source at the effect's own volume.
    void PlaySfx(std::string_view sfxName);
    /// One-shot on the effects source at the effect's volume × `volume`.
    void PlaySfx(std::string_view sfxName, float volume);
    /// Routes `source` to the effects source's mixer group, sets its volume to
    /// the effect's volume × `volume`, its clip, looping on, and plays it from
    /// the start. An unknown name leaves the source as it was. Returns `source`.
    eng::AudioSource* PlaySfxLoopOnSource(eng::AudioSource* source, std::string_view sfxName, float volume);
    /// Routes `source` to the effects group. Not `once`: layers a one-shot at
    /// the effect's volume × `volume`. `once`: only when the source is silent,
    /// sets clip and volume (effect's × `volume`) and plays; a request on a
    /// playing source is dropped. Returns `source`.
    eng::AudioSource* PlaySfxOnSource(eng::AudioSource* source, std::string_view sfxName, float volume, bool once);
    /// On the ambience source: volume (effect's × `volume`), clip, looping on, play.
    void PlayAmbiance(std::string_view sfxName, float volume);

    /// Tweens `source`'s volume to `volume` over `duration` seconds of scaled
    /// game time with `ease` (the car's motor fades). A running fade of the
    /// same source is replaced; the fade dies with the source.
    static eng::Tween FadeVolume(eng::AudioSource* source, float volume, float duration,
                                 eng::Ease ease = eng::Ease::OutQuad);

    // --- state -------------------------------------------------------------------------
    eng::AudioSource* sfxSource() const { return m_sfxSource.get(); }
    eng::AudioSource* ambianceSource() const { return m_ambianceSource.get(); }
    eng::AudioSource* musicSource() const { return m_musicSource.get(); }
    const AudioLibrairy& audioLibrairy() const { return *m_audioLibrairy; }
    const std::filesystem::path& soundsFolder() const { return m_soundsFolder; }

private:
    eng::AudioSource* EnsureSource(eng::Handle<eng::AudioSource>& slot, const char* objectName,
                                   std::string_view groupName);
    /// The effects source's group, or the main mixer's "Sfx" group when that source is gone.
    eng::AudioMixerGroup* SfxGroup() const;
    /// Looks the effect and its clip up; false (logged) when the name is unknown.
    bool Resolve(std::string_view sfxName, const Sfx*& sfx, eng::AudioClipPtr& clip) const;

    const AudioLibrairy* m_audioLibrairy = nullptr;
    std::filesystem::path m_soundsFolder;
    // Clips by library entry (and the clip it named), so that playing a
    // sound builds no path.
    struct KnownClip {
        const Sfx* entry;
        AudioClipRef ref;
        eng::AudioClipPtr clip;
    };
    mutable std::vector<KnownClip> m_clips;
    eng::Handle<eng::AudioSource> m_sfxSource;
    eng::Handle<eng::AudioSource> m_ambianceSource;
    eng::Handle<eng::AudioSource> m_musicSource;
};

}  // namespace game
