#include "ui/look/item_icons.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <variant>

#include "app/application_manager.h"
#include "app/game_assets.h"
#include "content/vehicle_looks.h"
#include "engine/render/bitmap.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "ui/look/vector_canvas.h"
#include "vehicle/car_template.h"

namespace game {

namespace {

using V = eng::Vec2;
using VC = VectorCanvas;
using eng::Color;

constexpr float kPi = 3.14159265f;

Color Shade(Color c, float k) {
    return {std::min(1.f, c.r * k), std::min(1.f, c.g * k), std::min(1.f, c.b * k), c.a};
}

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

std::string ContentName(const UnlockableContentScriptable& item) {
    if (const auto* t = std::get_if<NamedTemplate>(&item.contentToLoad)) return t->name();
    if (const auto* m = std::get_if<MaterialName>(&item.contentToLoad)) return m->name;
    return {};
}

/// A side view of the car in `paint`: cabin with windows, a shaded shell,
/// a highlight along the flank and dark wheels.
void DrawPaintedCar(VC& c, Color paint) {
    const Color dark = Shade(paint, 0.62f), light = Shade(paint, 1.25f);
    c.Fill(VC::Polygon({{28, 28}, {62, 28}, {78, 50}, {18, 50}}), dark);
    c.Fill(VC::Polygon({{32, 33}, {45, 33}, {45, 47}, {25, 47}}), Color::FromHex(0xBFEFFF));
    c.Fill(VC::Polygon({{49, 33}, {60, 33}, {71, 47}, {49, 47}}), Color::FromHex(0xBFEFFF));
    c.FillGradient(VC::RoundRect({5, 45}, {95, 70}, 10), light, dark);
    c.Fill(VC::Capsule({14, 51}, {40, 51}, 2.5f), Color{1.f, 1.f, 1.f, 0.55f});
    c.Fill(VC::Circle({90, 54}, 3.f), Color::FromHex(0xFFE9A8));
    for (float x : {26.f, 74.f}) {
        c.Fill(VC::Circle({x, 72}, 14), Color::FromHex(0x1E2230));
        c.Fill(VC::Circle({x, 72}, 6.5f), Color::FromHex(0xD7DDE8));
    }
}

/// A wheel seen from the side: tread blocks round the tyre, the rim with
/// its spokes and the hub.
void DrawWheel(VC& c, const WheelModelLayout& w) {
    const V centre{50, 50};
    const float outer = 44.f;
    const float rim = outer * std::clamp(w.shape.rimRadius / w.shape.radius, 0.3f, 0.85f);
    c.Fill(VC::Circle(centre, outer), w.tireColor);
    if (w.shape.treadDepth > 0.f) {
        const int blocks = 16;
        const float depth = std::clamp(w.shape.treadDepth * 80.f, 2.f, 7.f);
        for (int i = 0; i < blocks; ++i) {
            const float a = 2.f * kPi * static_cast<float>(i) / blocks;
            const V dir{std::cos(a), std::sin(a)};
            c.Fill(VC::Capsule(centre + dir * (outer - depth), centre + dir * (outer + 1.f), 2.6f),
                   Shade(w.tireColor, 1.6f));
        }
    }
    c.Fill(VC::Ring(centre, outer - 4.f, 1.2f), Shade(w.tireColor, 1.45f));
    c.FillGradient(VC::Circle(centre, rim), Shade(w.rimColor, 1.15f), Shade(w.rimColor, 0.8f));
    c.Fill(VC::Circle(centre, rim * 0.78f), Shade(w.rimColor, 0.45f));
    const int spokes = std::max(3, w.shape.spokes);
    const float width = std::clamp(14.f / static_cast<float>(spokes), 1.4f, 4.5f);
    for (int i = 0; i < spokes; ++i) {
        const float a = 2.f * kPi * static_cast<float>(i) / static_cast<float>(spokes) - kPi / 2;
        const V dir{std::cos(a), std::sin(a)};
        c.Fill(VC::Capsule(centre + dir * 6.f, centre + dir * (rim * 0.8f), width), w.rimColor);
    }
    c.Fill(VC::Circle(centre, 7.f), Shade(w.rimColor, 1.2f));
    c.Fill(VC::Circle(centre, 2.5f), Shade(w.rimColor, 0.5f));
    c.Fill(VC::Capsule({30, 24}, {40, 18}, 2.f), Color{1.f, 1.f, 1.f, 0.35f});
}

/// The flag's cloth waving from a pole; `picture` is the cloth (column 0 at
/// the pole), drawn with a gentle wave and shading in its folds.
void DrawFlagCloth(VC& c, const eng::Bitmap& picture) {
    constexpr float x0 = 24, x1 = 90, top = 14, height = 46;
    const auto wave = [](float x) { return 4.f * std::sin((x - 24.f) / 66.f * 2.f * kPi); };
    std::vector<V> outline;
    for (int i = 0; i <= 16; ++i) {
        const float x = x0 + (x1 - x0) * static_cast<float>(i) / 16.f;
        outline.push_back({x, top + wave(x)});
    }
    for (int i = 16; i >= 0; --i) {
        const float x = x0 + (x1 - x0) * static_cast<float>(i) / 16.f;
        outline.push_back({x, top + height + wave(x)});
    }
    c.Fill(VC::Capsule({22, 10}, {22, 92}, 3.5f), Color::FromHex(0xD9DADF));
    c.Fill(VC::Circle({22, 9}, 5.f), Color::FromHex(0xFFC22E));
    c.FillPattern(VC::Polygon(outline), [&](V p) {
        const float u = std::clamp((p.x - x0) / (x1 - x0), 0.f, 0.999f);
        const float v = std::clamp((p.y - top - wave(p.x)) / height, 0.f, 0.999f);
        if (picture.empty()) return Color::FromHex(0xF4F4F4);
        Color texel = picture.GetPixel(static_cast<int>(u * static_cast<float>(picture.width)),
                                       static_cast<int>(v * static_cast<float>(picture.height)));
        // Light on the crests of the wave, shade in its troughs.
        const float fold = std::cos((p.x - 24.f) / 66.f * 2.f * kPi);
        texel = Shade(texel, 1.f + 0.12f * fold);
        texel.a = 1.f;
        return texel;
    });
}

/// A wheel at the lower left throwing a sweep of specks back and up, the
/// colours running from the effect's head to its tail.
void DrawTrailEffect(VC& c, const TrailEffectLook& fx) {
    for (int i = 9; i >= 0; --i) {
        const float t = static_cast<float>(i) / 9.f;
        const V p{34.f + 56.f * t, 66.f - 44.f * t + 8.f * std::sin(t * kPi * 2.f)};
        const float grow = 1.f + (fx.grow - 1.f) * t;
        const float r = std::clamp(4.f + fx.size * 22.f * grow * (1.f - 0.35f * t), 2.5f, 13.f);
        Color col = t < 0.4f ? Mix(fx.head, fx.middle, t / 0.4f)
                             : Mix(fx.middle, fx.tail, (t - 0.4f) / 0.6f);
        col.a = 1.f - 0.55f * t;
        c.Fill(VC::Circle(p, r), col);
    }
    c.Fill(VC::Circle({26, 72}, 18), Color::FromHex(0x1E2230));
    c.Fill(VC::Circle({26, 72}, 8), Color::FromHex(0xD7DDE8));
}

/// "No trail": a wheel and a struck-out circle.
void DrawNoTrail(VC& c) {
    c.Fill(VC::Circle({26, 72}, 18), Color::FromHex(0x1E2230));
    c.Fill(VC::Circle({26, 72}, 8), Color::FromHex(0xD7DDE8));
    c.Fill(VC::Ring({64, 38}, 22, 5), Color::FromHex(0xB4BCC8));
    c.Fill(VC::Capsule({49, 53}, {79, 23}, 4), Color::FromHex(0xB4BCC8));
}

/// Draws the icon; false when part of the look is not known yet (a flag
/// design not read so far), so the icon is drawn again next time.
bool DrawItem(VC& c, const UnlockableContentScriptable& item) {
    const std::string name = ContentName(item);
    switch (item.contentType) {
        case UnlockableContentType::BODY: {
            const auto paint = BodyPaint(name);
            DrawPaintedCar(c, paint ? paint->color() : Color::FromHex(0xAEB7C4));
            break;
        }
        case UnlockableContentType::WHEEL: {
            WheelModelLayout layout;
            for (const WheelModelLayout& w : CatalogueWheelModels())
                if (w.templateName == name) layout = w;
            DrawWheel(c, layout);
            break;
        }
        case UnlockableContentType::FLAG: {
            const eng::Bitmap picture = FlagPicture(name, 48, 32);
            DrawFlagCloth(c, picture);
            return !picture.empty();
        }
        case UnlockableContentType::FX:
            if (const TrailEffectLook* fx = FindTrailEffectLook(name))
                DrawTrailEffect(c, *fx);
            else
                DrawNoTrail(c);
            break;
        case UnlockableContentType::CAR:
            DrawPaintedCar(c, Color::FromHex(0x2E8BEA));
            break;
    }
    return true;
}

}  // namespace

eng::Bitmap DrawItemIcon(const UnlockableContentScriptable& item, bool* complete) {
    VectorCanvas c(kItemIconPixels);
    const bool drawn = DrawItem(c, item);
    if (complete) *complete = drawn;
    c.DropShadow(4.f, {0.f, 2.5f}, 0.4f);
    return c.Take();
}

namespace {

std::map<std::string, eng::SpriteRef>& IconCache() {
    static std::map<std::string, eng::SpriteRef> cache;
    return cache;
}

std::string IconKey(const UnlockableContentScriptable& item) {
    return std::string(ToString(item.contentType)) + ":" + ContentName(item);
}

/// Whether the whole look of `item` is known now: a design flag's design may
/// be read after the first screens are built (a one-texel picture says so).
bool LookKnown(const UnlockableContentScriptable& item) {
    return item.contentType != UnlockableContentType::FLAG ||
           !FlagPicture(ContentName(item), 1, 1).empty();
}

}  // namespace

bool DrawNextItemIcon() {
    const GameAssets* assets = ApplicationManager::assets();
    if (!assets) return false;
    for (UnlockableContentType type :
         {UnlockableContentType::BODY, UnlockableContentType::WHEEL, UnlockableContentType::FLAG,
          UnlockableContentType::FX, UnlockableContentType::CAR})
        for (const UnlockableContentPtr& item : assets->ItemsOf(type)) {
            if (!item) continue;
            const auto it = IconCache().find(IconKey(*item));
            if (it != IconCache().end() && it->second->texture->drawn()) continue;
            const eng::SpriteRef sprite = ItemIconSprite(*item);
            sprite->texture->EnsureDrawn();
            // A flag whose design is not known yet stays undrawn: give up on it.
            return IconCache().count(IconKey(*item)) > 0;
        }
    return false;
}

eng::SpriteRef ItemIconSprite(const UnlockableContentScriptable& item) {
    // Keyed by what is drawn, so items sharing a look share the icon.
    auto& cache = IconCache();
    const std::string key = IconKey(item);
    if (const auto it = cache.find(key); it != cache.end()) return it->second;
    // Drawn when first shown: only the type and the look's name are kept for it.
    UnlockableContentScriptable look;
    look.contentType = item.contentType;
    look.contentToLoad = item.contentToLoad;
    auto texture = eng::Texture::Deferred(kItemIconPixels, kItemIconPixels,
                                          [look = std::move(look)] { return DrawItemIcon(look); });
    texture->name = key;
    eng::SpriteRef sprite = eng::Sprite::Create(texture, {0.f, 0.f, 1.f, 1.f}, eng::Vec4(0.f), key);
    // A design flag asked for before its design was read is made again later.
    if (LookKnown(item)) cache[key] = sprite;
    return sprite;
}

eng::SpriteRef ItemIconSprite(UnlockableContentType type, int index) {
    const GameAssets* assets = ApplicationManager::assets();
    if (!assets) return nullptr;
    const auto& items = assets->ItemsOf(type);
    if (index < 0 || static_cast<size_t>(index) >= items.size() || !items[index]) return nullptr;
    return ItemIconSprite(*items[static_cast<size_t>(index)]);
}

}  // namespace game
