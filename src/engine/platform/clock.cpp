/*
 * Supplies the current UTC time in whole seconds and converts between such values and calendar
 * fields. UtcNow consults one shared override state before the system clock, so a set override
 * governs each caller of it. The two conversions use the C++20 chrono calendar and 64-bit
 * intermediates, and depend on neither the override nor the time zone.
 */
#include "engine/platform/clock.h"

#include <chrono>
#include <limits>

#include "engine/core/log.h"

namespace eng {
namespace {

struct ClockState {
    bool overridden = false;
    uint32_t seconds = 0;
};

ClockState& State() {
    static ClockState state;
    return state;
}

constexpr int64_t kSecondsPerDay = 86400;

}  // namespace

uint32_t Clock::UtcNow() {
    const ClockState& state = State();
    if (state.overridden) return state.seconds;
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    const int64_t seconds = now.time_since_epoch().count();
    if (seconds < 0) return 0;
    if (seconds > std::numeric_limits<uint32_t>::max()) return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(seconds);
}

void Clock::SetOverride(uint32_t unixSeconds) {
    State().overridden = true;
    State().seconds = unixSeconds;
}

void Clock::AdvanceOverride(uint32_t seconds) {
    ClockState& state = State();
    ENG_ASSERT(state.overridden, "call Clock::SetOverride before Clock::AdvanceOverride");
    // Relative to the override's own value, so real time passing between calls has no effect.
    state.seconds += seconds;
}

void Clock::ClearOverride() {
    State().overridden = false;
}

bool Clock::HasOverride() {
    return State().overridden;
}

// Splits the value into whole days and seconds of the day. For 100000 that is day 1 and 13600 s,
// giving 2 January 1970, 03:46:40, day of year 2, a Friday.
DateTime Clock::ToDateTime(uint32_t unixSeconds) {
    using namespace std::chrono;
    const int64_t days = static_cast<int64_t>(unixSeconds) / kSecondsPerDay;
    const int64_t rest = static_cast<int64_t>(unixSeconds) % kSecondsPerDay;
    const sys_days date{std::chrono::days{days}};
    const year_month_day ymd{date};
    const sys_days newYear{ymd.year() / January / 1};

    DateTime out;
    out.year = static_cast<int>(ymd.year());
    out.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    out.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    out.hour = static_cast<int>(rest / 3600);
    out.minute = static_cast<int>(rest / 60 % 60);
    out.second = static_cast<int>(rest % 60);
    out.dayOfYear = static_cast<int>((date - newYear).count()) + 1;
    // c_encoding counts from Sunday = 0, which the DayOfWeek enumerators must keep matching.
    out.dayOfWeek = static_cast<DayOfWeek>(weekday{date}.c_encoding());
    return out;
}

std::optional<uint32_t> Clock::FromDateTime(const DateTime& dateTime) {
    using namespace std::chrono;
    // Outside these years no value fits uint32 (and the chrono year type has a limited range).
    if (dateTime.year < 1970 || dateTime.year > 2106) return std::nullopt;
    // Checked before the casts to unsigned, since chrono's month and day types hold only small
    // values reliably.
    if (dateTime.month < 1 || dateTime.month > 12 || dateTime.day < 1 || dateTime.day > 31) {
        return std::nullopt;
    }
    const year_month_day ymd{year{dateTime.year}, month{static_cast<unsigned>(dateTime.month)},
                             day{static_cast<unsigned>(dateTime.day)}};
    // Catches days the month does not have, such as 30 February, or 29 February outside leap
    // years.
    if (!ymd.ok()) return std::nullopt;
    if (dateTime.hour < 0 || dateTime.hour > 23 || dateTime.minute < 0 || dateTime.minute > 59 ||
        dateTime.second < 0 || dateTime.second > 59) {
        return std::nullopt;
    }
    const int64_t days = sys_days{ymd}.time_since_epoch().count();
    const int64_t seconds =
        days * kSecondsPerDay + dateTime.hour * 3600 + dateTime.minute * 60 + dateTime.second;
    // The year check admits all of 2106, but the range ends at 4294967295, which is 7 February
    // 2106, 06:28:15.
    if (seconds < 0 || seconds > std::numeric_limits<uint32_t>::max()) return std::nullopt;
    return static_cast<uint32_t>(seconds);
}

}  // namespace eng
