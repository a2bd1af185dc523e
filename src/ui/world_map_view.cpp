/*
 * Turns map outlines into tinted pictures and builds the world map's objects from them.
 * BuildWorldMap sends each outline through PlaceOutline, which fixes the picture's size and place
 * at once and leaves the drawing to a deferred texture that calls RasteriseOutline. Both sides
 * take their frame from FrameOf with the same density, so the bitmap fits the texture reserved for
 * it. The pictures are white inside a grey shore, which lets the image's colour tint a territory
 * without drawing it again.
 */
#include "ui/world_map_view.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "engine/core/game_object.h"
#include "engine/render/texture.h"
#include "engine/widgets/image.h"
#include "opponents/flag_pictures.h"
#include "opponents/world_map.h"
#include "ui/look/item_icons.h"
#include "ui/look/look.h"
#include "ui/look/vector_canvas.h"
#include "ui/tournament_panel.h"

namespace game::look::map {

namespace {

// Wider than the 1.9 texels (kShore + 0.5) the shore line reaches, so the picture's border never
// cuts it.
constexpr float kPad = 3.f;                 // texels around an outline's picture
constexpr float kShore = 1.4f;              // texels of the shore line
constexpr float kMaxPictureSide = 900.f;    // texels of the longest side
constexpr eng::Vec2 kFlagSize{38.f, 25.f};  // map units
constexpr eng::Vec2 kShadowOffset{3.f, -4.f};

const eng::Color kShoreTone{0.58f, 0.62f, 0.66f, 1.f};
const eng::Color kFree = eng::Color::FromHex(0x8ED66B);
const eng::Color kOtherLand = eng::Color::FromHex(0xD9E2CF);

// Projects p on the segment and clamps to its ends. Two equal points give ee = 0, and t = 0 then
// makes this the distance to a instead of a division by zero.
float SegmentDistance(eng::Vec2 p, eng::Vec2 a, eng::Vec2 b) {
    const eng::Vec2 e = b - a, w = p - a;
    const float ee = e.x * e.x + e.y * e.y;
    const float t = ee > 0.f ? std::clamp((w.x * e.x + w.y * e.y) / ee, 0.f, 1.f) : 0.f;
    const eng::Vec2 d = w - e * t;
    return std::sqrt(d.x * d.x + d.y * d.y);
}

/// A sprite over a w × h picture that `draw` makes when it is first shown.
eng::SpriteRef MakeSprite(int w, int h, std::function<eng::Bitmap()> draw,
                          const std::string& name) {
    auto texture = eng::Texture::Deferred(w, h, std::move(draw));
    texture->name = name;
    return eng::Sprite::Create(texture, {0.f, 0.f, 1.f, 1.f}, eng::Vec4(0.f), name);
}

/// Where the picture of an outline lies: its texel size, and its lower-left
/// corner and size in map coordinates.
struct OutlineFrame {
    eng::Vec2 lo{0.f}, hi{0.f};  ///< the outline's bounds
    int w = 1, h = 1;
    eng::Vec2 min{0.f}, size{0.f};
};

// `outline` must hold at least one point. `d` is texels per map unit: an outline of 100 × 50 units
// at d = 2 gives 206 × 106 texels, which cover 103 × 53 units.
OutlineFrame FrameOf(const std::vector<eng::Vec2>& outline, float d) {
    OutlineFrame f;
    f.lo = f.hi = outline.front();
    for (const eng::Vec2& p : outline) {
        f.lo = {std::min(f.lo.x, p.x), std::min(f.lo.y, p.y)};
        f.hi = {std::max(f.hi.x, p.x), std::max(f.hi.y, p.y)};
    }
    f.w = static_cast<int>(std::ceil((f.hi.x - f.lo.x) * d + 2.f * kPad));
    f.h = static_cast<int>(std::ceil((f.hi.y - f.lo.y) * d + 2.f * kPad));
    // The top edge is fixed at kPad above the outline and the rounding of h goes to the bottom,
    // because rows are counted down from hi.y. With a height of 50.2 at d = 2, 106.4 becomes 107
    // rows, so the margin is 1.5 units above and 1.8 below.
    f.min = {f.lo.x - kPad / d, f.hi.y + kPad / d - static_cast<float>(f.h) / d};
    f.size = {static_cast<float>(f.w) / d, static_cast<float>(f.h) / d};
    return f;
}

/// One outline as a picture placed in map coordinates (with its shadow).
eng::Image* PlaceOutline(const std::string& name, eng::Transform* parent,
                         const std::vector<eng::Vec2>& outline, eng::Color tint,
                         eng::GameObject** holderOut = nullptr) {
    eng::Vec2 lo = outline.front(), hi = outline.front();
    for (const eng::Vec2& p : outline) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    const float side = std::max(hi.x - lo.x, hi.y - lo.y);
    // Aims at kMaxPictureSide texels within 1 to 3 texels per unit: a side of 600 gives 1.5, a
    // side of 200 stops at 3. A side above 900 stays at 1, so its picture grows past the limit.
    // The inner max keeps a one-point outline from dividing by zero.
    const float density = std::clamp(kMaxPictureSide / std::max(side, 1.f), 1.f, 3.f);
    const OutlineFrame frame = FrameOf(outline, density);
    const eng::Vec2 min = frame.min, size = frame.size;
    // The picture is drawn when the map is first shown.
    eng::SpriteRef sprite = MakeSprite(
        frame.w, frame.h,
        [outline, density] {
            // The placement is already known from `frame`, so these two results are dropped. The
            // outline is captured by copy because the drawing runs after this function has
            // returned.
            eng::Vec2 at{0.f}, extent{0.f};
            return RasteriseOutline(outline, density, at, extent);
        },
        name);

    eng::GameObject* holder = eng::CreateUiObject(name, parent);
    eng::RectTransform* rect = eng::EnsureRectTransform(*holder);
    rect->SetCentered(size, min + size * 0.5f);
    // The shadow is created before the land, which puts it underneath and makes the land child 1;
    // BuildWorldMap fetches the land by that index.
    eng::GameObject* shadow = eng::CreateUiObject(name + "Shadow", holder->transform());
    eng::EnsureRectTransform(*shadow)->SetCentered(size, kShadowOffset);
    eng::Image* shade = shadow->AddComponent<eng::Image>();
    shade->sprite = sprite;
    shade->color = eng::Color{0.02f, 0.08f, 0.2f, 0.28f};
    shade->raycastTarget = false;
    eng::GameObject* land = eng::CreateUiObject(name + "Land", holder->transform());
    eng::EnsureRectTransform(*land)->SetStretchFull();
    eng::Image* image = land->AddComponent<eng::Image>();
    image->sprite = sprite;
    image->color = tint;
    image->raycastTarget = false;
    if (holderOut) *holderOut = holder;
    return image;
}

}  // namespace

// While selected, the mix towards kRival swings between 0.45 and 1, so the tint never returns
// fully to its base. It starts at 0.725 for pulse = 0 and repeats about every 1.26 s.
eng::Color LandColor(bool conquered, bool selected, float pulse) {
    const eng::Color base = conquered ? kGold : kFree;
    if (!selected) return base;
    const float t = 0.5f + 0.5f * std::sin(pulse * 5.f);
    const eng::Color hot = kRival;
    return eng::Color{base.r + (hot.r - base.r) * (0.45f + 0.55f * t),
                      base.g + (hot.g - base.g) * (0.45f + 0.55f * t),
                      base.b + (hot.b - base.b) * (0.45f + 0.55f * t), 1.f};
}

eng::SpriteRef ItemIcon(const UnlockableContentPtr& item) {
    return item ? ItemIconSprite(*item) : nullptr;
}

// Expects the coins as child 0 and the item as child 1, and centres the pair on x = 0. Widths of
// 100 and 60 with a spacing of 10 make a total of 170: coins at -35, item at 55. With the item
// hidden, the coins stand at 0.
void LayoutReward(eng::RectTransform* reward, float spacing) {
    if (!reward || reward->transform()->childCount() < 2) return;
    eng::RectTransform* coins =
        eng::EnsureRectTransform(*reward->transform()->GetChild(0)->gameObject());
    eng::RectTransform* item =
        eng::EnsureRectTransform(*reward->transform()->GetChild(1)->gameObject());
    const bool itemShown = item->gameObject()->activeSelf();
    const float cw = coins->sizeDelta().x, iw = itemShown ? item->sizeDelta().x : 0.f;
    const float total = cw + (itemShown ? spacing + iw : 0.f);
    coins->SetAnchoredPositionX(-total * 0.5f + cw * 0.5f);
    item->SetAnchoredPositionX(total * 0.5f - iw * 0.5f);
}

eng::Bitmap RasteriseOutline(const std::vector<eng::Vec2>& outline, float d, eng::Vec2& min,
                             eng::Vec2& size) {
    const OutlineFrame frame = FrameOf(outline, d);
    const eng::Vec2 lo = frame.lo, hi = frame.hi;
    const int w = frame.w, h = frame.h;
    std::vector<eng::Vec2> px;
    px.reserve(outline.size());
    // Map y grows upwards and rows grow downwards, so y is flipped here; the highest point lands
    // kPad rows below the top.
    for (const eng::Vec2& p : outline)
        px.push_back({(p.x - lo.x) * d + kPad, (hi.y - p.y) * d + kPad});
    min = frame.min;
    size = frame.size;

    std::vector<float> cover(static_cast<size_t>(w) * static_cast<size_t>(h), 0.f);
    std::vector<float> shore(cover.size(), 0.f);
    // Each texel row is sampled on four lines, at 0.125, 0.375, 0.625 and 0.875. Across the row
    // the coverage is computed exactly, so only the vertical direction needs samples.
    constexpr int kSub = 4;
    std::vector<float> xs;
    const size_t n = px.size();
    for (int row = 0; row < h; ++row) {
        for (int k = 0; k < kSub; ++k) {
            const float y = static_cast<float>(row) + (static_cast<float>(k) + 0.5f) / kSub;
            xs.clear();
            for (size_t i = 0, j = n - 1; i < n; j = i++) {
                const eng::Vec2 a = px[j], b = px[i];
                // An end exactly on the line counts as above it, so a vertex shared by two edges
                // gives a consistent crossing count. Horizontal edges are skipped here too, which
                // keeps b.y - a.y below from being zero.
                if ((a.y <= y) == (b.y <= y)) continue;
                xs.push_back(a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x));
            }
            std::sort(xs.begin(), xs.end());
            // Sorted crossings are taken in pairs, inside from one to the next (even-odd), so a
            // part the outline encloses twice stays empty.
            for (size_t s = 0; s + 1 < xs.size(); s += 2) {
                const float xa = std::clamp(xs[s], 0.f, static_cast<float>(w));
                const float xb = std::clamp(xs[s + 1], 0.f, static_cast<float>(w));
                for (int c = static_cast<int>(xa); c < w && static_cast<float>(c) < xb; ++c) {
                    // A span from 2.3 to 4.6 covers 0.7 of column 2, all of column 3 and 0.6 of
                    // column 4; each share counts a quarter, for its one sample line.
                    const float overlap = std::min(xb, static_cast<float>(c + 1)) -
                                          std::max(xa, static_cast<float>(c));
                    if (overlap > 0.f)
                        cover[static_cast<size_t>(row) * static_cast<size_t>(w) +
                              static_cast<size_t>(c)] += overlap / kSub;
                }
            }
        }
    }
    // The shore is a second pass over the edges, each visiting only the texels in its own box,
    // grown by the line's reach and clipped to the picture.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const eng::Vec2 a = px[j], b = px[i];
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x) - kShore - 1.f)));
        const int x1 =
            std::min(w - 1, static_cast<int>(std::ceil(std::max(a.x, b.x) + kShore + 1.f)));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y) - kShore - 1.f)));
        const int y1 =
            std::min(h - 1, static_cast<int>(std::ceil(std::max(a.y, b.y) + kShore + 1.f)));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float dist = SegmentDistance({x + 0.5f, y + 0.5f}, a, b);
                // Full strength up to 0.9 texels from the edge, fading to nothing at 1.9.
                const float s = std::clamp(kShore + 0.5f - dist, 0.f, 1.f);
                float& v =
                    shore[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
                // The maximum, not the sum, so that joints between edges are no darker than the
                // line itself.
                v = std::max(v, s);
            }
    }
    eng::Bitmap out(w, h);
    for (size_t i = 0; i < cover.size(); ++i) {
        // Alpha comes from the fill alone, so the shore only recolours land and its outer half
        // stays invisible.
        const float a = std::clamp(cover[i], 0.f, 1.f);
        const float s = shore[i];
        uint8_t* p = &out.rgba[i * 4];
        p[0] = eng::ToByte(1.f + (kShoreTone.r - 1.f) * s);
        p[1] = eng::ToByte(1.f + (kShoreTone.g - 1.f) * s);
        p[2] = eng::ToByte(1.f + (kShoreTone.b - 1.f) * s);
        p[3] = eng::ToByte(a);
    }
    return out;
}

// Made on the first call and kept in the static, so all ticks share one sprite.
eng::SpriteRef TickSprite() {
    static eng::SpriteRef sprite;
    if (sprite) return sprite;
    sprite = MakeSprite(
        96, 96,
        [] {
            VectorCanvas c(96);
            c.Fill(VectorCanvas::Circle({50, 50}, 40), kGo);
            c.Fill(VectorCanvas::Ring({50, 50}, 40, 6), eng::Color::White());
            // The two strokes meet at (44, 66), where their round ends close the joint.
            c.Fill(VectorCanvas::Capsule({30, 52}, {44, 66}, 7), eng::Color::White());
            c.Fill(VectorCanvas::Capsule({44, 66}, {71, 36}, 7), eng::Color::White());
            c.DropShadow(4.f, {0.f, 3.f}, 0.35f);
            return c.Take();
        },
        "MapTick");
    return sprite;
}

// The result keeps the order of map.territories, and `holders` runs parallel to it; the second
// loop relies on both to match marks with territories by index.
std::vector<FederationTerritory*> BuildWorldMap(eng::RectTransform* mapRect, const WorldMap& map) {
    std::vector<FederationTerritory*> out;
    eng::Transform* parent = mapRect->transform();
    for (size_t i = 0; i < map.land.size(); ++i)
        PlaceOutline("MapLand" + std::to_string(i), parent, map.land[i], kOtherLand);
    std::vector<eng::GameObject*> holders;
    for (const MapTerritory& t : map.territories) {
        eng::GameObject* holder = nullptr;
        eng::Image* land = PlaceOutline("Territory_" + t.flag, parent, t.outline, kFree, &holder);
        holders.push_back(holder);
        FederationTerritory* territory = holder->AddComponent<FederationTerritory>();
        FederationTerritory::Parts parts;
        parts.land = land;
        parts.rect = eng::EnsureRectTransform(*holder);
        territory->SetParts(parts);
        out.push_back(territory);
    }
    // Flags and ticks over every territory, so no neighbour covers them.
    for (size_t i = 0; i < map.territories.size(); ++i) {
        const MapTerritory& t = map.territories[i];
        eng::GameObject* marks = eng::CreateUiObject("Marks_" + t.flag, parent);
        // The marks hang under the map and not under their territory, so t.label is used directly
        // as a map position.
        eng::EnsureRectTransform(*marks)->SetCentered(kFlagSize, t.label);
        eng::GameObject* flag = eng::CreateUiObject("MapFlag_" + t.flag, marks->transform());
        eng::EnsureRectTransform(*flag)->SetStretchFull();
        eng::GameObject* frame = eng::CreateUiObject("MapFlagFrame", flag->transform());
        // 2.5 units larger than the flag on each side; created before the picture, it shows as a
        // rim around it.
        eng::EnsureRectTransform(*frame)->SetCentered(kFlagSize + eng::Vec2(5.f), {0.f, 0.f});
        eng::Image* frameImage = frame->AddComponent<eng::Image>();
        frameImage->sprite = FlatCardSprite(4.f);
        frameImage->type = eng::Image::Type::Sliced;
        frameImage->color = kWhite;
        frameImage->raycastTarget = false;
        eng::GameObject* picture = eng::CreateUiObject("MapFlagPicture", flag->transform());
        eng::EnsureRectTransform(*picture)->SetStretchFull();
        eng::Image* flagImage = picture->AddComponent<eng::Image>();
        flagImage->sprite = FlagPictures::Find(t.flag);
        flagImage->raycastTarget = false;
        eng::GameObject* tick = eng::CreateUiObject("MapTick_" + t.flag, marks->transform());
        eng::EnsureRectTransform(*tick)->SetCentered({34.f, 34.f}, {0.f, 0.f});
        eng::Image* tickImage = tick->AddComponent<eng::Image>();
        tickImage->sprite = TickSprite();
        tickImage->raycastTarget = false;
        tick->SetActive(false);
        // A fresh Parts starts empty, so land and rect are handed over again along with the flag
        // and the tick.
        FederationTerritory::Parts parts;
        parts.land = holders[i]->transform()->GetChild(1)->gameObject()->GetComponent<eng::Image>();
        parts.flagGO = flag;
        parts.tickGO = tick;
        parts.rect = eng::EnsureRectTransform(*holders[i]);
        out[i]->SetParts(parts);
    }
    return out;
}

}  // namespace game::look::map
