/*
 * Checks the decibel scale and the group tree of AudioMixer. Decibels map to a linear gain with a
 * hard floor that is exact silence and a ceiling above which the gain stops growing. A group's
 * effective gain is its own gain times those of its parents. Main() is shared by the whole
 * process, so the test that reads it resets it first, while the others build their own mixer.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"

namespace {

using eng::AudioMixer;

struct DbCase {
    float decibels;
    float gain;
};

class DecibelToGain : public ::testing::TestWithParam<DbCase> {};

TEST_P(DecibelToGain, MapsAsTenToTheDbOverTwenty) {
    const DbCase c = GetParam();
    // The tolerance below is relative to the gain and would shrink to nothing at zero, so silence
    // gets an exact comparison.
    if (c.gain == 0.f) {
        EXPECT_EQ(AudioMixer::DecibelsToGain(c.decibels), 0.f);  // exactly silent, not 1e-4
    } else {
        EXPECT_NEAR(AudioMixer::DecibelsToGain(c.decibels), c.gain, c.gain * 1e-4f);
    }
}

// The rows sit on both sides of each limit: -79.9 dB still gives 10^(-3.995), about 1.0116e-4,
// while -80 gives 0, and 40 dB gives the same gain of 10 as 20 dB. NAN must come out as silence,
// not spread into the mix.
INSTANTIATE_TEST_SUITE_P(Table, DecibelToGain,
                         ::testing::Values(DbCase{0.f, 1.f}, DbCase{-6.0206f, 0.5f}, DbCase{-20.f, 0.1f},
                                           DbCase{-40.f, 0.01f}, DbCase{-60.f, 0.001f}, DbCase{-79.9f, 1.0116e-4f},
                                           DbCase{-80.f, 0.f}, DbCase{-120.f, 0.f}, DbCase{6.0206f, 2.f},
                                           DbCase{20.f, 10.f}, DbCase{40.f, 10.f}, DbCase{NAN, 0.f}));

TEST(AudioMixer, GainToDecibelsInvertsTheMapping) {
    // The round trip holds just between the limits, because clamped values lose their original
    // decibels.
    for (float db : {-79.f, -40.f, -6.f, 0.f, 12.f}) {
        EXPECT_NEAR(AudioMixer::GainToDecibels(AudioMixer::DecibelsToGain(db)), db, 1e-3f) << db;
    }
    EXPECT_EQ(AudioMixer::GainToDecibels(0.f), AudioMixer::kMinDb);
    EXPECT_EQ(AudioMixer::GainToDecibels(-1.f), AudioMixer::kMinDb);
}

TEST(AudioMixer, MainMixerExposesTheThreeGroupsUnderMaster) {
    AudioMixer& mixer = AudioMixer::Main();
    mixer.ResetAll();
    eng::AudioMixerGroup* master = mixer.FindGroup("Master");
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->parent(), nullptr);
    for (const char* name : {"Music", "Sfx"}) {
        eng::AudioMixerGroup* g = mixer.FindGroup(name);
        ASSERT_NE(g, nullptr) << name;
        EXPECT_EQ(g->parent(), master) << name;
        // Starts away from the expected 0, so a GetFloat that wrote nothing would be caught.
        float db = 1.f;
        EXPECT_TRUE(mixer.GetFloat(name, db));
        EXPECT_EQ(db, 0.f);
    }
}

TEST(AudioMixer, SetFloatClampsAndGainsMultiplyDownTheTree) {
    AudioMixer mixer;
    eng::AudioMixerGroup* master = mixer.AddGroup("Master", nullptr);
    eng::AudioMixerGroup* music = mixer.AddGroup("Music", master);

    EXPECT_TRUE(mixer.SetFloat("Music", -40.f));
    EXPECT_NEAR(music->EffectiveGain(), 0.01f, 1e-6f);
    EXPECT_TRUE(mixer.SetFloat("Master", -6.0206f));
    // -6.0206 dB is a gain of 0.5, so 0.5 * 0.01 = 0.005.
    EXPECT_NEAR(music->EffectiveGain(), 0.005f, 1e-6f);

    // Muting the master silences every child exactly, whatever the child says.
    EXPECT_TRUE(mixer.SetFloat("Master", -80.f));
    EXPECT_EQ(music->EffectiveGain(), 0.f);

    float db = 0.f;
    EXPECT_TRUE(mixer.SetFloat("Music", -200.f));
    EXPECT_TRUE(mixer.GetFloat("Music", db));
    EXPECT_EQ(db, AudioMixer::kMinDb);
    EXPECT_TRUE(mixer.SetFloat("Music", 50.f));
    EXPECT_TRUE(mixer.GetFloat("Music", db));
    EXPECT_EQ(db, AudioMixer::kMaxDb);

    // The existing group comes back even though a different parent is passed.
    EXPECT_EQ(mixer.AddGroup("Music", nullptr), music);  // names are unique
}

TEST(AudioMixer, UnknownParameterIsRefusedAndLeavesOutputAlone) {
    AudioMixer mixer;
    mixer.AddGroup("Master", nullptr);
    eng::LogCapture log;
    EXPECT_FALSE(mixer.SetFloat("Volume", -10.f));
    EXPECT_FALSE(mixer.SetFloat("Volume", -10.f));
    EXPECT_EQ(log.CountContaining("\"Volume\""), 1);  // logged once, not per call
    // An arbitrary marker that must survive the refused read.
    float db = 123.f;
    EXPECT_FALSE(mixer.GetFloat("Volume", db));
    EXPECT_EQ(db, 123.f);
}

}  // namespace
