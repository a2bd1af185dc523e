#pragma once
// An axis-aligned box given by centre and half-size (extents), in whatever
// space its owner states (mesh bounds are in mesh space).

#include <algorithm>

#include "engine/core/math.h"

namespace eng {

struct Bounds {
    Vec3 center{0.f};
    Vec3 extents{0.f};  ///< half of the size along each axis

    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.f; }
    static Bounds MinMax(Vec3 lo, Vec3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
    void Encapsulate(Vec3 p) {
        *this = MinMax(glm::min(min(), p), glm::max(max(), p));
    }
    bool Contains(Vec3 p) const {
        const Vec3 lo = min(), hi = max();
        return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
    }
    /// The world-space box around this box moved by `m`.
    Bounds Transformed(const Mat4& m) const {
        const Vec3 c = Vec3(m * Vec4(center, 1.f));
        Vec3 e{0.f};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) e[i] += std::abs(m[j][i]) * extents[j];
        return {c, e};
    }
};

}  // namespace eng
