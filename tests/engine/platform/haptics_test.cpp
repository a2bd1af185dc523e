/*
 * Exercises the static Haptics interface: a played pattern is recorded and passed, with its rumble
 * pulse, to the installed callback, but only while haptics are enabled. The enabled flag, the
 * callback and the record outlive a single test, so the fixture puts them back before and after
 * each one.
 */
#include "engine/platform/haptics.h"

#include <gtest/gtest.h>

#include <vector>

namespace eng {
namespace {

class HapticsTest : public ::testing::Test {
  protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        Haptics::SetEnabled(true);
        // The callback installed by a test captures that test's local vectors by reference, so it
        // must not stay installed once they are gone.
        Haptics::SetRumbleCallback(nullptr);
        Haptics::ClearRecorded();
    }
};

TEST_F(HapticsTest, RecordsAndForwardsPatternsOnlyWhileEnabled) {
    std::vector<HapticPattern> rumbled;
    std::vector<uint32_t> durations;
    Haptics::SetRumbleCallback([&](HapticPattern pattern, const RumblePulse& rumble) {
        rumbled.push_back(pattern);
        durations.push_back(rumble.durationMs);
    });

    Haptics::Play(HapticPattern::LightImpact);
    Haptics::SetEnabled(false);
    Haptics::Play(HapticPattern::Failure);
    Haptics::Play(HapticPattern::RigidImpact);
    EXPECT_FALSE(Haptics::IsEnabled());
    Haptics::SetEnabled(true);
    Haptics::Play(HapticPattern::Success);

    const std::vector<HapticPattern> expected = {HapticPattern::LightImpact,
                                                 HapticPattern::Success};
    EXPECT_EQ(Haptics::Recorded(), expected);
    EXPECT_EQ(rumbled, expected);
    // Two of the four plays so far fall in the disabled stretch, so index 1 is Success, not
    // Failure.
    EXPECT_EQ(durations[1], Haptics::RumbleFor(HapticPattern::Success).durationMs);

    Haptics::SetRumbleCallback(nullptr);
    Haptics::Play(HapticPattern::Selection);
    EXPECT_EQ(rumbled.size(), 2u);
    EXPECT_EQ(Haptics::Recorded().size(), 3u) << "recorded without a rumble device too";
}

TEST_F(HapticsTest, EveryPatternHasAFeelAndAName) {
    for (const HapticPattern pattern :
         {HapticPattern::Selection, HapticPattern::LightImpact, HapticPattern::MediumImpact,
          HapticPattern::RigidImpact, HapticPattern::Success, HapticPattern::Failure}) {
        const RumblePulse rumble = Haptics::RumbleFor(pattern);
        EXPECT_GT(rumble.durationMs, 0u);
        EXPECT_GT(rumble.lowFrequency + rumble.highFrequency, 0.0f);
        EXPECT_LE(std::max(rumble.lowFrequency, rumble.highFrequency), 1.0f);
        EXPECT_NE(Haptics::Name(pattern), "Unknown");
    }
    // The three impacts must stay strictly ordered by their high-frequency part: light, then
    // medium, then rigid.
    EXPECT_LT(Haptics::RumbleFor(HapticPattern::LightImpact).highFrequency,
              Haptics::RumbleFor(HapticPattern::MediumImpact).highFrequency);
    EXPECT_LT(Haptics::RumbleFor(HapticPattern::MediumImpact).highFrequency,
              Haptics::RumbleFor(HapticPattern::RigidImpact).highFrequency);
}

TEST_F(HapticsTest, RecordingStaysBoundedInALongSession) {
    for (int i = 0; i < 10000; ++i) Haptics::Play(HapticPattern::Selection);
    Haptics::Play(HapticPattern::Failure);
    // 10001 plays meet a limit of 4096. Finding Failure at the back shows that older entries make
    // room for new ones.
    EXPECT_LE(Haptics::Recorded().size(), 4096u);
    EXPECT_EQ(Haptics::Recorded().back(), HapticPattern::Failure);
}

}  // namespace
}  // namespace eng
