#pragma once
// Small option types shared by tweens and sequences.

namespace eng {

/// What a tween does at the end of each loop but the last.
enum class LoopType {
    Restart,      ///< jump back to the start value and play again
    Yoyo,         ///< play backwards, then forwards again, ...
    Incremental,  ///< continue from the end value by the same change (tweens only;
                  ///< a sequence treats it as Restart)
};

/// How an Euler rotation tween reaches its end angles.
enum class RotateMode {
    Fast,  ///< each axis takes the shorter way (at most 180°); relative tweens never shorten
    FastBeyond360,  ///< angles are interpolated as given: 0 → 720 spins twice
};

}  // namespace eng
