#pragma once
// Wall-clock time in UTC as Unix seconds (whole seconds since 1970-01-01
// 00:00:00 UTC, unsigned 32-bit, the fraction dropped) and the calendar view
// of such a value. Tests replace "now" with SetOverride / AdvanceOverride.
// Frame and physics time are the engine core's, not this clock's.

#include <cstdint>
#include <optional>

namespace eng {

enum class DayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

/// A UTC calendar date and time of day.
struct DateTime {
    int year = 1970;
    int month = 1;      ///< 1..12
    int day = 1;        ///< 1..31
    int hour = 0;       ///< 0..23
    int minute = 0;     ///< 0..59
    int second = 0;     ///< 0..59
    int dayOfYear = 1;  ///< 1..366, 1 = 1 January
    DayOfWeek dayOfWeek = DayOfWeek::Thursday;

    bool operator==(const DateTime&) const = default;
};

class Clock {
  public:
    /// Now in Unix seconds: the override when one is set, else the system clock
    /// (clamped to the uint32 range, 1970 to 2106).
    static uint32_t UtcNow();

    static void SetOverride(uint32_t unixSeconds);
    /// Moves an active override forward; a programmer error without one.
    static void AdvanceOverride(uint32_t seconds);
    static void ClearOverride();
    static bool HasOverride();

    /// The UTC date and time of a Unix-seconds value.
    static DateTime ToDateTime(uint32_t unixSeconds);
    /// Unix seconds of year/month/day hour:minute:second (dayOfYear and
    /// dayOfWeek are ignored); nothing for an invalid date or time, or one
    /// outside the uint32 range.
    static std::optional<uint32_t> FromDateTime(const DateTime& dateTime);
};

}  // namespace eng
