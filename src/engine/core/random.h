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
};

}  // namespace eng
