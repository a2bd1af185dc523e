/*
 * Checks the play state of AudioSource against the engine's frame clock. The tests advance time by
 * ticking the engine in fixed steps and then read isPlaying, time and the one-shot count, so no
 * real time passes and no sound has to be heard. The fixture cases run once without a device and
 * once with the loopback output and must give the same answers. Mixer and time-scale settings are
 * process-wide, so the tests that change them also put them back. The last test opens the default
 * output and accepts either a device or a silent fallback.
 */
#include <gtest/gtest.h>

#include "audio_test_util.h"
#include "engine/audio/audio.h"
#include "engine/core/core.h"

namespace {

using eng::AudioOutput;
using eng::AudioSource;

constexpr float kDt = 1.f / 64.f;  // exact in binary: frame times add up without drift

// A source on an object in a running engine. Parametrised by the output so
// every case checks that state is the same with and without a device.
class AudioSourceClock : public ::testing::TestWithParam<AudioOutput> {
protected:
    // The module joins the engine before the objects exist, so the source has a running audio
    // system from its first frame.
    AudioSourceClock() : audio(eng::AudioSystemConfig{GetParam()}) {
        engine.AddModule(&audio);
        object = eng::GameObject::Create("Speaker");
        object->AddComponent<eng::AudioListener>();
        source = object->AddComponent<AudioSource>();
        source->SetClip(audio_test::Tone("one second", 1.0));
    }
    // The system must leave the engine while both still exist. Members are destroyed in reverse
    // order, so audio goes before engine and would otherwise leave it with a dangling module
    // pointer.
    ~AudioSourceClock() override { engine.RemoveModule(&audio); }

    // Rounds to whole frames: 0.25 s is exactly 16 frames, while 0.1 s is 6.4 and runs as 6.
    void Run(float seconds) { engine.RunFrames(static_cast<int64_t>(std::lround(seconds / kDt)), kDt); }
    /// Seconds of frames until the source stops (capped at 10 s).
    float RunUntilSilent() {
        int frames = 0;
        // The cap of 640 frames, 10 s at 1/64 s, ends the loop if a source never stops. The result
        // is then far from the expected length and the caller's check fails.
        while (source->isPlaying() && frames < 640) {
            engine.Tick(kDt);
            ++frames;
        }
        return frames * kDt;
    }

    eng::Engine engine;
    eng::AudioSystem audio;
    eng::GameObject* object = nullptr;
    AudioSource* source = nullptr;
};

TEST_P(AudioSourceClock, NonLoopingClipStopsAfterLengthOverPitch) {
    for (float pitch : {1.f, 2.f, 0.5f}) {
        source->SetPitch(pitch);
        source->Play();
        ASSERT_TRUE(source->isPlaying());
        Run(0.25f);
        // time() counts seconds within the clip, not seconds elapsed: at pitch 2, a quarter second
        // of frames moves it to 0.5.
        EXPECT_NEAR(source->time(), 0.25f * pitch, 1e-4f) << pitch;
        const float played = 0.25f + RunUntilSilent();
        // A one-second clip lasts 1, 0.5 and 2 s at the three pitches. The end is noticed on a
        // frame boundary, hence the tolerance of one frame.
        EXPECT_NEAR(played, 1.f / pitch, kDt) << pitch;
        EXPECT_EQ(source->time(), 0.f);
    }
}

TEST_P(AudioSourceClock, PitchChangeMidwayKeepsThePositionReached) {
    source->Play();
    Run(0.5f);
    source->SetPitch(2.f);
    // The new pitch applies from here on. Rescaling the time already played would make the
    // position jump to 1.0.
    EXPECT_NEAR(source->time(), 0.5f, 1e-4f);
    // Half a second of clip is left, which takes 0.25 s at double speed.
    EXPECT_NEAR(RunUntilSilent(), 0.25f, kDt);
}

TEST_P(AudioSourceClock, ZeroPitchHoldsTheSound) {
    source->Play();
    Run(0.25f);
    source->SetPitch(0.f);
    // Far longer than the clip, so any progress at zero pitch would have ended it.
    Run(5.f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.25f, 1e-4f);
}

TEST_P(AudioSourceClock, LoopWrapsAndTurningItOffFinishesTheCurrentPass) {
    source->SetLoop(true);
    source->Play();
    Run(2.5f);
    EXPECT_TRUE(source->isPlaying());
    // 2.5 s is two full passes and half of the third.
    EXPECT_NEAR(source->time(), 0.5f, 1e-4f);
    source->SetLoop(false);
    // The remaining half of the current pass still plays. Comparing the total 2.5 s with the clip
    // length would end the sound at once.
    EXPECT_NEAR(RunUntilSilent(), 0.5f, kDt);
}

TEST_P(AudioSourceClock, AnEndedClipDoesNotComeBackWhenLoopIsTurnedOn) {
    source->Play();
    Run(1.5f);
    // 1.5 s is past the end of the clip. Wrapping that elapsed time would put the position at 0.5
    // and revive the sound, so the stop has to be final.
    source->SetLoop(true);
    EXPECT_FALSE(source->isPlaying());
}

TEST_P(AudioSourceClock, PauseHoldsTimeUnPauseResumesPlayRestarts) {
    source->Play();
    Run(0.25f);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    // Time passing while paused must not count, though it is longer than what was left of the
    // clip.
    Run(3.f);
    EXPECT_NEAR(source->time(), 0.25f, 1e-4f);
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    Run(0.25f);
    EXPECT_NEAR(source->time(), 0.5f, 1e-4f);
    source->Play();
    EXPECT_EQ(source->time(), 0.f);
    EXPECT_NEAR(RunUntilSilent(), 1.f, kDt);
}

TEST_P(AudioSourceClock, OneShotsLayerAndCountAsPlaying) {
    eng::AudioClipPtr blip = audio_test::Tone("blip", 0.25);
    source->PlayOneShot(blip, 0.5f);
    source->PlayOneShot(blip);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->oneShotCount(), 2);
    EXPECT_EQ(source->time(), 0.f);  // one-shots never move the main clip
    // Both one-shots start together and overlap, so the total is 0.25 s and not 0.5.
    EXPECT_NEAR(RunUntilSilent(), 0.25f, kDt);
    EXPECT_EQ(source->oneShotCount(), 0);

    source->Play();
    source->PlayOneShot(blip);
    source->Stop();  // stops the one-shots too
    EXPECT_FALSE(source->isPlaying());
}

TEST_P(AudioSourceClock, TimeScaleDoesNotSlowSounds) {
    // The clock of a sound runs on unscaled time. Otherwise a time scale of 0 would hold the clip
    // and RunUntilSilent would hit its cap.
    eng::Time::SetTimeScale(0.f);
    source->Play();
    const float played = RunUntilSilent();
    // Restored before the check, because the scale is global and would carry over into later
    // tests.
    eng::Time::SetTimeScale(1.f);
    EXPECT_NEAR(played, 1.f, kDt);
}

TEST_P(AudioSourceClock, ChangingTheClipStopsTheMainClip) {
    source->Play();
    Run(0.25f);
    source->SetClip(audio_test::Tone("other", 1.0));
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_TRUE(source->isPlaying());
}

TEST_P(AudioSourceClock, InactiveSourcesRefuseToPlayAndDeactivationStops) {
    source->Play();
    object->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    eng::LogCapture log;
    source->Play();
    source->PlayOneShot(audio_test::Tone("blip", 0.25));
    EXPECT_FALSE(source->isPlaying());
    // Two warnings, one from Play and one from PlayOneShot: both refuse on an inactive object.
    EXPECT_EQ(log.CountContaining("cannot play a disabled audio source on \"Speaker\""), 2);
}

TEST_P(AudioSourceClock, PlayOnAwakeStartsWhenShown) {
    source->SetPlayOnAwake(true);
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    source->SetPlayOnAwake(false);
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_FALSE(source->isPlaying());
}

TEST_P(AudioSourceClock, SilentClipNeverPlays) {
    source->SetClip(eng::AudioClip::Silent("missing"));
    // With looping on, an empty clip would have no end to reach, so Play has to refuse it from the
    // start.
    source->SetLoop(true);
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    Run(0.1f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_P(AudioSourceClock, GainFollowsVolumeGroupAndMute) {
    eng::AudioMixer& mixer = eng::AudioMixer::Main();
    mixer.ResetAll();
    source->SetOutputAudioMixerGroup(mixer.FindGroup("Sfx"));
    source->SetVolume(0.8f);
    mixer.SetFloat("Sfx", -20.f);
    // 0.8 times the gain of -20 dB, 0.1, gives 0.08.
    EXPECT_NEAR(source->EffectiveGain(), 0.08f, 1e-6f);
    mixer.SetFloat("Master", -80.f);
    EXPECT_EQ(source->EffectiveGain(), 0.f);
    // Brings the group gains back to 1, so the zero below can come from the mute alone.
    mixer.ResetAll();
    source->SetMute(true);
    EXPECT_EQ(source->EffectiveGain(), 0.f);
    source->SetVolume(3.f);
    EXPECT_EQ(source->volume(), 1.f);
}

// The generator gives readable test names; gtest accepts letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Outputs, AudioSourceClock, ::testing::Values(AudioOutput::None, AudioOutput::Loopback),
                         [](const auto& p) { return p.param == AudioOutput::None ? "NoDevice" : "Loopback"; });

TEST(AudioSystem, DefaultOutputOpensADeviceOrRunsSilentlyWithAWarning) {
    eng::Engine engine;
    eng::LogCapture log;
    eng::AudioSystem audio;  // the default device: absent on machines without a sound card
    engine.AddModule(&audio);
    // Whether a sound card exists depends on the machine, so both outcomes pass as long as the
    // reported state agrees with itself.
    if (audio.hasDevice()) {
        EXPECT_EQ(audio.output(), AudioOutput::Default);
        EXPECT_GT(audio.sampleRate(), 0);
    } else {
        EXPECT_EQ(audio.output(), AudioOutput::None);
        EXPECT_TRUE(log.Contains("runs silently"));
    }
    eng::GameObject* go = eng::GameObject::Create("Speaker");
    AudioSource* source = go->AddComponent<AudioSource>();
    source->SetClip(audio_test::Tone("tone", 0.5));
    source->Play();
    // 64 frames make one second, enough for the half-second clip to end with or without a device.
    engine.RunFrames(64, kDt);
    EXPECT_FALSE(source->isPlaying());
    engine.RemoveModule(&audio);
}

}  // namespace
