#pragma once
// A component that plays clips: one main clip (Play / Pause / Stop, looping or
// not) plus any number of one-shots layered on top (PlayOneShot). State is kept
// on the engine's unscaled clock, so isPlaying and time are the same whether
// an audio device is open or not: a non-looping clip stops after
// length / pitch seconds. It must not call OpenAL; the audio system mirrors
// every source onto OpenAL once per frame (phase 8). Sources are 2D: no
// distance attenuation or panning. Gain = volume × mixer group gain.

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/internal/audio_voice.h"
#include "engine/core/component.h"

namespace eng {

class AudioSource : public Component {
public:
    static constexpr float kMaxPitch = 3.f;
    static constexpr int kMaxOneShots = 16;  ///< per source; the oldest is dropped

    AudioSource();
    ~AudioSource() override;

    const AudioClipPtr& clip() const { return m_clip; }
    /// Changing the clip while it plays stops the main clip (one-shots go on).
    void SetClip(AudioClipPtr clip);
    float volume() const { return m_volume; }  ///< linear, 0..1
    void SetVolume(float volume);              ///< clamped to 0..1
    float pitch() const { return m_pitch; }    ///< playback-rate factor, 0..kMaxPitch
    /// 2 plays twice as fast (an octave up, half the length); 0 holds the sound.
    void SetPitch(float pitch);
    bool loop() const { return m_loop; }
    /// Turning loop off lets the main clip finish its current pass.
    void SetLoop(bool loop);
    bool mute() const { return m_mute; }  ///< silent, but time runs on
    void SetMute(bool mute) { m_mute = mute; }
    bool playOnAwake() const { return m_playOnAwake; }  ///< Play when the source is shown
    void SetPlayOnAwake(bool playOnAwake) { m_playOnAwake = playOnAwake; }
    AudioMixerGroup* outputAudioMixerGroup() const { return m_group; }  ///< nullptr: straight out
    void SetOutputAudioMixerGroup(AudioMixerGroup* group) { m_group = group; }

    /// Plays the clip from the start (restarts it if playing; resumes nothing).
    /// Refused with a warning when the source is disabled or inactive.
    void Play();
    /// Stops the main clip and every one-shot; time goes back to 0.
    void Stop();
    /// Holds the main clip where it is (one-shots go on); Play restarts, UnPause resumes.
    void Pause();
    void UnPause();
    /// Plays `clip` once on top of whatever plays, at volume × volumeScale.
    /// Refused with a warning when the source is disabled or inactive.
    void PlayOneShot(AudioClipPtr clip, float volumeScale = 1.f);

    /// True while the main clip plays (not paused) or any one-shot is audible.
    bool isPlaying() const;
    /// Position of the main clip in s (0 when stopped).
    float time() const;
    /// Seeks the main clip; clamped to [0, clip length].
    void SetTime(float seconds);
    /// volume × mixer group gain, 0 when muted (before the listener volume).
    float EffectiveGain() const;
    /// Number of one-shots still playing.
    int oneShotCount() const;

    /// Every AudioSource that exists, in creation order.
    static const std::vector<AudioSource*>& All();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    /// Drops finished voices; their OpenAL sources are queued for release.
    void CollectFinished();
    static void Drop(internal::AudioVoice& voice);
    static double Now();

    AudioClipPtr m_clip;
    float m_volume = 1.f;
    float m_pitch = 1.f;
    bool m_loop = false;
    bool m_mute = false;
    bool m_playOnAwake = true;
    AudioMixerGroup* m_group = nullptr;

    bool m_mainActive = false;  // Play called and not stopped or finished (may be paused)
    internal::AudioVoice m_main;
    std::vector<internal::AudioVoice> m_oneShots;
};

}  // namespace eng
