/*
 * Turns a sprite, or a flat colour, into triangles over the element's rect. PopulateMesh picks the
 * rect and uv window once and hands them to a plain quad, a nine-slice grid or a partial fill.
 * Each path cuts position and uv together, and the sliced and filled paths fall back to the plain
 * quad when there is no border to keep or the fill is complete.
 */
#include "engine/widgets/image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/texture.h"
#include "engine/widgets/rect_transform.h"

namespace eng {
namespace {

// Position in a rect and its uv window for a point given in the rect's
// normalised square [-1, 1]².
UiVertex SquarePoint(Vec2 s, const Rect& r, const Rect& uv, Color c) {
    const Vec2 f = (s + Vec2(1.f)) * 0.5f;
    return {{r.x + f.x * r.width, r.y + f.y * r.height}, {uv.x + f.x * uv.width, uv.y + f.y * uv.height}, c};
}

// Where a ray from the centre at `degrees` leaves the square [-1, 1]².
Vec2 SquareEdge(float degrees) {
    // Dividing by the larger component puts the point on an edge: 30 degrees gives (0.866, 0.5) /
    // 0.866 = (1, 0.577). That component is at least about 0.707, so the division is well defined.
    const Vec2 d{std::cos(degrees * kDeg2Rad), std::sin(degrees * kDeg2Rad)};
    const float m = std::max(std::abs(d.x), std::abs(d.y));
    return d / m;
}

}  // namespace

std::shared_ptr<Texture> Image::mainTexture() const { return sprite ? sprite->texture : nullptr; }

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !sprite || !sprite->texture) return;
    // A sprite 64 texels wide at 200 pixels per unit becomes 64 * 100 / 200 = 32 wide; a ppu of
    // zero or less counts as 100.
    const float ppu = sprite->pixelsPerUnit > 0.f ? sprite->pixelsPerUnit : 100.f;
    const Vec2 size = sprite->pixelSize() * (100.f / ppu);
    // Bringing the anchors together makes sizeDelta the size itself, not an addition to a
    // stretched span.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(size);
}

void Image::PopulateMesh(std::vector<UiVertex>& out) const {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    const Rect r = rt->rect();
    const Rect uv = sprite ? sprite->uv : Rect(0.f, 0.f, 1.f, 1.f);
    switch (type) {
        case Type::Simple: AddQuad(out, r, uv, color); break;
        case Type::Sliced: AddSliced(out, r, uv); break;
        case Type::Filled: AddFilled(out, r, uv); break;
    }
}

void Image::AddSliced(std::vector<UiVertex>& out, const Rect& r, const Rect& uv) const {
    if (!sprite || !sprite->texture || sprite->border == Vec4(0.f)) {
        AddQuad(out, r, uv, color);
        return;
    }
    const float ppu = std::max(1e-3f, sprite->pixelsPerUnit * pixelsPerUnitMultiplier);
    // Border sizes in reference px, shrunk evenly when the rect is too small.
    Vec4 b = sprite->border * (100.f / ppu);
    // Borders are x left, y bottom, z right, w top. Left 30 and right 10 in a rect 20 wide give k
    // = 0.5, so they shrink to 15 and 5 and the middle column vanishes.
    const float sumX = b.x + b.z, sumY = b.y + b.w;
    if (sumX > r.width && sumX > 0.f) {
        const float k = r.width / sumX;
        b.x *= k;
        b.z *= k;
    }
    if (sumY > r.height && sumY > 0.f) {
        const float k = r.height / sumY;
        b.y *= k;
        b.w *= k;
    }
    const Vec2 tex{static_cast<float>(sprite->texture->width()), static_cast<float>(sprite->texture->height())};
    const float xs[4] = {r.xMin(), r.xMin() + b.x, r.xMax() - b.z, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + b.y, r.yMax() - b.w, r.yMax()};
    // The uv cuts use the unscaled border in texels, so a shrunk corner still shows its whole
    // artwork.
    const float us[4] = {uv.xMin(), uv.xMin() + sprite->border.x / tex.x, uv.xMax() - sprite->border.z / tex.x, uv.xMax()};
    const float vs[4] = {uv.yMin(), uv.yMin() + sprite->border.y / tex.y, uv.yMax() - sprite->border.w / tex.y, uv.yMax()};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            // Columns and rows left without size by the shrinking above add no triangles.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            AddQuad(out, Rect::MinMax(xs[i], ys[j], xs[i + 1], ys[j + 1]), Rect::MinMax(us[i], vs[j], us[i + 1], vs[j + 1]),
                    color);
        }
    }
}

void Image::AddFilled(std::vector<UiVertex>& out, const Rect& r, const Rect& uv) const {
    const float f = m_fillAmount;
    if (f <= 0.f) return;
    if (f >= 1.f) {
        AddQuad(out, r, uv, color);
        return;
    }
    switch (fillMethod) {
        case FillMethod::Horizontal: {
            Rect p = r, t = uv;
            // Rect and uv shrink by the same fraction, so the sprite is revealed, not squeezed.
            // From the right at 0.25, a 200 px rect keeps its last 50 px and the last quarter of
            // its uv window.
            p.width *= f;
            t.width *= f;
            if (fillOrigin == kOriginRight) {
                p.x = r.xMax() - p.width;
                t.x = uv.xMax() - t.width;
            }
            AddQuad(out, p, t, color);
            return;
        }
        case FillMethod::Vertical: {
            Rect p = r, t = uv;
            p.height *= f;
            t.height *= f;
            if (fillOrigin == kOriginTop) {
                p.y = r.yMax() - p.height;
                t.y = uv.yMax() - t.height;
            }
            AddQuad(out, p, t, color);
            return;
        }
        case FillMethod::Radial360: {
            static constexpr float kStart[4] = {-90.f, 0.f, 90.f, 180.f};  // bottom, right, top, left
            // Angles run counterclockwise from the right, so a clockwise sweep is negative. The
            // clamp keeps fillOrigin inside the table.
            const float start = kStart[std::clamp(fillOrigin, 0, 3)];
            const float sweep = (fillClockwise ? -360.f : 360.f) * f;
            // Boundary points from the start ray to the end ray, with every
            // square corner passed on the way; a fan from the centre.
            std::vector<Vec2> rim{SquareEdge(start)};
            const float dir = sweep < 0.f ? -1.f : 1.f;
            std::vector<std::pair<float, Vec2>> corners;
            for (float corner = 45.f; corner < 360.f; corner += 90.f) {
                // Distance from the start ray to the corner along the sweep; adding 720 keeps
                // fmod's input positive. Clockwise from the bottom (-90), the corner at 225 gives
                // -315 + 720 = 405, hence 45: a quarter fill passes that corner alone.
                const float rel = std::fmod((corner - start) * dir + 720.f, 360.f);
                if (rel > 0.f && rel < std::abs(sweep)) corners.emplace_back(rel, SquareEdge(corner));
            }
            // The loop meets corners by angle, not in sweep order; unsorted, the fan's triangles
            // would cross.
            std::sort(corners.begin(), corners.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            for (auto& c : corners) rim.push_back(c.second);
            rim.push_back(SquareEdge(start + sweep));
            const UiVertex centre = SquarePoint({0.f, 0.f}, r, uv, color);
            for (size_t i = 0; i + 1 < rim.size(); ++i) {
                out.push_back(centre);
                out.push_back(SquarePoint(rim[i], r, uv, color));
                out.push_back(SquarePoint(rim[i + 1], r, uv, color));
            }
            return;
        }
    }
}

}  // namespace eng
