/*
 * Records each played pattern and passes it, with its motor strengths and duration, to a rumble
 * callback if one is set. The switch, the record and the callback sit in one static state without
 * a lock, so calls must come from one thread.
 */
#include "engine/platform/haptics.h"

namespace eng {
namespace {

constexpr std::size_t kMaxRecorded = 4096;

struct HapticsState {
    bool enabled = true;
    std::vector<HapticPattern> recorded;
    Haptics::RumbleCallback rumble;
};

HapticsState& State() {
    static HapticsState state;
    return state;
}

}  // namespace

void Haptics::SetEnabled(bool enabled) {
    State().enabled = enabled;
}

bool Haptics::IsEnabled() {
    return State().enabled;
}

void Haptics::Play(HapticPattern pattern) {
    HapticsState& state = State();
    if (!state.enabled) return;
    // At 4096 entries the oldest 2048 are dropped together, leaving 2049 after the push. Dropping
    // half keeps the costly front erase rare, but positions in Recorded() shift when it happens.
    if (state.recorded.size() >= kMaxRecorded) {
        state.recorded.erase(state.recorded.begin(), state.recorded.begin() + kMaxRecorded / 2);
    }
    state.recorded.push_back(pattern);
    // Runs after the push, so a callback that looks at Recorded() finds its own pattern last.
    if (state.rumble) state.rumble(pattern, RumbleFor(pattern));
}

const std::vector<HapticPattern>& Haptics::Recorded() {
    return State().recorded;
}

void Haptics::ClearRecorded() {
    State().recorded.clear();
}

void Haptics::SetRumbleCallback(RumbleCallback callback) {
    State().rumble = std::move(callback);
}

RumblePulse Haptics::RumbleFor(HapticPattern pattern) {
    switch (pattern) {
        case HapticPattern::Selection:
            return {0.0f, 0.25f, 20};
        case HapticPattern::LightImpact:
            return {0.15f, 0.35f, 30};
        case HapticPattern::MediumImpact:
            return {0.35f, 0.55f, 40};
        case HapticPattern::RigidImpact:
            return {0.6f, 0.9f, 35};
        case HapticPattern::Success:
            return {0.3f, 0.6f, 120};
        case HapticPattern::Failure:
            return {0.7f, 0.4f, 220};
    }
    // Reached only by a value outside the enum, and gives a pulse of zero strength and length.
    // Leaving out a default case lets compilers warn when a new pattern has no entry.
    return {};
}

std::string_view Haptics::Name(HapticPattern pattern) {
    switch (pattern) {
        case HapticPattern::Selection:
            return "Selection";
        case HapticPattern::LightImpact:
            return "LightImpact";
        case HapticPattern::MediumImpact:
            return "MediumImpact";
        case HapticPattern::RigidImpact:
            return "RigidImpact";
        case HapticPattern::Success:
            return "Success";
        case HapticPattern::Failure:
            return "Failure";
    }
    return "Unknown";
}

}  // namespace eng
