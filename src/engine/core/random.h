#pragma once
// The one engine random source. Seedable (--seed) and deterministic for a
// seed on every platform: the generator and the mapping to ranges are ours,
// not the standard library's distributions.

#include <cstdint>

namespace eng {

class Random {
  public:
    static void Seed(uint64_t seed);
    /// Uniform integer in [a, b): the upper bound is excluded. b <= a returns a.
    static int Range(int a, int b);
    /// Uniform float in [a, b]: both ends included.
    static float Range(float a, float b);
    /// Uniform float in [0, 1], both ends included.
    static float Value();
    /// Raw 32 random bits.
    static uint32_t NextU32();

    /// The generator's state: what is drawn between SaveState and
    /// RestoreState leaves the draws after it as they would have been.
    struct State {
        uint32_t s[4] = {};
    };
    static State SaveState();
    static void RestoreState(const State& state);
};

/// A second stream for what is only seen (particles): drawing from it never
/// changes what Random gives next, so a seed plays the same game in a window
/// as headless, where nothing is drawn. Random::Seed seeds it too.
class PictureRandom {
  public:
    /// Uniform float in [0, 1], both ends included.
    static float Value();
    /// Uniform float in [a, b]: both ends included.
    static float Range(float a, float b);
};

}  // namespace eng
