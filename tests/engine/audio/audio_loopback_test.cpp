#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "audio_test_util.h"
#include "engine/audio/audio.h"
#include "engine/core/core.h"

namespace {

using eng::AudioSource;

constexpr int kRate = 44100;
constexpr float kSilence = 1e-5f;

float Peak(const std::vector<float>& samples) {
    float peak = 0.f;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

bool Audible(const std::vector<float>& mix, size_t frame) {
    return std::fabs(mix[2 * frame]) > kSilence || std::fabs(mix[2 * frame + 1]) > kSilence;
}

/// Frames from the start of the render to the last audible one: how long
/// the sound lasted (a sine's own zero crossings do not shorten it).
int AudibleFrames(const std::vector<float>& mix) {
    for (size_t f = mix.size() / 2; f > 0; --f) {
        if (Audible(mix, f - 1)) return static_cast<int>(f);
    }
    return 0;
}

/// Longest run of silent frames: a gap in a sound that should be continuous.
int LongestSilentRun(const std::vector<float>& mix) {
    int longest = 0, run = 0;
    for (size_t f = 0; f < mix.size() / 2; ++f) {
        run = Audible(mix, f) ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return longest;
}

// The real OpenAL Soft mixer rendering into memory.
class AudioLoopback : public ::testing::Test {
protected:
    AudioLoopback() : audio(eng::AudioSystemConfig{eng::AudioOutput::Loopback, kRate}) {
        eng::AudioMixer::Main().ResetAll();
        engine.AddModule(&audio);
        listener = eng::GameObject::Create("Listener")->AddComponent<eng::AudioListener>();
        eng::GameObject* go = eng::GameObject::Create("Speaker");
        source = go->AddComponent<AudioSource>();
        source->SetOutputAudioMixerGroup(eng::AudioMixer::Main().FindGroup("Sfx"));
        source->SetClip(audio_test::Tone("tone", 0.5, kRate, 0.5f));
    }
    ~AudioLoopback() override {
        eng::AudioMixer::Main().ResetAll();
        engine.RemoveModule(&audio);
    }
    void SetUp() override { ASSERT_EQ(audio.output(), eng::AudioOutput::Loopback) << "OpenAL Soft lacks loopback"; }

    /// Plays the source (one frame syncs it) and renders `seconds` of mix.
    std::vector<float> PlayAndRender(double seconds) {
        source->Play();
        engine.Tick(0.f);
        return audio.RenderLoopback(static_cast<int>(seconds * kRate));
    }

    eng::Engine engine;
    eng::AudioSystem audio;
    eng::AudioListener* listener = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(AudioLoopback, PlayingClipRendersSoundForItsLength) {
    const std::vector<float> mix = PlayAndRender(1.0);
    EXPECT_GT(Peak(mix), 0.1f);
    EXPECT_NEAR(AudibleFrames(mix), 0.5 * kRate, 0.01 * kRate);
    EXPECT_LT(LongestSilentRun(std::vector<float>(mix.begin(), mix.begin() + 2 * static_cast<int>(0.4 * kRate))), 3);
}

TEST_F(AudioLoopback, PitchTwoHalvesTheLength) {
    source->SetPitch(2.f);
    const std::vector<float> mix = PlayAndRender(1.0);
    EXPECT_NEAR(AudibleFrames(mix), 0.25 * kRate, 0.01 * kRate);
}

TEST_F(AudioLoopback, LoopingClipPlaysOnPastItsEnd) {
    source->SetLoop(true);
    const std::vector<float> mix = PlayAndRender(1.6);
    EXPECT_EQ(AudibleFrames(mix), static_cast<int>(mix.size() / 2));
    EXPECT_LT(LongestSilentRun(mix), 3);  // no gap at the wraps
}

TEST_F(AudioLoopback, MasterAtMinus80IsExactSilence) {
    eng::AudioMixer::Main().SetFloat("Master", -80.f);
    EXPECT_EQ(Peak(PlayAndRender(0.25)), 0.f);
    // And back on: the next frame restores the gain of the playing source.
    eng::AudioMixer::Main().SetFloat("Master", 0.f);
    engine.Tick(0.f);
    EXPECT_GT(Peak(audio.RenderLoopback(kRate / 10)), 0.1f);
}

TEST_F(AudioLoopback, GroupDecibelsScaleTheOutput) {
    const float full = Peak(PlayAndRender(0.25));
    source->Stop();
    engine.Tick(0.f);
    eng::AudioMixer::Main().SetFloat("Sfx", -6.0206f);
    const float half = Peak(PlayAndRender(0.25));
    ASSERT_GT(full, 0.1f);
    EXPECT_NEAR(half / full, 0.5f, 0.02f);
}

TEST_F(AudioLoopback, MuteNoListenerAndStopAreSilent) {
    source->SetMute(true);
    EXPECT_EQ(Peak(PlayAndRender(0.1)), 0.f);
    source->SetMute(false);
    listener->SetEnabled(false);
    EXPECT_EQ(Peak(PlayAndRender(0.1)), 0.f);
    listener->SetEnabled(true);
    source->Play();
    engine.Tick(0.f);
    source->Stop();
    engine.Tick(0.f);
    EXPECT_EQ(Peak(audio.RenderLoopback(kRate / 10)), 0.f);
    EXPECT_EQ(audio.activeVoiceCount(), 0);
}

TEST_F(AudioLoopback, OneShotScalesVolumeAndReleasesItsVoice) {
    const float full = Peak(PlayAndRender(0.1));
    source->Stop();
    engine.Tick(0.f);
    source->PlayOneShot(source->clip(), 0.25f);
    engine.Tick(0.f);
    EXPECT_EQ(audio.activeVoiceCount(), 1);
    EXPECT_NEAR(Peak(audio.RenderLoopback(kRate / 10)) / full, 0.25f, 0.02f);
    engine.RunFrames(40, 1.f / 64.f);  // past the clip's end on the clock
    EXPECT_EQ(audio.activeVoiceCount(), 0);
}

TEST_F(AudioLoopback, UnPauseResumesWhereTheClockStands) {
    source->SetLoop(false);
    source->Play();
    engine.Tick(0.f);
    source->Pause();
    engine.Tick(0.f);
    EXPECT_EQ(Peak(audio.RenderLoopback(kRate / 10)), 0.f);
    source->UnPause();
    engine.Tick(0.f);
    // The whole half second is still ahead: nothing played while paused.
    EXPECT_NEAR(AudibleFrames(audio.RenderLoopback(kRate)), 0.5 * kRate, 0.01 * kRate);
}

TEST(AudioLoopbackRestart, SourcesAndClipsSurviveTheSystemClosingAndReopening) {
    eng::Engine engine;
    eng::GameObject::Create("Listener")->AddComponent<eng::AudioListener>();
    AudioSource* source = eng::GameObject::Create("Speaker")->AddComponent<AudioSource>();
    source->SetClip(audio_test::Tone("tone", 0.5, kRate));
    auto audio = std::make_unique<eng::AudioSystem>(eng::AudioSystemConfig{eng::AudioOutput::Loopback, kRate});
    engine.AddModule(audio.get());
    source->Play();
    engine.Tick(0.f);
    ASSERT_EQ(audio->activeVoiceCount(), 1);

    engine.RemoveModule(audio.get());
    audio.reset();  // the device goes; OpenAL names held by the source and clip die with it
    engine.Tick(1.f / 64.f);
    EXPECT_TRUE(source->isPlaying());

    audio = std::make_unique<eng::AudioSystem>(eng::AudioSystemConfig{eng::AudioOutput::Loopback, kRate});
    engine.AddModule(audio.get());
    engine.Tick(0.f);
    EXPECT_EQ(audio->activeVoiceCount(), 1);
    // It resumes where the clock stands: about 0.5 − 1/64 s of sound remain.
    EXPECT_NEAR(AudibleFrames(audio->RenderLoopback(kRate)), (0.5 - 1.0 / 64) * kRate, 0.01 * kRate);
    engine.RemoveModule(audio.get());
}

}  // namespace
