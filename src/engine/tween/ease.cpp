/*
 * Turns a tween's linear progress into eased progress through closed-form formulas or a curve, and
 * converts eases to and from their names. The main function first settles the two ends and the
 * duration, then picks one formula; the bounce and elastic cases lean on the helpers in the
 * unnamed namespace. The two name functions share one table, indexed by the enumerator's value.
 */
#include "engine/tween/ease.h"

#include <array>
#include <cmath>

#include "engine/core/curve.h"
#include "engine/core/math.h"

namespace eng {
namespace {

constexpr float kTwoPi = 2.f * kPi;
constexpr float kHalfPi = 0.5f * kPi;

// Four parabolas of equal steepness that meet where each reaches 1. Every branch shifts x to the
// centre of its arc and lifts the arc's lowest point: x = 0.5 takes the second branch, becomes
// -0.04545 and gives 0.0156 + 0.75 = 0.7656.
float OutBounce(float x) {
    if (x < 1.f / 2.75f) return 7.5625f * x * x;
    if (x < 2.f / 2.75f) {
        x -= 1.5f / 2.75f;
        return 7.5625f * x * x + 0.75f;
    }
    if (x < 2.5f / 2.75f) {
        x -= 2.25f / 2.75f;
        return 7.5625f * x * x + 0.9375f;
    }
    x -= 2.625f / 2.75f;
    return 7.5625f * x * x + 0.984375f;
}

// OutBounce turned around in both directions: InBounce(0.5) = 1 - 0.7656 = 0.2344.
float InBounce(float x) {
    return 1.f - OutBounce(1.f - x);
}

// Phase shift of the elastic eases; amplitudes below 1 become 1.
float ElasticShift(float& amplitude, float period) {
    if (amplitude < 1.f) {
        amplitude = 1.f;
        return period / 4.f;
    }
    // With this shift, amplitude times the sine starts at -1, so OutElastic leaves 0 without a
    // jump. Amplitude 2 and period 0.3 give asin(0.5) = pi / 6 and a shift of 0.025.
    return period / kTwoPi * std::asin(1.f / amplitude);
}

// The order must match the enumerators of Ease, because both name functions convert between value
// and index by a plain cast.
constexpr std::array<std::string_view, 19> kNames = {
    "Linear",    "InSine",      "OutSine",    "InOutSine",  "InQuad",      "OutQuad",   "InOutQuad",
    "InCubic",   "OutCubic",    "InOutCubic", "InBack",     "OutBack",     "InOutBack", "InBounce",
    "OutBounce", "InOutBounce", "InElastic",  "OutElastic", "InOutElastic"};

}  // namespace

float EaseFunction(Ease ease, float x, float overshootOrAmplitude, float period, float duration) {
    // Exact ends for every ease: a finished tween lands on its end value.
    if (!(x > 0.f)) return 0.f;
    if (x >= 1.f) return 1.f;
    const float s = overshootOrAmplitude;
    // A zero, negative or NaN duration becomes 1, which keeps the default elastic periods above
    // zero and the divisions by p valid.
    if (!(duration > 0.f)) duration = 1.f;
    switch (ease) {
        case Ease::Linear:
            return x;
        case Ease::InSine:
            return 1.f - std::cos(x * kHalfPi);
        case Ease::OutSine:
            return std::sin(x * kHalfPi);
        case Ease::InOutSine:
            return -0.5f * (std::cos(kPi * x) - 1.f);
        case Ease::InQuad:
            return x * x;
        case Ease::OutQuad:
            return -x * (x - 2.f);
        // A parabola up to 0.5, then its mirror image: x = 0.75 gives u = 0.5 and a result of
        // 0.875.
        case Ease::InOutQuad: {
            float u = 2.f * x;
            if (u < 1.f) return 0.5f * u * u;
            u -= 1.f;
            return -0.5f * (u * (u - 2.f) - 1.f);
        }
        case Ease::InCubic:
            return x * x * x;
        case Ease::OutCubic: {
            const float y = x - 1.f;
            return y * y * y + 1.f;
        }
        case Ease::InOutCubic: {
            float u = 2.f * x;
            if (u < 1.f) return 0.5f * u * u * u;
            u -= 2.f;
            return 0.5f * (u * u * u + 2.f);
        }
        // The bracket is negative while x < s / (s + 1), which pulls the value below 0 first: x =
        // 0.2 with the default s gives about -0.046.
        case Ease::InBack:
            return x * x * ((s + 1.f) * x - s);
        case Ease::OutBack: {
            const float y = x - 1.f;
            return y * y * ((s + 1.f) * y + s) + 1.f;
        }
        case Ease::InOutBack: {
            const float s2 = s * 1.525f;
            float u = 2.f * x;
            if (u < 1.f) return 0.5f * (u * u * ((s2 + 1.f) * u - s2));
            u -= 2.f;
            return 0.5f * (u * u * ((s2 + 1.f) * u + s2) + 2.f);
        }
        case Ease::InBounce:
            return InBounce(x);
        case Ease::OutBounce:
            return OutBounce(x);
        case Ease::InOutBounce:
            if (x < 0.5f) return InBounce(2.f * x) * 0.5f;
            return OutBounce(2.f * x - 1.f) * 0.5f + 0.5f;
        case Ease::InElastic: {
            float a = s;
            // The period is in seconds, so y is scaled by the duration inside the sine. A 2 s
            // tween without a period of its own swings once in 0.6 s.
            const float p = period > 0.f ? period : 0.3f * duration;
            const float shift = ElasticShift(a, p);
            const float y = x - 1.f;
            return -(a * std::pow(2.f, 10.f * y) * std::sin((y * duration - shift) * kTwoPi / p));
        }
        case Ease::OutElastic: {
            float a = s;
            const float p = period > 0.f ? period : 0.3f * duration;
            const float shift = ElasticShift(a, p);
            return a * std::pow(2.f, -10.f * x) * std::sin((x * duration - shift) * kTwoPi / p) +
                   1.f;
        }
        case Ease::InOutElastic: {
            // Penner's form: u runs over [0, 2] in half durations.
            float a = s;
            const float p = period > 0.f ? period : 0.45f * duration;
            const float shift = ElasticShift(a, p);
            const float u = 2.f * x - 1.f;
            if (u < 0.f)
                return -0.5f * (a * std::pow(2.f, 10.f * u) *
                                std::sin((u * duration - shift) * kTwoPi / p));
            return a * std::pow(2.f, -10.f * u) * std::sin((u * duration - shift) * kTwoPi / p) *
                       0.5f +
                   1.f;
        }
    }
    // Reached only by a value outside the enumerators, which then acts as Linear.
    return x;
}

float EaseFunction(const Curve& curve, float x) {
    x = Clamp01(x);
    const float end = curve.EndTime();
    return curve.Evaluate(end > 0.f ? x * end : x);
}

std::string_view EaseName(Ease ease) {
    const auto i = static_cast<size_t>(ease);
    // Negative values become huge in the cast and fail this test too.
    return i < kNames.size() ? kNames[i] : std::string_view("Linear");
}

std::optional<Ease> EaseFromName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<Ease>(i);
    return std::nullopt;
}

}  // namespace eng
