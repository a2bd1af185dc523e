/*
 * Holds colour and alpha keys in two separate lists and evaluates each at t on its own, so their
 * key times need not match. SetKeys sorts both lists, and Sample relies on that order to find the
 * neighbours of t.
 */
#include "engine/render/gradient.h"

#include <algorithm>

namespace eng {

Gradient::Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    SetKeys(std::move(colorKeys), std::move(alphaKeys));
}

Gradient Gradient::FromTo(Color a, Color b) {
    return Gradient({{a, 0.f}, {b, 1.f}}, {{a.a, 0.f}, {b.a, 1.f}});
}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    m_colorKeys = std::move(colorKeys);
    m_alphaKeys = std::move(alphaKeys);
    // A stable sort keeps keys of equal time in the caller's order, which decides the direction of
    // a hard step.
    std::stable_sort(m_colorKeys.begin(), m_colorKeys.end(), [](auto& a, auto& b) { return a.time < b.time; });
    std::stable_sort(m_alphaKeys.begin(), m_alphaKeys.end(), [](auto& a, auto& b) { return a.time < b.time; });
}

namespace {
template <class Key, class Value, class Get>
Value Sample(const std::vector<Key>& keys, float t, Value none, Get get) {
    if (keys.empty()) return none;
    if (t <= keys.front().time) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    for (size_t i = 1; i < keys.size(); ++i) {
        // The first key at or after t closes the segment. With keys at 0.2 and 0.6, t = 0.3 gives
        // s = 0.1 / 0.4 = 0.25. Between the ends, two keys sharing a time make a jump: t at that
        // time gives the first, and later values blend from the second.
        if (t <= keys[i].time) {
            const Key& a = keys[i - 1];
            const Key& b = keys[i];
            const float span = b.time - a.time;
            const float s = span > 0.f ? (t - a.time) / span : 1.f;
            return get(a) + (get(b) - get(a)) * s;
        }
    }
    // Reached when t is NaN, as every comparison above is then false.
    return get(keys.back());
}
}  // namespace

Color Gradient::Evaluate(float t) const {
    const Vec3 rgb = Sample(m_colorKeys, t, Vec3(1.f), [](const GradientColorKey& k) {
        return Vec3(k.color.r, k.color.g, k.color.b);
    });
    const float a = Sample(m_alphaKeys, t, 1.f, [](const GradientAlphaKey& k) { return k.alpha; });
    return {rgb.x, rgb.y, rgb.z, a};
}

}  // namespace eng
