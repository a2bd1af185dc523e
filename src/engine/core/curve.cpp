/*
 * Stores keyframes in time order and evaluates the value at a given time. Evaluate clamps at the
 * ends, finds the two keys around t, then picks the cheap Hermite form or, for weights away from
 * 1/3, the Bézier solver. The lookups are binary searches, so the constructor and AddKey both keep
 * the keys sorted.
 */
#include "engine/core/curve.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

bool IsOneThird(float w) { return std::fabs(w - 1.f / 3.f) < 1e-6f; }

// Cubic Bézier in (time, value): control points at w_out·dt and w_in·dt along
// the tangents. Solves x(u) = t by Newton with a bisection fallback.
float BezierSegment(const Keyframe& k0, const Keyframe& k1, float t) {
    // Must be above zero, as the first guess for u divides by it; Evaluate picks k0.time <= t <
    // k1.time.
    const float dt = k1.time - k0.time;
    const float wOut = k0.weighted ? k0.outWeight : 1.f / 3.f;
    const float wIn = k1.weighted ? k1.inWeight : 1.f / 3.f;
    const float x0 = k0.time, x1 = k0.time + wOut * dt, x2 = k1.time - wIn * dt, x3 = k1.time;
    const float y0 = k0.value, y1 = k0.value + k0.outTangent * wOut * dt;
    const float y2 = k1.value - k1.inTangent * wIn * dt, y3 = k1.value;
    auto bez = [](float a, float b, float c, float d, float u) {
        const float v = 1.f - u;
        return v * v * v * a + 3.f * v * v * u * b + 3.f * v * u * u * c + u * u * u * d;
    };
    auto bezDeriv = [](float a, float b, float c, float d, float u) {
        const float v = 1.f - u;
        return 3.f * v * v * (b - a) + 6.f * v * u * (c - b) + 3.f * u * u * (d - c);
    };
    float lo = 0.f, hi = 1.f;
    // Linear first guess, already exact when both weights are 1/3, because time then grows evenly
    // with u.
    float u = (t - x0) / dt;
    for (int i = 0; i < 32; ++i) {
        const float x = bez(x0, x1, x2, x3, u) - t;
        if (std::fabs(x) < 1e-6f * std::max(1.f, std::fabs(dt))) break;
        if (x > 0.f) hi = u; else lo = u;
        const float d = bezDeriv(x0, x1, x2, x3, u);
        float next = d != 0.f ? u - x / d : -1.f;
        // A Newton step outside the bracket, or the -1 used for a zero slope, falls back to the
        // midpoint. The negated test also catches NaN.
        if (!(next > lo && next < hi)) next = 0.5f * (lo + hi);
        u = next;
    }
    return bez(y0, y1, y2, y3, u);
}

}  // namespace

Curve::Curve(std::vector<Keyframe> keys) : m_keys(std::move(keys)) {
    // Stable, so keys sharing a time keep their given order and form a jump: with values 2 then 5
    // at time 1, Evaluate(1) uses the 5.
    std::stable_sort(m_keys.begin(), m_keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

int Curve::AddKey(const Keyframe& key) {
    auto it = std::lower_bound(m_keys.begin(), m_keys.end(), key.time,
                               [](const Keyframe& k, float time) { return k.time < time; });
    if (it != m_keys.end() && it->time == key.time) {
        *it = key;
        return static_cast<int>(it - m_keys.begin());
    }
    it = m_keys.insert(it, key);
    return static_cast<int>(it - m_keys.begin());
}

int Curve::AddKey(float time, float value) {
    Keyframe k;
    k.time = time;
    k.value = value;
    return AddKey(k);
}

void Curve::RemoveKey(int index) {
    if (index < 0 || index >= length()) return;
    m_keys.erase(m_keys.begin() + index);
}

float HermiteSegment(const Keyframe& k0, const Keyframe& k1, float t) {
    const float dt = k1.time - k0.time;
    if (dt <= 0.f) return k0.value;
    // An infinite tangent means a step: k0's value holds until k1. Checked first, since infinity
    // times a zero weight would give NaN.
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
    const float s = (t - k0.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    // Slopes are per unit of time, so they are scaled by dt to match s, which runs from 0 to 1.
    const float m0 = k0.outTangent * dt, m1 = k1.inTangent * dt;
    return (2.f * s3 - 3.f * s2 + 1.f) * k0.value + (s3 - 2.f * s2 + s) * m0 + (-2.f * s3 + 3.f * s2) * k1.value +
           (s3 - s2) * m1;
}

float Curve::Evaluate(float t) const {
    if (m_keys.empty()) return 0.f;
    if (m_keys.size() == 1 || t <= m_keys.front().time) return m_keys.front().value;
    if (t >= m_keys.back().time) return m_keys.back().value;
    auto it = std::upper_bound(m_keys.begin(), m_keys.end(), t,
                               [](float time, const Keyframe& k) { return time < k.time; });
    const Keyframe& k1 = *it;
    // With t strictly between the first and last times, the key found is never the first, so it
    // has a predecessor.
    const Keyframe& k0 = *(it - 1);
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
    // Only the weights facing this segment count: k0's outgoing and k1's incoming one.
    const bool weighted = (k0.weighted && !IsOneThird(k0.outWeight)) || (k1.weighted && !IsOneThird(k1.inWeight));
    return weighted ? BezierSegment(k0, k1, t) : HermiteSegment(k0, k1, t);
}

}  // namespace eng
