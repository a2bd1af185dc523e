#pragma once
// A small vector rasteriser for the game's own icons and rounded cards:
// shapes given by signed distance (circles, rounded rectangles, polygons,
// capsules, rings) filled with anti-aliased edges into an RGBA bitmap, and a
// soft drop shadow baked under everything drawn so far. Shapes are given in
// a unit box (0..100 on both axes, y down) that maps onto the whole bitmap.
// Pure CPU work, run once when a screen is built.

#include <functional>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/bitmap.h"

namespace game {

class VectorCanvas {
  public:
    /// A square bitmap of `pixels` × `pixels`, transparent.
    explicit VectorCanvas(int pixels);
    VectorCanvas(int width, int height);

    /// Signed distance in unit-box units: negative inside; with the box
    /// (unit-box units) outside which the distance is surely positive, so a
    /// fill visits only the pixels of that box.
    /// A bare distance function (any callable) has no box: fills visit
    /// every pixel.
    struct Shape {
        std::function<float(eng::Vec2)> distance;
        eng::Vec2 min{-1e9f, -1e9f}, max{1e9f, 1e9f};

        Shape() = default;
        template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Shape> &&
                                                    std::is_invocable_r_v<float, F&, eng::Vec2>>>
        Shape(F f) : distance(std::move(f)) {}  // NOLINT: a lambda is a shape
        Shape(std::function<float(eng::Vec2)> d, eng::Vec2 lo, eng::Vec2 hi)
            : distance(std::move(d)), min(lo), max(hi) {}
        float operator()(eng::Vec2 p) const { return distance(p); }
    };

    static Shape Circle(eng::Vec2 centre, float radius);
    static Shape RoundRect(eng::Vec2 min, eng::Vec2 max, float radius);
    /// A closed polygon (either winding).
    static Shape Polygon(std::vector<eng::Vec2> points);
    /// A segment with round ends.
    static Shape Capsule(eng::Vec2 a, eng::Vec2 b, float radius);
    static Shape Ring(eng::Vec2 centre, float radius, float thickness);
    /// Everything in `a` that is not in `b`.
    static Shape Subtract(Shape a, Shape b);
    static Shape Union(Shape a, Shape b);
    static Shape Intersect(Shape a, Shape b);

    /// Fills `shape` in `color` over what is there.
    void Fill(const Shape& shape, eng::Color color);
    /// Fills `shape` with a vertical gradient from `top` to `bottom` (unit-box y 0 → 100).
    void FillGradient(const Shape& shape, eng::Color top, eng::Color bottom);
    /// Fills `shape` with the colour `colorAt` gives at each point (unit-box units).
    void FillPattern(const Shape& shape, const std::function<eng::Color(eng::Vec2)>& colorAt);
    /// Puts a blurred, offset copy of everything drawn so far under it.
    /// `blur` and `offset` in unit-box units.
    void DropShadow(float blur, eng::Vec2 offset, float opacity);

    const eng::Bitmap& bitmap() const { return m_bitmap; }
    eng::Bitmap Take() { return std::move(m_bitmap); }

  private:
    float UnitsPerPixelX() const { return 100.f / static_cast<float>(m_bitmap.width); }
    float UnitsPerPixelY() const { return 100.f / static_cast<float>(m_bitmap.height); }
    template <class ColorAt>
    void FillWith(const Shape& shape, ColorAt colorAt);
    /// The pixel rows and columns [x0, x1) × [y0, y1) the shape's box touches.
    void PixelBox(const Shape& shape, int& x0, int& x1, int& y0, int& y1) const;

    eng::Bitmap m_bitmap;
};

}  // namespace game
