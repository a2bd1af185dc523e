/*
 * Sounds are requested by name: Resolve finds the library entry and its clip, and the play methods
 * apply both to an audio source. Clips sit in two caches, a list per manager keyed by library
 * entry and a map for the whole process keyed by file and name. Awake creates the missing sources
 * and fills the caches, so that later requests need no file access. The volume set or passed on is
 * the entry's own volume times the caller's.
 */
#include "vehicle/sound_manager.h"

#include <map>
#include <string>
#include <utility>

#include "app/authored_content.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace game {

namespace {

/// Clips loaded so far in this process, by file and library name: every
/// scene's sound manager shares them, so a scene load reads no file twice.
eng::AudioClipPtr LoadClipOnce(const std::filesystem::path& file, const std::string& name) {
    // The name is part of the key because the clip is loaded with it: one file under two names
    // makes two clips. The map holds its clips until the process ends.
    static std::map<std::pair<std::string, std::string>, eng::AudioClipPtr> cache;
    auto key = std::make_pair(file.string(), name);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    eng::AudioClipPtr clip = eng::AudioClip::Load(key.first, name);
    // The key may be moved only now, since Load above still reads the path from it.
    cache.emplace(std::move(key), clip);
    return clip;
}

}  // namespace

SoundManager::SoundManager()
    : SoundManager(Authored().audioLibrary, std::filesystem::path(eng::Application::contentPath()) / "sounds") {}

// Keeps the library's address, not a copy; the addresses of its entries also serve as cache keys
// in GetClip.
SoundManager::SoundManager(const AudioLibrairy& library, std::filesystem::path soundsFolder)
    : m_audioLibrairy(&library), m_soundsFolder(std::move(soundsFolder)) {}

void SoundManager::SetSources(eng::AudioSource* sfxSource, eng::AudioSource* ambianceSource,
                              eng::AudioSource* musicSource) {
    if (sfxSource) m_sfxSource = sfxSource;
    if (ambianceSource) m_ambianceSource = ambianceSource;
    if (musicSource) m_musicSource = musicSource;
}

void SoundManager::Awake() {
    // A duplicate must not create child sources or load clips.
    if (isDuplicateSingleton()) return;  // its object is on its way out
    EnsureSource(m_sfxSource, "SfxSource", kSfxGroupName);
    EnsureSource(m_ambianceSource, "AmbianceSource", kSfxGroupName);
    EnsureSource(m_musicSource, "MusicSource", kMusicGroupName);
    // The returned clips are ignored; the call is made to fill the caches before the first sound
    // is asked for.
    for (const Sfx& sfx : m_audioLibrairy->SfxList) GetClip(sfx);
}

eng::AudioSource* SoundManager::EnsureSource(eng::Handle<eng::AudioSource>& slot, const char* objectName,
                                             std::string_view groupName) {
    eng::AudioSource* source = slot.get();
    if (!source) {
        eng::GameObject* child = eng::GameObject::Create(objectName, transform());
        source = child->AddComponent<eng::AudioSource>();
        source->SetPlayOnAwake(false);
        // Storing the new source in the slot makes the play methods find it, and a second call
        // reuses it.
        slot = source;
    }
    // A group that was already assigned is kept.
    if (!source->outputAudioMixerGroup())
        source->SetOutputAudioMixerGroup(eng::AudioMixer::Main().FindGroup(groupName));
    return source;
}

eng::AudioMixerGroup* SoundManager::SfxGroup() const {
    // Asked anew on each play, so a changed group on the effects source carries over to callers'
    // sources with their next sound.
    if (eng::AudioSource* sfx = m_sfxSource.get()) return sfx->outputAudioMixerGroup();
    return eng::AudioMixer::Main().FindGroup(kSfxGroupName);
}

const Sfx* SoundManager::GetSfxByName(std::string_view sfxName) const { return m_audioLibrairy->FindSfx(sfxName); }

eng::AudioClipPtr SoundManager::GetClip(const Sfx& sfx) const {
    // The address alone is not enough: if an entry's file or clip name was changed, the comparison
    // fails and the new clip is fetched.
    for (const KnownClip& known : m_clips)
        if (known.entry == &sfx && known.ref.file == sfx.audioClip.file && known.ref.name == sfx.audioClip.name)
            return known.clip;
    eng::AudioClipPtr clip = LoadClipOnce(m_soundsFolder / sfx.audioClip.file, sfx.audioClip.name);
    // Drops the outdated record first, so there is at most one per entry.
    std::erase_if(m_clips, [&](const KnownClip& known) { return known.entry == &sfx; });
    m_clips.push_back({&sfx, sfx.audioClip, clip});
    return clip;
}

bool SoundManager::Resolve(std::string_view sfxName, const Sfx*& sfx, eng::AudioClipPtr& clip) const {
    sfx = GetSfxByName(sfxName);
    // On an unknown name sfx is null and clip stays untouched; callers must leave before using
    // either.
    if (!sfx) return false;
    clip = GetClip(*sfx);
    return true;
}

void SoundManager::PlaySfx(std::string_view sfxName) { PlaySfx(sfxName, 1.f); }

void SoundManager::PlaySfx(std::string_view sfxName, float volume) {
    const Sfx* sfx = nullptr;
    eng::AudioClipPtr clip;
    if (!Resolve(sfxName, sfx, clip)) return;
    eng::AudioSource* source = m_sfxSource.get();
    if (!source) {
        eng::LogOnce(eng::LogLevel::Error, "SoundManager: the effects source was destroyed; one-shots are not played");
        return;
    }
    // An entry volume of 0.5 and a requested 0.8 play at 0.4.
    source->PlayOneShot(std::move(clip), sfx->volume * volume);
}

eng::AudioSource* SoundManager::PlaySfxLoopOnSource(eng::AudioSource* source, std::string_view sfxName,
                                                    float volume) {
    ENG_ASSERT(source != nullptr, "PlaySfxLoopOnSource needs the audio source that should loop the sound");
    const Sfx* sfx = nullptr;
    eng::AudioClipPtr clip;
    // The null test stands beside the assert so that a null source also ends here where asserts do
    // not stop the program.
    if (!source || !Resolve(sfxName, sfx, clip)) return source;
    source->SetOutputAudioMixerGroup(SfxGroup());
    source->SetVolume(sfx->volume * volume);
    source->SetClip(std::move(clip));
    source->SetLoop(true);
    source->Play();
    return source;
}

eng::AudioSource* SoundManager::PlaySfxOnSource(eng::AudioSource* source, std::string_view sfxName, float volume,
                                                bool once) {
    ENG_ASSERT(source != nullptr, "PlaySfxOnSource needs the audio source that should play the sound");
    const Sfx* sfx = nullptr;
    eng::AudioClipPtr clip;
    if (!source || !Resolve(sfxName, sfx, clip)) return source;
    source->SetOutputAudioMixerGroup(SfxGroup());
    // A one-shot carries its volume along and leaves the source's clip and volume settings alone.
    // The other branch replaces both, so it runs only on a silent source and cannot cut off or
    // re-level a running sound.
    if (!once) {
        source->PlayOneShot(std::move(clip), sfx->volume * volume);
    } else if (!source->isPlaying()) {
        source->SetClip(std::move(clip));
        source->SetVolume(sfx->volume * volume);
        source->Play();
    }
    return source;
}

void SoundManager::PlayAmbiance(std::string_view sfxName, float volume) {
    const Sfx* sfx = nullptr;
    eng::AudioClipPtr clip;
    // Resolving comes before any change, so an unknown name leaves the current ambience running.
    if (!Resolve(sfxName, sfx, clip)) return;
    eng::AudioSource* source = m_ambianceSource.get();
    if (!source) {
        eng::LogOnce(eng::LogLevel::Error, "SoundManager: the ambience source was destroyed; no ambience plays");
        return;
    }
    source->SetVolume(sfx->volume * volume);
    source->SetClip(std::move(clip));
    source->SetLoop(true);
    source->Play();
}

eng::Tween SoundManager::FadeVolume(eng::AudioSource* source, float volume, float duration, eng::Ease ease) {
    ENG_ASSERT(source != nullptr, "FadeVolume needs the audio source to fade");
    if (!source) return {};
    // Ends whatever tween has this source as its target, so two fades never pull at one volume. It
    // finds them through the SetTarget call below.
    eng::Tween::KillByTarget(source);
    // The callbacks outlive this call, so they hold a handle instead of the raw pointer: once the
    // source is gone, reading gives 0 and writing does nothing.
    const eng::Handle<eng::AudioSource> handle(source);
    return eng::Tween::To([handle] { return handle ? handle->volume() : 0.f; },
                          [handle](float v) {
                              if (eng::AudioSource* s = handle.get()) s->SetVolume(v);
                          },
                          volume, duration)
        .SetEase(ease)
        .SetTarget(source);
}

}  // namespace game
