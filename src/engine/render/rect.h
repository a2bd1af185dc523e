#pragma once
// An axis-aligned rectangle: position of its minimum corner and its size.
// Used in pixels by the 2D batch and the camera's pixel viewport, and in
// normalised units (0..1) by the camera's viewport rect.

#include "engine/core/math.h"

namespace eng {

struct Rect {
    float x = 0.f;       ///< minimum x (left)
    float y = 0.f;       ///< minimum y (bottom in screen space)
    float width = 0.f;
    float height = 0.f;

    constexpr Rect() = default;
    constexpr Rect(float left, float bottom, float w, float h) : x(left), y(bottom), width(w), height(h) {}
    static constexpr Rect MinMax(float xMin, float yMin, float xMax, float yMax) {
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vec2 size() const { return {width, height}; }
    bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    /// The overlap of two rects; a rect of zero size when they do not meet.
    Rect Intersect(const Rect& o) const {
        const float x0 = x > o.x ? x : o.x;
        const float y0 = y > o.y ? y : o.y;
        float x1 = xMax() < o.xMax() ? xMax() : o.xMax();
        float y1 = yMax() < o.yMax() ? yMax() : o.yMax();
        if (x1 < x0) x1 = x0;
        if (y1 < y0) y1 = y0;
        return MinMax(x0, y0, x1, y1);
    }
    bool operator==(const Rect&) const = default;
};

}  // namespace eng
