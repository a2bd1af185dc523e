#include "ui/look/settings_icons.h"

#include <cmath>
#include <map>

#include "engine/render/texture.h"
#include "ui/look/vector_canvas.h"

namespace game::look {

namespace {

using V = eng::Vec2;
using VC = VectorCanvas;

constexpr int kIconPixels = 192;
constexpr float kPi = 3.14159265f;

eng::Color Hex(unsigned rgb, float a = 1.f) {
    return eng::Color::FromHex(rgb, a);
}

const eng::Color kWhiteInk = Hex(0xFFFFFF);
const eng::Color kStrike = Hex(0xF0483E);

void DrawSpeaker(VC& c) {
    c.Fill(VC::Polygon({{12, 38}, {30, 38}, {52, 18}, {52, 82}, {30, 62}, {12, 62}}), kWhiteInk);
}

void DrawSoundOn(VC& c) {
    DrawSpeaker(c);
    const VC::Shape right = VC::Polygon({{58, 50}, {100, 0}, {100, 100}});
    c.Fill(VC::Intersect(VC::Ring({52, 50}, 18, 6), right), kWhiteInk);
    c.Fill(VC::Intersect(VC::Ring({52, 50}, 34, 6), right), kWhiteInk);
}

void DrawSoundOff(VC& c) {
    DrawSpeaker(c);
    c.Fill(VC::Capsule({64, 36}, {88, 64}, 5), kStrike);
    c.Fill(VC::Capsule({64, 64}, {88, 36}, 5), kStrike);
}

void DrawPhone(VC& c) {
    c.Fill(VC::Subtract(VC::RoundRect({34, 14}, {66, 86}, 8), VC::RoundRect({40, 24}, {60, 72}, 2)),
           kWhiteInk);
    c.Fill(VC::Circle({50, 79}, 3), kWhiteInk);
}

void DrawVibrationOn(VC& c) {
    DrawPhone(c);
    for (float side : {-1.f, 1.f}) {
        const float x = 50.f + side * 26.f;
        c.Fill(VC::Capsule({x, 34}, {x, 66}, 3.5f), kWhiteInk);
        const float x2 = 50.f + side * 37.f;
        c.Fill(VC::Capsule({x2, 40}, {x2, 60}, 3.5f), kWhiteInk);
    }
}

void DrawVibrationOff(VC& c) {
    DrawPhone(c);
    c.Fill(VC::Capsule({16, 16}, {84, 84}, 5), kStrike);
}

void DrawClose(VC& c) {
    c.Fill(VC::Capsule({24, 24}, {76, 76}, 9), kWhiteInk);
    c.Fill(VC::Capsule({24, 76}, {76, 24}, 9), kWhiteInk);
}

void DrawPen(VC& c) {
    c.Fill(VC::Capsule({30, 70}, {72, 28}, 9), kWhiteInk);
    c.Fill(VC::Polygon({{18, 82}, {24, 62}, {38, 76}}), kWhiteInk);
    c.Fill(VC::Capsule({66, 34}, {78, 22}, 9), Hex(0xFFC22E));
}

void DrawLetter(VC& c) {
    c.Fill(VC::RoundRect({10, 24}, {90, 76}, 8), kWhiteInk);
    c.Fill(VC::Subtract(VC::Polygon({{12, 28}, {88, 28}, {50, 58}}),
                        VC::Polygon({{20, 28}, {80, 28}, {50, 50}})),
           Hex(0x8AA0C2));
}

void DrawPage(VC& c) {
    c.Fill(VC::Polygon({{22, 10}, {62, 10}, {80, 28}, {80, 90}, {22, 90}}), kWhiteInk);
    c.Fill(VC::Polygon({{62, 10}, {80, 28}, {62, 28}}), Hex(0xC8D3E6));
    for (float y : {40.f, 54.f, 68.f}) c.Fill(VC::Capsule({32, y}, {70, y}, 3), Hex(0x8AA0C2));
}

std::vector<V> StarPoints(V centre, float outer, float inner) {
    std::vector<V> out;
    for (int i = 0; i < 10; ++i) {
        const float r = i % 2 == 0 ? outer : inner;
        const float a = (-90.f + 36.f * static_cast<float>(i)) * kPi / 180.f;
        out.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
    return out;
}

void DrawStar(VC& c) {
    c.Fill(VC::Polygon(StarPoints({50, 54}, 46, 20)), Hex(0xC9820A));
    c.FillGradient(VC::Polygon(StarPoints({50, 53}, 38, 16)), Hex(0xFFE27A), Hex(0xFFB21E));
    c.Fill(VC::Capsule({38, 36}, {46, 30}, 3), Hex(0xFFFFFF, 0.7f));
}

void DrawHeart(VC& c) {
    const VC::Shape heart = VC::Union(VC::Union(VC::Circle({34, 38}, 20), VC::Circle({66, 38}, 20)),
                                      VC::Polygon({{15, 44}, {85, 44}, {50, 88}}));
    c.FillGradient(heart, Hex(0xFF7A8A), Hex(0xE8304A));
    c.Fill(VC::Capsule({26, 32}, {32, 26}, 3.5f), Hex(0xFFFFFF, 0.7f));
}

void DrawGlobe(VC& c) {
    c.Fill(VC::Ring({50, 50}, 36, 7), kWhiteInk);
    c.Fill(VC::Capsule({16, 50}, {84, 50}, 3.5f), kWhiteInk);
    c.Fill(VC::Capsule({50, 16}, {50, 84}, 3.5f), kWhiteInk);
    const VC::Shape ellipseBand = [](V p) {
        // An ellipse outline of half-width 17 and half-height 36.
        const V q{(p.x - 50.f) / 17.f, (p.y - 50.f) / 36.f};
        const float r = std::sqrt(q.x * q.x + q.y * q.y);
        return std::abs(r - 1.f) * 17.f - 3.f;
    };
    c.Fill(ellipseBand, kWhiteInk);
}

void DrawCheck(VC& c) {
    c.Fill(VC::Circle({50, 50}, 40), Hex(0x3CC85A));
    c.Fill(VC::Capsule({30, 52}, {44, 66}, 7), kWhiteInk);
    c.Fill(VC::Capsule({44, 66}, {72, 36}, 7), kWhiteInk);
}

eng::Bitmap DrawSettingsIcon(SettingsIcon icon) {
    VectorCanvas c(kIconPixels);
    switch (icon) {
        case SettingsIcon::SoundOn:
            DrawSoundOn(c);
            break;
        case SettingsIcon::SoundOff:
            DrawSoundOff(c);
            break;
        case SettingsIcon::VibrationOn:
            DrawVibrationOn(c);
            break;
        case SettingsIcon::VibrationOff:
            DrawVibrationOff(c);
            break;
        case SettingsIcon::Close:
            DrawClose(c);
            break;
        case SettingsIcon::Pen:
            DrawPen(c);
            break;
        case SettingsIcon::Letter:
            DrawLetter(c);
            break;
        case SettingsIcon::Page:
            DrawPage(c);
            break;
        case SettingsIcon::Star:
            DrawStar(c);
            break;
        case SettingsIcon::Heart:
            DrawHeart(c);
            break;
        case SettingsIcon::Globe:
            DrawGlobe(c);
            break;
        case SettingsIcon::Check:
            DrawCheck(c);
            break;
    }
    c.DropShadow(5.f, {0.f, 3.f}, 0.45f);
    return c.Take();
}

}  // namespace

eng::SpriteRef SettingsIconSprite(SettingsIcon icon) {
    static std::map<SettingsIcon, eng::SpriteRef> cache;
    if (const auto it = cache.find(icon); it != cache.end()) return it->second;
    // Drawn when first shown.
    auto texture =
        eng::Texture::Deferred(kIconPixels, kIconPixels, [icon] { return DrawSettingsIcon(icon); });
    texture->name = "settings-icon";
    return cache[icon] =
               eng::Sprite::Create(texture, {0.f, 0.f, 1.f, 1.f}, eng::Vec4(0.f), "settings-icon");
}

}  // namespace game::look
