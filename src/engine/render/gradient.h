#pragma once
// A colour gradient over t in [0, 1]: colour keys and alpha keys, each
// interpolated linearly between neighbours and held past the ends. No keys
// means white (opaque). Used for particle colour over lifetime.

#include <vector>

#include "engine/core/math.h"

namespace eng {

struct GradientColorKey {
    Color color = Color::White();  ///< alpha ignored
    float time = 0.f;              ///< 0..1
};

struct GradientAlphaKey {
    float alpha = 1.f;
    float time = 0.f;  ///< 0..1
};

class Gradient {
public:
    Gradient() = default;
    Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    /// Two-key gradient from `a` to `b` (colour and alpha).
    static Gradient FromTo(Color a, Color b);

    /// Keys are kept sorted by time.
    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    const std::vector<GradientColorKey>& colorKeys() const { return m_colorKeys; }
    const std::vector<GradientAlphaKey>& alphaKeys() const { return m_alphaKeys; }

    Color Evaluate(float t) const;

private:
    std::vector<GradientColorKey> m_colorKeys;
    std::vector<GradientAlphaKey> m_alphaKeys;
};

}  // namespace eng
