#pragma once
// Keyframed curve: keys in time order, evaluated by cubic Hermite between
// neighbours (or a cubic Bézier when a key carries weights other than 1/3).
// Ends are clamped: before the first key its value holds, after the last key
// the last value. Used for ground profiles and obstacle patterns.

#include <cstddef>
#include <vector>

namespace eng {

struct Keyframe {
    float time = 0.f;
    float value = 0.f;
    float inTangent = 0.f;   ///< slope (value per time) arriving at the key
    float outTangent = 0.f;  ///< slope leaving the key
    float inWeight = 1.f / 3.f;
    float outWeight = 1.f / 3.f;
    bool weighted = false;  ///< weights apply (otherwise plain Hermite)
};

class Curve {
public:
    Curve() = default;
    explicit Curve(std::vector<Keyframe> keys);

    /// Inserts a key keeping time order; returns its index. A key at an
    /// existing time replaces that key.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value);
    void RemoveKey(int index);
    void Clear() { m_keys.clear(); }

    const std::vector<Keyframe>& keys() const { return m_keys; }
    int length() const { return static_cast<int>(m_keys.size()); }
    const Keyframe& operator[](int i) const { return m_keys[static_cast<size_t>(i)]; }

    /// No keys → 0; one key → its value.
    float Evaluate(float t) const;

    float StartTime() const { return m_keys.empty() ? 0.f : m_keys.front().time; }
    float EndTime() const { return m_keys.empty() ? 0.f : m_keys.back().time; }

private:
    std::vector<Keyframe> m_keys;
};

/// Hermite value between k0 and k1 at parameter s in [0, 1] (exposed for tests).
float HermiteSegment(const Keyframe& k0, const Keyframe& k1, float t);

}  // namespace eng
