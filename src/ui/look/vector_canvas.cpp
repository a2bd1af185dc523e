#include "ui/look/vector_canvas.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

float Length(eng::Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}
float Dot(eng::Vec2 a, eng::Vec2 b) {
    return a.x * b.x + a.y * b.y;
}

/// Straight-alpha "over".
void Over(eng::Bitmap& b, int x, int y, eng::Color c) {
    if (c.a <= 0.f) return;
    uint8_t* p =
        &b.rgba[(static_cast<size_t>(y) * static_cast<size_t>(b.width) + static_cast<size_t>(x)) *
                4];
    const float da = p[3] / 255.f;
    const float outA = c.a + da * (1.f - c.a);
    if (outA <= 0.f) return;
    auto channel = [&](int i, float src) {
        const float dst = p[i] / 255.f;
        p[i] = eng::ToByte((src * c.a + dst * da * (1.f - c.a)) / outA);
    };
    channel(0, c.r);
    channel(1, c.g);
    channel(2, c.b);
    p[3] = eng::ToByte(outA);
}

}  // namespace

VectorCanvas::VectorCanvas(int pixels) : VectorCanvas(pixels, pixels) {}
VectorCanvas::VectorCanvas(int width, int height)
    : m_bitmap(std::max(1, width), std::max(1, height)) {}

VectorCanvas::Shape VectorCanvas::Circle(eng::Vec2 centre, float radius) {
    return {[=](eng::Vec2 p) { return Length(p - centre) - radius; }, centre - eng::Vec2(radius),
            centre + eng::Vec2(radius)};
}

VectorCanvas::Shape VectorCanvas::RoundRect(eng::Vec2 min, eng::Vec2 max, float radius) {
    const eng::Vec2 centre = (min + max) * 0.5f;
    const eng::Vec2 half = (max - min) * 0.5f;
    const float r = std::min({radius, half.x, half.y});
    return {[=](eng::Vec2 p) {
                const eng::Vec2 q{std::abs(p.x - centre.x) - half.x + r,
                                  std::abs(p.y - centre.y) - half.y + r};
                const eng::Vec2 outside{std::max(q.x, 0.f), std::max(q.y, 0.f)};
                return Length(outside) + std::min(std::max(q.x, q.y), 0.f) - r;
            },
            min, max};
}

VectorCanvas::Shape VectorCanvas::Polygon(std::vector<eng::Vec2> points) {
    eng::Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (const eng::Vec2& q : points) {
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    }
    Shape shape;
    shape.min = lo;
    shape.max = hi;
    shape.distance = [pts = std::move(points)](eng::Vec2 p) {
        const size_t n = pts.size();
        if (n < 3) return 1e9f;
        float d = Dot(p - pts[0], p - pts[0]);
        float s = 1.f;
        for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
            const eng::Vec2 e = pts[j] - pts[i];
            const eng::Vec2 w = p - pts[i];
            const float t = std::clamp(Dot(w, e) / std::max(Dot(e, e), 1e-9f), 0.f, 1.f);
            const eng::Vec2 b = w - e * t;
            d = std::min(d, Dot(b, b));
            const bool c1 = p.y >= pts[i].y;
            const bool c2 = p.y < pts[j].y;
            const bool c3 = e.x * w.y > e.y * w.x;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
        }
        return s * std::sqrt(d);
    };
    return shape;
}

VectorCanvas::Shape VectorCanvas::Capsule(eng::Vec2 a, eng::Vec2 b, float radius) {
    return {[=](eng::Vec2 p) {
                const eng::Vec2 pa = p - a;
                const eng::Vec2 ba = b - a;
                const float h = std::clamp(Dot(pa, ba) / std::max(Dot(ba, ba), 1e-9f), 0.f, 1.f);
                return Length(pa - ba * h) - radius;
            },
            eng::Vec2{std::min(a.x, b.x), std::min(a.y, b.y)} - eng::Vec2(radius),
            eng::Vec2{std::max(a.x, b.x), std::max(a.y, b.y)} + eng::Vec2(radius)};
}

VectorCanvas::Shape VectorCanvas::Ring(eng::Vec2 centre, float radius, float thickness) {
    const float outer = radius + thickness * 0.5f;
    return {[=](eng::Vec2 p) { return std::abs(Length(p - centre) - radius) - thickness * 0.5f; },
            centre - eng::Vec2(outer), centre + eng::Vec2(outer)};
}

VectorCanvas::Shape VectorCanvas::Subtract(Shape a, Shape b) {
    const eng::Vec2 lo = a.min, hi = a.max;
    return {[a = std::move(a.distance), b = std::move(b.distance)](eng::Vec2 p) {
                return std::max(a(p), -b(p));
            },
            lo, hi};
}
VectorCanvas::Shape VectorCanvas::Union(Shape a, Shape b) {
    const eng::Vec2 lo{std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y)};
    const eng::Vec2 hi{std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y)};
    return {[a = std::move(a.distance), b = std::move(b.distance)](eng::Vec2 p) {
                return std::min(a(p), b(p));
            },
            lo, hi};
}
VectorCanvas::Shape VectorCanvas::Intersect(Shape a, Shape b) {
    const eng::Vec2 lo{std::max(a.min.x, b.min.x), std::max(a.min.y, b.min.y)};
    const eng::Vec2 hi{std::min(a.max.x, b.max.x), std::min(a.max.y, b.max.y)};
    return {[a = std::move(a.distance), b = std::move(b.distance)](eng::Vec2 p) {
                return std::max(a(p), b(p));
            },
            lo, hi};
}

void VectorCanvas::PixelBox(const Shape& shape, int& x0, int& x1, int& y0, int& y1) const {
    // One pixel of margin on each side for the anti-aliased edge.
    const auto first = [](float units, float perPixel, int size) {
        return std::clamp(static_cast<int>(std::floor(units / perPixel)) - 1, 0, size);
    };
    const auto last = [](float units, float perPixel, int size) {
        return std::clamp(static_cast<int>(std::ceil(units / perPixel)) + 1, 0, size);
    };
    const float ux = UnitsPerPixelX(), uy = UnitsPerPixelY();
    x0 = first(std::max(shape.min.x, -1e6f), ux, m_bitmap.width);
    x1 = last(std::min(shape.max.x, 1e6f), ux, m_bitmap.width);
    y0 = first(std::max(shape.min.y, -1e6f), uy, m_bitmap.height);
    y1 = last(std::min(shape.max.y, 1e6f), uy, m_bitmap.height);
}

template <class ColorAt>
void VectorCanvas::FillWith(const Shape& shape, ColorAt colorAt) {
    const float ux = UnitsPerPixelX();
    const float uy = UnitsPerPixelY();
    const float pixel = std::max(ux, uy);
    int x0, x1, y0, y1;
    PixelBox(shape, x0, x1, y0, y1);
    for (int y = y0; y < y1; ++y) {
        const float py = (static_cast<float>(y) + 0.5f) * uy;
        for (int x = x0; x < x1; ++x) {
            const eng::Vec2 p{(static_cast<float>(x) + 0.5f) * ux, py};
            const float d = shape(p);
            const float coverage = std::clamp(0.5f - d / pixel, 0.f, 1.f);
            if (coverage <= 0.f) continue;
            eng::Color c = colorAt(py);
            c.a *= coverage;
            Over(m_bitmap, x, y, c);
        }
    }
}

void VectorCanvas::Fill(const Shape& shape, eng::Color color) {
    FillWith(shape, [&](float) { return color; });
}

void VectorCanvas::FillGradient(const Shape& shape, eng::Color top, eng::Color bottom) {
    FillWith(shape, [&](float y) {
        const float t = std::clamp(y / 100.f, 0.f, 1.f);
        return eng::Color{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
                          top.b + (bottom.b - top.b) * t, top.a + (bottom.a - top.a) * t};
    });
}

void VectorCanvas::FillPattern(const Shape& shape,
                               const std::function<eng::Color(eng::Vec2)>& colorAt) {
    const float ux = UnitsPerPixelX();
    const float uy = UnitsPerPixelY();
    const float pixel = std::max(ux, uy);
    int x0, x1, y0, y1;
    PixelBox(shape, x0, x1, y0, y1);
    for (int y = y0; y < y1; ++y) {
        const float py = (static_cast<float>(y) + 0.5f) * uy;
        for (int x = x0; x < x1; ++x) {
            const eng::Vec2 p{(static_cast<float>(x) + 0.5f) * ux, py};
            const float coverage = std::clamp(0.5f - shape(p) / pixel, 0.f, 1.f);
            if (coverage <= 0.f) continue;
            eng::Color c = colorAt(p);
            c.a *= coverage;
            Over(m_bitmap, x, y, c);
        }
    }
}

void VectorCanvas::DropShadow(float blur, eng::Vec2 offset, float opacity) {
    const int w = m_bitmap.width;
    const int h = m_bitmap.height;
    std::vector<float> alpha(static_cast<size_t>(w) * static_cast<size_t>(h), 0.f);
    const int ox = static_cast<int>(std::lround(offset.x / UnitsPerPixelX()));
    const int oy = static_cast<int>(std::lround(offset.y / UnitsPerPixelY()));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int sx = x - ox;
            const int sy = y - oy;
            if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
            alpha[static_cast<size_t>(y * w + x)] =
                m_bitmap.rgba[(static_cast<size_t>(sy) * static_cast<size_t>(w) +
                               static_cast<size_t>(sx)) *
                                  4 +
                              3] /
                255.f;
        }
    // Three box blurs approximate a gaussian.
    const int radius = std::max(1, static_cast<int>(std::lround(blur / UnitsPerPixelX() / 3.f)));
    std::vector<float> tmp(alpha.size());
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float sum = 0.f;
                for (int k = -radius; k <= radius; ++k) {
                    const int xx = std::clamp(x + k, 0, w - 1);
                    sum += alpha[static_cast<size_t>(y * w + xx)];
                }
                tmp[static_cast<size_t>(y * w + x)] = sum / static_cast<float>(2 * radius + 1);
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float sum = 0.f;
                for (int k = -radius; k <= radius; ++k) {
                    const int yy = std::clamp(y + k, 0, h - 1);
                    sum += tmp[static_cast<size_t>(yy * w + x)];
                }
                alpha[static_cast<size_t>(y * w + x)] = sum / static_cast<float>(2 * radius + 1);
            }
    }
    eng::Bitmap shadowed(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float a = alpha[static_cast<size_t>(y * w + x)] * opacity;
            if (a > 0.f) Over(shadowed, x, y, eng::Color{0.f, 0.f, 0.f, a});
            const uint8_t* p = &m_bitmap.rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) +
                                               static_cast<size_t>(x)) *
                                              4];
            if (p[3] > 0)
                Over(shadowed, x, y,
                     eng::Color{p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f});
        }
    m_bitmap = std::move(shadowed);
}

}  // namespace game
