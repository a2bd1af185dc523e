/*
 * Runs two separate generator states, one for Random and one for PictureRandom, through shared
 * helpers that take the state as an argument. Seed sets both from one number, and each draw
 * advances its state through Next. SaveState and RestoreState cover the Random stream only.
 */
#include "engine/core/random.h"

namespace eng {
namespace {

// xoshiro128** seeded through splitmix64: small, fast, well distributed.
struct State {
    uint32_t s[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x12345678u};
};

State& Gen() {
    static State state;
    return state;
}

// The picture's own stream (see PictureRandom), seeded beside the game's.
State& PictureGen() {
    static State state = {{0x85EBCA6Bu, 0xC2B2AE35u, 0x27D4EB2Fu, 0x165667B1u}};
    return state;
}

// Xored into the seed so that the two streams start from different states.
constexpr uint64_t kPictureSalt = 0x5049435455524531ull;

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint32_t Rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

void SeedState(State& g, uint64_t seed) {
    uint64_t x = seed;
    const uint64_t a = SplitMix(x), b = SplitMix(x);
    g.s[0] = static_cast<uint32_t>(a);
    g.s[1] = static_cast<uint32_t>(a >> 32);
    g.s[2] = static_cast<uint32_t>(b);
    g.s[3] = static_cast<uint32_t>(b >> 32);
    // An all-zero state would yield zeros forever, since the step consists of xors, shifts and
    // rotations.
    if ((g.s[0] | g.s[1] | g.s[2] | g.s[3]) == 0) g.s[0] = 1;
}

uint32_t Next(State& g) {
    uint32_t* s = g.s;
    const uint32_t result = Rotl(s[1] * 5, 7) * 9;
    const uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

// 24 bits over [0, 2^24 − 1] so that both 0 and 1 are reachable exactly.
float UnitValue(State& g) {
    // A float holds integers up to 2^24 exactly, so nothing is rounded before the division.
    return static_cast<float>(Next(g) >> 8) / static_cast<float>(0xFFFFFF);
}

float FloatRange(State& g, float a, float b) {
    const float v = UnitValue(g);
    // Returns b itself, because a + (b - a) can round to a neighbouring value.
    if (v >= 1.f) return b;
    return a + (b - a) * v;
}

}  // namespace

void Random::Seed(uint64_t seed) {
    SeedState(Gen(), seed);
    SeedState(PictureGen(), seed ^ kPictureSalt);
}

Random::State Random::SaveState() {
    Random::State out;
    for (int i = 0; i < 4; ++i) out.s[i] = Gen().s[i];
    return out;
}

void Random::RestoreState(const Random::State& state) {
    for (int i = 0; i < 4; ++i) Gen().s[i] = state.s[i];
}

uint32_t Random::NextU32() {
    return Next(Gen());
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    // Widened first: from INT_MIN to INT_MAX the span is 4294967295, which would overflow int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    // Rejection sampling keeps every value equally likely.
    const uint64_t limit = (0x100000000ull / span) * span;
    // For a span of 6 the limit is 4294967292: the four highest draws are repeated, and each
    // remainder is then equally frequent.
    uint64_t r;
    do {
        r = NextU32();
    } while (r >= limit);
    return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(r % span));
}

float Random::Value() {
    return UnitValue(Gen());
}

float Random::Range(float a, float b) {
    return FloatRange(Gen(), a, b);
}

float PictureRandom::Value() {
    return UnitValue(PictureGen());
}

float PictureRandom::Range(float a, float b) {
    return FloatRange(PictureGen(), a, b);
}

}  // namespace eng
