#pragma once
// What a run earned, for the run report: the result screens announce the
// coins a finished level paid and the ad scheduler every rewarded video
// watched to the end. Raising one without listeners does nothing.

#include <cstdint>

#include "engine/core/event.h"

namespace game {

struct PlayTally {
    /// A result screen paid coins for the level just finished (the purse,
    /// three times it after a video, or a tournament's reward).
    static inline eng::Event<uint64_t> onLevelRewardPaid;
    /// A rewarded video was watched to the end.
    static inline eng::Event<> onVideoWatched;
};

}  // namespace game
