#include "engine/platform/clock.h"

#include <gtest/gtest.h>

#include <ctime>
#include <vector>

namespace eng {
namespace {

using enum DayOfWeek;

class ClockTest : public ::testing::Test {
  protected:
    void TearDown() override { Clock::ClearOverride(); }
};

TEST_F(ClockTest, ConvertsTimestampsToUtcDatesAndBack) {
    struct Case {
        uint32_t seconds;
        DateTime date;  // year, month, day, hour, minute, second, day of year, day of week
    };
    const std::vector<Case> cases = {
        {0, {1970, 1, 1, 0, 0, 0, 1, Thursday}},
        {1704067199, {2023, 12, 31, 23, 59, 59, 365, Sunday}},  // last second of a common year
        {1704067200, {2024, 1, 1, 0, 0, 0, 1, Monday}},         // first second of a leap year
        {1709208000, {2024, 2, 29, 12, 0, 0, 60, Thursday}},
        {1709251200, {2024, 3, 1, 0, 0, 0, 61, Friday}},
        {1735689599, {2024, 12, 31, 23, 59, 59, 366, Tuesday}},
        {1735689600, {2025, 1, 1, 0, 0, 0, 1, Wednesday}},
        {951782400, {2000, 2, 29, 0, 0, 0, 60, Tuesday}},   // century leap year
        {4107542400, {2100, 3, 1, 0, 0, 0, 60, Monday}},    // century, not a leap year
        {4294967295, {2106, 2, 7, 6, 28, 15, 38, Sunday}},  // last uint32 second
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(Clock::ToDateTime(c.seconds), c.date);
        EXPECT_EQ(Clock::FromDateTime(c.date), c.seconds);
    }
}

TEST_F(ClockTest, FromDateTimeRefusesInvalidOrUnrepresentableDates) {
    const std::vector<DateTime> invalid = {
        {2023, 2, 29, 0, 0, 0},  // not a leap year
        {2100, 2, 29, 0, 0, 0},  // century, not a leap year
        {2024, 4, 31, 0, 0, 0},  {2024, 13, 1, 0, 0, 0}, {2024, 0, 1, 0, 0, 0},
        {2024, 1, 0, 0, 0, 0},   {2024, 1, 1, 24, 0, 0}, {2024, 1, 1, 0, 60, 0},
        {2024, 1, 1, 0, 0, 60},  {2024, 1, 1, -1, 0, 0}, {1969, 12, 31, 23, 59, 59},
        {2106, 2, 7, 6, 28, 16},  // one second past the uint32 range
        {40000, 1, 1, 0, 0, 0},
    };
    for (const DateTime& date : invalid) {
        EXPECT_FALSE(Clock::FromDateTime(date).has_value())
            << date.year << '-' << date.month << '-' << date.day << ' ' << date.hour << ':'
            << date.minute << ':' << date.second;
    }
}

TEST_F(ClockTest, OverrideReplacesNowUntilCleared) {
    Clock::SetOverride(1704067199);
    EXPECT_TRUE(Clock::HasOverride());
    EXPECT_EQ(Clock::UtcNow(), 1704067199u);
    Clock::AdvanceOverride(1);
    EXPECT_EQ(Clock::ToDateTime(Clock::UtcNow()).year, 2024);
    Clock::AdvanceOverride(86400);
    EXPECT_EQ(Clock::ToDateTime(Clock::UtcNow()).dayOfYear, 2);

    Clock::ClearOverride();
    EXPECT_FALSE(Clock::HasOverride());
    const auto system = static_cast<int64_t>(std::time(nullptr));
    EXPECT_NEAR(static_cast<double>(Clock::UtcNow()), static_cast<double>(system), 2.0);
}

}  // namespace
}  // namespace eng
