/*
 * Plays one main clip and a limited set of overlapping one-shots per source, keeping time by the
 * unscaled clock rather than by the audio device. Each voice stores a base position and a base
 * time, from which its current position is worked out on demand; whatever changes the rate or the
 * pause state must first settle these two. Device handles are not freed here but queued for
 * release through Drop, so a voice has to be dropped before it is erased or overwritten. Every
 * source is listed in a shared registry from construction to destruction.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/internal/audio_device_state.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace eng {

namespace internal {

// Wraps a looping voice and stops others at the end: position 5 s in a 2 s clip reads 1 s when
// looping, 2 s when not.
double AudioVoice::ClipPosition(double now, float pitch) const {
    const double length = clip ? clip->lengthAsDouble() : 0.0;
    const double p = Position(now, pitch);
    if (length <= 0.0) return 0.0;
    if (looping) return std::fmod(p, length);
    return std::min(p, length);
}

bool AudioVoice::Finished(double now, float pitch) const {
    const double length = clip ? clip->lengthAsDouble() : 0.0;
    // A missing or empty clip counts as finished even when looping, so it can't keep a source
    // playing forever.
    if (length <= 0.0) return true;
    if (looping) return false;
    return Position(now, pitch) >= length;
}

void AudioVoice::Rebase(double now, float pitch) {
    // The position must be taken before baseTime moves, or the time played since the last base
    // would be lost.
    basePosition = Position(now, pitch);
    baseTime = now;
}

}  // namespace internal

namespace {
std::vector<AudioSource*>& Registry() {
    static std::vector<AudioSource*> sources;
    return sources;
}
}  // namespace

AudioSource::AudioSource() {
    Registry().push_back(this);
    m_oneShots.reserve(kMaxOneShots);  // one-shots in play allocate nothing
}

AudioSource::~AudioSource() {
    Drop(m_main);
    for (auto& v : m_oneShots) Drop(v);
    std::erase(Registry(), this);
}

const std::vector<AudioSource*>& AudioSource::All() { return Registry(); }

double AudioSource::Now() { return Time::unscaledTimeAsDouble(); }

// Clearing the handle makes a second Drop harmless, and alRestart marks the voice to be started
// afresh if it is used again.
void AudioSource::Drop(internal::AudioVoice& voice) {
    if (voice.alSource != 0) internal::QueueAlSourceRelease(voice.alSource, voice.alGeneration);
    voice.alSource = 0;
    voice.alGeneration = 0;
    voice.alRestart = true;
}

void AudioSource::CollectFinished() {
    const double now = Now();
    if (m_mainActive && m_main.Finished(now, m_pitch)) {
        Drop(m_main);
        m_mainActive = false;
        m_main.basePosition = 0.0;
    }
    // Handles are released in a pass of their own before the erase below; both passes use the same
    // now, so they pick the same voices.
    for (auto& v : m_oneShots) {
        if (v.Finished(now, m_pitch)) Drop(v);
    }
    std::erase_if(m_oneShots, [&](const internal::AudioVoice& v) { return v.Finished(now, m_pitch); });
}

void AudioSource::SetClip(AudioClipPtr clip) {
    if (clip == m_clip) return;
    if (m_mainActive) {
        Drop(m_main);
        m_mainActive = false;
    }
    // Also clears the looping flag, which Play sets again from m_loop.
    m_main = {};
    m_clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    m_volume = std::isnan(volume) ? 0.f : std::clamp(volume, 0.f, 1.f);
}

void AudioSource::SetPitch(float pitch) {
    if (std::isnan(pitch)) pitch = 1.f;
    pitch = std::clamp(pitch, 0.f, kMaxPitch);
    if (pitch == m_pitch) return;
    const double now = Now();
    // Voices that ended at the old pitch are removed first, then the rest are settled at the old
    // pitch; only after that may the new one be stored, or time already played would be counted at
    // the new rate.
    CollectFinished();
    m_main.Rebase(now, m_pitch);
    for (auto& v : m_oneShots) v.Rebase(now, m_pitch);
    m_pitch = pitch;
}

void AudioSource::SetLoop(bool loop) {
    if (loop == m_loop) return;
    CollectFinished();  // a clip that already ended stays ended
    const double now = Now();
    // This must run while the voice still has its old looping flag. A 2 s clip looped up to 5 s
    // folds to 1 s; left at 5 s, it would count as finished once looping is switched off.
    if (m_mainActive) {
        // Keep the current pass: fold the unwrapped position back into the clip.
        m_main.basePosition = m_main.ClipPosition(now, m_pitch);
        m_main.baseTime = now;
    }
    m_loop = loop;
    m_main.looping = loop;
}

// Starts from the beginning even if the clip is already playing. One-shots are left alone.
void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        LogWarning(Str("AudioSource: cannot play a disabled audio source on \"", name(), "\""));
        return;
    }
    if (!m_clip) return;
    m_main.clip = m_clip;
    m_main.basePosition = 0.0;
    m_main.baseTime = Now();
    m_main.paused = false;
    m_main.looping = m_loop;
    m_main.alRestart = true;
    m_mainActive = true;
}

void AudioSource::Stop() {
    Drop(m_main);
    m_mainActive = false;
    m_main.basePosition = 0.0;
    m_main.paused = false;
    for (auto& v : m_oneShots) Drop(v);
    m_oneShots.clear();
}

// Affects the main clip only; one-shots play on.
void AudioSource::Pause() {
    CollectFinished();
    if (!m_mainActive || m_main.paused) return;
    m_main.Rebase(Now(), m_pitch);
    m_main.paused = true;
}

void AudioSource::UnPause() {
    if (!m_mainActive || !m_main.paused) return;
    // Moving the base time to now leaves the paused span out of the position.
    m_main.baseTime = Now();
    m_main.paused = false;
}

void AudioSource::PlayOneShot(AudioClipPtr clip, float volumeScale) {
    if (!isActiveAndEnabled()) {
        LogWarning(Str("AudioSource: cannot play a disabled audio source on \"", name(), "\""));
        return;
    }
    if (!clip || clip->empty()) return;
    CollectFinished();
    if (static_cast<int>(m_oneShots.size()) >= kMaxOneShots) {
        // New one-shots go in at the back, so the front one is the oldest and gives way.
        Drop(m_oneShots.front());
        m_oneShots.erase(m_oneShots.begin());
    }
    internal::AudioVoice v;
    v.clip = std::move(clip);
    v.baseTime = Now();
    // The scale has no upper limit here, only NaN and negative values become 0.
    v.volumeScale = std::isnan(volumeScale) ? 0.f : std::max(volumeScale, 0.f);
    m_oneShots.push_back(std::move(v));
}

// Asks the clock instead of removing ended voices, so it can stay const and is right between
// collections.
bool AudioSource::isPlaying() const {
    const double now = Now();
    if (m_mainActive && !m_main.paused && !m_main.Finished(now, m_pitch)) return true;
    return std::any_of(m_oneShots.begin(), m_oneShots.end(),
                       [&](const internal::AudioVoice& v) { return !v.Finished(now, m_pitch); });
}

int AudioSource::oneShotCount() const {
    const double now = Now();
    return static_cast<int>(std::count_if(m_oneShots.begin(), m_oneShots.end(),
                                          [&](const internal::AudioVoice& v) { return !v.Finished(now, m_pitch); }));
}

float AudioSource::time() const {
    if (!m_mainActive || m_main.Finished(Now(), m_pitch)) return 0.f;
    return static_cast<float>(m_main.ClipPosition(Now(), m_pitch));
}

// Play sets the position back to 0, so a seek has to come after it.
void AudioSource::SetTime(float seconds) {
    const double length = m_clip ? m_clip->lengthAsDouble() : 0.0;
    const double t = std::isnan(seconds) ? 0.0 : std::clamp(static_cast<double>(seconds), 0.0, length);
    m_main.basePosition = t;
    m_main.baseTime = Now();
    m_main.alRestart = true;
}

float AudioSource::EffectiveGain() const {
    if (m_mute) return 0.f;
    // With volume 0.5 and a group gain of 0.1 the result is 0.05; a one-shot's own volumeScale is
    // not part of it.
    return m_volume * (m_group ? m_group->EffectiveGain() : 1.f);
}

// Runs on every enable, so a source switched off and on again restarts its clip.
void AudioSource::OnEnable() {
    if (m_playOnAwake && m_clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace eng
