/*
 * Paints the game's interface art in code and assembles interface elements from it. Shapes are
 * laid out in a box of 100 by 100 units with y growing downwards, filled back to front on a
 * VectorCanvas, and wrapped in sprites whose pixels are made on first use; static maps keep one
 * sprite for each icon or rounded radius. The builders then create child objects in drawing order,
 * backgrounds before content, and turn off raycasts on the decoration so that a button's own hit
 * area gets the input. Two small components measure a label again when it changes and refit the
 * row or card around it.
 */
#include "ui/look/look.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/render/texture.h"
#include "ui/framework/push_button.h"
#include "ui/look/vector_canvas.h"

namespace game::look {

namespace {

using V = eng::Vec2;
using VC = VectorCanvas;

// Texture side of an icon. The drawings use units of the 100-unit box, so a change here alters
// sharpness and memory, not the layout.
constexpr int kIconPixels = 192;

eng::Color Hex(unsigned rgb, float a = 1.f) {
    return eng::Color::FromHex(rgb, a);
}

// Returns 2 * points corners, alternating between the outer and inner radius. The first is at -90
// degrees, which is straight up because y grows downwards. With 5 points the step is 36 degrees:
// outer at -90, inner at -54, outer at -18. Zero points give an empty list.
std::vector<V> Star(V centre, float outer, float inner, int points) {
    std::vector<V> out;
    for (int i = 0; i < points * 2; ++i) {
        const float r = i % 2 == 0 ? outer : inner;
        const float a = (-90.f + 180.f * static_cast<float>(i) / static_cast<float>(points)) *
                        3.14159265f / 180.f;
        out.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
    return out;
}

// The face sits 2 units above the centre of the rim, so the rim shows 4 units at the top (8 to 12)
// and 8 at the bottom (84 to 92), which gives the coin its thickness.
void DrawCoin(VC& c) {
    c.Fill(VC::Circle({50, 50}, 42), Hex(0xC9820A));
    c.FillGradient(VC::Circle({50, 48}, 36), Hex(0xFFE27A), Hex(0xFFB21E));
    c.Fill(VC::Polygon(Star({50, 50}, 20, 9, 5)), Hex(0xE59A12));
    c.Fill(VC::Capsule({30, 28}, {40, 22}, 3.5f), Hex(0xFFFFFF, 0.7f));
}

// The outline is filled first in the darkest tone and the facets go over it; what they leave
// uncovered becomes the shaded sides. The upper facet repeats four outline corners, so move both
// together.
void DrawGem(VC& c) {
    const std::vector<V> outline = {{26, 20}, {74, 20}, {92, 40}, {50, 88}, {8, 40}};
    c.Fill(VC::Polygon(outline), Hex(0x0E9FC4));
    c.Fill(VC::Polygon({{26, 20}, {74, 20}, {92, 40}, {8, 40}}), Hex(0x7FF0FF));
    c.Fill(VC::Polygon({{30, 40}, {70, 40}, {50, 82}}), Hex(0x2FD8F2));
    c.Fill(VC::Polygon({{34, 22}, {50, 22}, {42, 38}}), Hex(0xFFFFFF, 0.75f));
}

// Cabin and windows come first: the body starts at y 46 and covers their lower edges at 50 and 48.
// The wheels go last, over the body's bottom edge. The shade is 65% of the body colour and is made
// opaque whatever the alpha of `body`.
void DrawCar(VC& c, eng::Color body) {
    const eng::Color dark{body.r * 0.65f, body.g * 0.65f, body.b * 0.65f, 1.f};
    c.Fill(VC::Polygon({{30, 30}, {62, 30}, {76, 50}, {22, 50}}), dark);
    c.Fill(VC::Polygon({{34, 35}, {46, 35}, {46, 48}, {28, 48}}), Hex(0xBFEFFF));
    c.Fill(VC::Polygon({{50, 35}, {60, 35}, {70, 48}, {50, 48}}), Hex(0xBFEFFF));
    c.FillGradient(VC::RoundRect({6, 46}, {94, 70}, 10), body, dark);
    c.Fill(VC::Capsule({14, 52}, {30, 52}, 2.5f), Hex(0xFFFFFF, 0.6f));
    for (float x : {27.f, 73.f}) {
        c.Fill(VC::Circle({x, 72}, 14), Hex(0x1E2230));
        c.Fill(VC::Circle({x, 72}, 6.5f), Hex(0xD7DDE8));
    }
}

// The white cloth is 6 by 4 cells of 11 units, from (26, 14) to (92, 58). Only the 12 dark cells,
// where row + col is even, are then painted on it.
void DrawFlag(VC& c) {
    c.Fill(VC::Capsule({22, 12}, {22, 90}, 4.5f), Hex(0x5B4636));
    const float x0 = 26, y0 = 14, cell = 11.f;
    c.Fill(VC::RoundRect({x0, y0}, {x0 + 6 * cell, y0 + 4 * cell}, 3), Hex(0xFFFFFF));
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 6; ++col)
            if ((row + col) % 2 == 0)
                c.Fill(VC::RoundRect({x0 + col * cell, y0 + row * cell},
                                     {x0 + (col + 1) * cell, y0 + (row + 1) * cell}, 0.5f),
                       Hex(0x1E2230));
}

void DrawSettings(VC& c) {
    VC::Shape gear = VC::Circle({50, 50}, 30);
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * 3.14159265f / 4.f;
        const V dir{std::cos(a), std::sin(a)};
        // Each tooth starts at radius 28, inside the disc of radius 30, so the union has no gap
        // between them.
        gear = VC::Union(gear, VC::Capsule(V{50, 50} + dir * 28.f, V{50, 50} + dir * 38.f, 8));
    }
    // The hole is cut from the finished gear and not painted, so whatever lies behind the icon
    // shows through it.
    c.Fill(VC::Subtract(gear, VC::Circle({50, 50}, 13)), Hex(0xFFFFFF));
}

// The rectangle cuts away the ring below y 34, leaving an arch for the handle that ends exactly
// where the bag begins.
void DrawShop(VC& c) {
    c.Fill(VC::Subtract(VC::Ring({50, 34}, 16, 7), VC::RoundRect({20, 34}, {80, 60}, 0)),
           Hex(0xFFFFFF));
    c.FillGradient(VC::RoundRect({16, 34}, {84, 90}, 12), Hex(0xFFFFFF), Hex(0xE2E8F4));
    c.Fill(VC::Polygon(Star({50, 62}, 14, 6, 5)), Hex(0xFFC22E));
}

void DrawGarage(VC& c) {
    c.Fill(VC::Polygon({{50, 8}, {94, 42}, {86, 42}, {86, 90}, {14, 90}, {14, 42}, {6, 42}}),
           Hex(0xFFFFFF));
    for (float y : {56.f, 68.f, 80.f})
        c.Fill(VC::RoundRect({28, y - 4}, {72, y + 4}, 2), Hex(0x8AA0C2));
}

// The handles are full rings; the bowl is painted after them and hides their inner parts.
void DrawTrophy(VC& c) {
    c.Fill(VC::Ring({22, 36}, 12, 6), Hex(0xE59A12));
    c.Fill(VC::Ring({78, 36}, 12, 6), Hex(0xE59A12));
    c.FillGradient(VC::Polygon({{24, 14}, {76, 14}, {70, 48}, {58, 60}, {42, 60}, {30, 48}}),
                   Hex(0xFFE27A), Hex(0xFFB21E));
    c.Fill(VC::RoundRect({44, 58}, {56, 76}, 2), Hex(0xE59A12));
    c.Fill(VC::RoundRect({28, 76}, {72, 90}, 4), Hex(0xC9820A));
    c.Fill(VC::Polygon(Star({50, 34}, 11, 5, 5)), Hex(0xFFFFFF, 0.85f));
}

void DrawBack(VC& c) {
    c.Fill(VC::Polygon({{10, 50}, {48, 14}, {48, 36}, {90, 36}, {90, 64}, {48, 64}, {48, 86}}),
           Hex(0xFFFFFF));
}

void DrawPlay(VC& c) {
    c.Fill(VC::Polygon({{26, 12}, {88, 50}, {26, 88}}), Hex(0xFFFFFF));
}

void DrawVideo(VC& c) {
    c.Fill(VC::RoundRect({8, 24}, {68, 76}, 10), Hex(0xFFFFFF));
    c.Fill(VC::Polygon({{66, 50}, {92, 30}, {92, 70}}), Hex(0xFFFFFF));
    c.Fill(VC::Polygon({{30, 38}, {50, 50}, {30, 62}}), Hex(0x3CC85A));
}

void DrawCrown(VC& c) {
    c.FillGradient(
        VC::Polygon({{10, 30}, {32, 52}, {50, 18}, {68, 52}, {90, 30}, {82, 80}, {18, 80}}),
        Hex(0xFFE27A), Hex(0xFFB21E));
    for (V p : {V{10, 30}, V{50, 18}, V{90, 30}}) c.Fill(VC::Circle(p, 7), Hex(0xFFE27A));
    c.Fill(VC::RoundRect({18, 70}, {82, 80}, 2), Hex(0xC9820A));
}

void DrawHome(VC& c) {
    c.Fill(VC::Polygon({{50, 10},
                        {92, 48},
                        {80, 48},
                        {80, 90},
                        {58, 90},
                        {58, 64},
                        {42, 64},
                        {42, 90},
                        {20, 90},
                        {20, 48},
                        {8, 48}}),
           Hex(0xFFFFFF));
}

// A wedge from the ring's centre towards the right opens a gap in it, and the arrowhead is placed
// at the upper end of that gap.
void DrawRetry(VC& c) {
    c.Fill(VC::Subtract(VC::Ring({50, 54}, 30, 14), VC::Polygon({{50, 54}, {100, 0}, {100, 40}})),
           Hex(0xFFFFFF));
    c.Fill(VC::Polygon({{66, 6}, {92, 34}, {58, 40}}), Hex(0xFFFFFF));
}

// The ring shares its centre (44, 24) with the tip of the finger, so the two must move together.
void DrawHand(VC& c) {
    c.Fill(VC::Ring({44, 24}, 16, 4), Hex(0xFFFFFF, 0.8f));
    c.Fill(VC::Capsule({44, 24}, {44, 62}, 8), Hex(0xFFFFFF));
    c.Fill(VC::RoundRect({30, 52}, {78, 92}, 16), Hex(0xFFFFFF));
    for (float x : {56.f, 66.f}) c.Fill(VC::Capsule({x, 52}, {x, 62}, 6), Hex(0xFFFFFF));
}

/// A sprite over the whole of a px × px picture that `draw` makes when it is
/// first shown (or read).
eng::SpriteRef MakeSprite(int px, std::function<eng::Bitmap()> draw, const std::string& name,
                          eng::Vec4 border = eng::Vec4(0.f)) {
    // `draw` is kept and runs after this call has returned, so the lambdas passed in capture their
    // values by copy. The bitmap it returns should have the side `px` declared here.
    auto texture = eng::Texture::Deferred(px, px, std::move(draw));
    texture->name = name;
    return eng::Sprite::Create(texture, {0.f, 0.f, 1.f, 1.f}, border, name);
}

// Paints one icon on an empty canvas. There is no default case, so a new Icon value needs its own
// case here or its picture stays empty.
eng::Bitmap DrawIcon(Icon icon) {
    VectorCanvas c(kIconPixels);
    switch (icon) {
        case Icon::Coin:
            DrawCoin(c);
            break;
        case Icon::Gem:
            DrawGem(c);
            break;
        case Icon::Car:
            DrawCar(c, kSky);
            break;
        case Icon::Flag:
            DrawFlag(c);
            break;
        case Icon::Settings:
            DrawSettings(c);
            break;
        case Icon::Shop:
            DrawShop(c);
            break;
        case Icon::Garage:
            DrawGarage(c);
            break;
        case Icon::Trophy:
            DrawTrophy(c);
            break;
        case Icon::Back:
            DrawBack(c);
            break;
        case Icon::Play:
            DrawPlay(c);
            break;
        case Icon::Video:
            DrawVideo(c);
            break;
        case Icon::Crown:
            DrawCrown(c);
            break;
        case Icon::Home:
            DrawHome(c);
            break;
        case Icon::Retry:
            DrawRetry(c);
            break;
        case Icon::Hand:
            DrawHand(c);
            break;
    }
    // The shadow comes after the whole switch so that it follows the outline of the complete
    // picture, not of each separate shape.
    c.DropShadow(5.f, {0.f, 3.f}, 0.45f);
    return c.Take();
}

}  // namespace

// Every user of an icon shares one sprite, held by the static map. Colour differences belong on
// the image that shows it, as IconImage does with its tint.
eng::SpriteRef IconSprite(Icon icon) {
    static std::map<Icon, eng::SpriteRef> cache;
    if (const auto it = cache.find(icon); it != cache.end()) return it->second;
    return cache[icon] = MakeSprite(
               kIconPixels, [icon] { return DrawIcon(icon); }, "icon");
}

namespace {

// Makes a picture for nine-slice scaling: corners of radius + margin on each side and at least 8
// texels between them to stretch. A flat card of radius 20 is 48 texels wide, with borders of 20
// and a middle of 8.
eng::SpriteRef MakeCard(float radius, bool shadow) {
    const float margin = shadow ? kShadowMargin : 0.f;
    const float side = 2.f * (radius + margin) + 8.f;
    const int px = static_cast<int>(std::ceil(side));
    const auto draw = [px, margin, radius, shadow] {
        VectorCanvas c(px);
        // Margin and radius are in texels but the canvas wants box units. At 48 texels one texel
        // is about 2.08 units, so a radius of 20 becomes about 41.7.
        const float unit = 100.f / static_cast<float>(px);  // unit-box units per texel
        const float m = margin * unit;
        c.Fill(VC::RoundRect({m, m}, {100.f - m, 100.f - m}, radius * unit), eng::Color::White());
        if (shadow) c.DropShadow(margin * unit * 0.8f, {0.f, margin * unit * 0.35f}, 0.5f);
        return c.Take();
    };
    // The border takes in the shadow margin as well as the corner, so neither is distorted when
    // the card is stretched.
    const float b = radius + margin;
    return MakeSprite(px, draw, shadow ? "card" : "flat-card", eng::Vec4(b, b, b, b));
}

// Builds the ring outwards from the button: first the gap, then the white line, then the margin
// for the shadow. The line's inner corner radius is therefore the button's radius plus the gap,
// which keeps the curves parallel.
eng::SpriteRef MakeFocusRing(float buttonRadius) {
    const float margin = kShadowMargin;
    const float radius = buttonRadius + kFocusRingGap;
    const float outer = radius + kFocusRingWidth;
    const float side = 2.f * (outer + margin) + 8.f;
    const int px = static_cast<int>(std::ceil(side));
    const auto draw = [px, margin, radius, outer] {
        VectorCanvas c(px);
        const float unit = 100.f / static_cast<float>(px);
        const float m = margin * unit;
        const float w = kFocusRingWidth * unit;
        // `inset` is in box units, measured inwards from the line's outer edge, and a negative one
        // grows the frame. `r` is in texels and is converted here, with negative radii held at
        // zero.
        const auto frame = [&](float inset, float r) {
            return VC::RoundRect({m + inset, m + inset}, {100.f - m - inset, 100.f - m - inset},
                                 std::max(0.f, r) * unit);
        };
        // A dark edge on both sides keeps the white line readable over light cards and the sky.
        const float edge = 2.5f * unit;
        // This band reaches 2.5 texels beyond the white line on both sides. The radii change by
        // the same 2.5, so its corners stay concentric with the line painted over it next.
        c.Fill(VC::Subtract(frame(-edge, outer + 2.5f), frame(w + edge, radius - 2.5f)),
               Hex(0x17284A, 0.85f));
        c.Fill(VC::Subtract(frame(0.f, outer), frame(w, radius)), eng::Color::White());
        // With no offset the shadow is even all round, unlike that of a card, which falls
        // downwards.
        c.DropShadow(margin * unit * 0.7f, {0.f, 0.f}, 0.45f);
        return c.Take();
    };
    const float b = outer + margin;
    return MakeSprite(px, draw, "focus-ring", eng::Vec4(b, b, b, b));
}

}  // namespace

// The ring is made from the rounded key, not from the radius passed in, so the result doesn't
// depend on which caller came first: 31.5 and 32.4 both give the ring for 32.
eng::SpriteRef FocusRingSprite(float buttonRadius) {
    static std::map<int, eng::SpriteRef> cache;
    const int key = static_cast<int>(std::round(buttonRadius));
    if (const auto it = cache.find(key); it != cache.end()) return it->second;
    return cache[key] = MakeFocusRing(static_cast<float>(key));
}

// The key drops the fraction, so radii 20.2 and 20.9 share one sprite.
eng::SpriteRef CardSprite(float radius) {
    static std::map<int, eng::SpriteRef> cache;
    const int key = static_cast<int>(radius);
    if (const auto it = cache.find(key); it != cache.end()) return it->second;
    return cache[key] = MakeCard(radius, true);
}

// Needs a map of its own, because the same radius gives a different picture and different borders
// in CardSprite.
eng::SpriteRef FlatCardSprite(float radius) {
    static std::map<int, eng::SpriteRef> cache;
    const int key = static_cast<int>(radius);
    if (const auto it = cache.find(key); it != cache.end()) return it->second;
    return cache[key] = MakeCard(radius, false);
}

// --- builders -------------------------------------------------------------------------------

eng::RectTransform* Place(eng::GameObject* go, eng::Vec2 anchor, eng::Vec2 size,
                          eng::Vec2 position) {
    eng::RectTransform* r = eng::EnsureRectTransform(*go);
    // Both anchors coincide, so the size delta is the actual size. As the pivot is the same point,
    // `position` is the distance from that point of the parent to the same point of the element:
    // anchor {0, 0.5} with {10, 0} leaves 10 units at the left edge.
    r->SetAnchors(anchor, anchor);
    r->SetPivot(anchor);
    r->SetSizeDelta(size);
    r->SetAnchoredPosition(position);
    return r;
}

eng::GameObject* Element(const std::string& name, eng::Transform* parent, eng::Vec2 anchor,
                         eng::Vec2 size, eng::Vec2 position) {
    eng::GameObject* go = eng::CreateUiObject(name, parent);
    Place(go, anchor, size, position);
    return go;
}

// Adds a card as a child that follows the parent's size. Call it before adding content, since
// later siblings are drawn above it.
eng::Image* CardBackground(eng::GameObject* parent, eng::Color color, float radius, bool shadow) {
    eng::GameObject* go = eng::CreateUiObject(parent->name + "Bg", parent->transform());
    eng::RectTransform* r = eng::EnsureRectTransform(*go);
    r->SetStretchFull();
    const float m = shadow ? kShadowMargin : 0.f;
    // The shadow sprite has an empty margin around its face. Growing the rect by that margin makes
    // the face itself match the parent, while the shadow falls outside.
    r->SetOffsetMin({-m, -m});
    r->SetOffsetMax({m, m});
    eng::Image* image = go->AddComponent<eng::Image>();
    image->sprite = shadow ? CardSprite(radius) : FlatCardSprite(radius);
    // Slicing keeps the corners at their own size; a plain stretch would deform them on wide
    // cards.
    image->type = eng::Image::Type::Sliced;
    image->color = color;
    image->raycastTarget = false;
    return image;
}

eng::Text* Label(eng::GameObject* parent, const std::string& text, int fontSize, eng::Color color,
                 bool bold, eng::TextAnchor alignment) {
    eng::GameObject* go = eng::CreateUiObject(parent->name + "Text", parent->transform());
    eng::EnsureRectTransform(*go)->SetStretchFull();
    eng::Text* label = go->AddComponent<eng::Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    label->fontStyle = bold ? eng::FontStyle::Bold : eng::FontStyle::Normal;
    label->alignment = alignment;
    // Text that is too long spills out of the rect instead of wrapping or being cut, so callers
    // that need a fit must measure it themselves.
    label->horizontalOverflow = eng::HorizontalWrapMode::Overflow;
    label->verticalOverflow = eng::VerticalWrapMode::Overflow;
    label->raycastTarget = false;
    return label;
}

// Makes two separate texts, the shadow first so that it lies underneath. Setting the text of the
// returned label doesn't change the shadow; `shadowOut` is for callers that have to reach both.
eng::Text* ShadowedLabel(eng::GameObject* parent, const std::string& text, int fontSize,
                         eng::Color color, eng::TextAnchor alignment, eng::Text** shadowOut) {
    eng::Text* shadow =
        Label(parent, text, fontSize, eng::Color{0.f, 0.f, 0.f, 0.45f}, true, alignment);
    // Label names both objects alike, so the lower one is renamed to tell them apart.
    shadow->gameObject()->name = parent->name + "Shadow";
    eng::RectTransform* r = shadow->rectTransform();
    // Equal offsets on both edges move the rect 5 units down without resizing it.
    r->SetOffsetMin({0.f, -5.f});
    r->SetOffsetMax({0.f, -5.f});
    if (shadowOut) *shadowOut = shadow;
    return Label(parent, text, fontSize, color, true, alignment);
}

eng::Image* IconImage(eng::GameObject* parent, Icon icon, eng::Color tint) {
    eng::GameObject* go = eng::CreateUiObject(parent->name + "Icon", parent->transform());
    eng::EnsureRectTransform(*go)->SetStretchFull();
    eng::Image* image = go->AddComponent<eng::Image>();
    image->sprite = IconSprite(icon);
    image->color = tint;
    image->raycastTarget = false;
    return image;
}

// The pill must already have its size, with anchors that coincide, because the layout is worked
// out once from its size delta. Half the height as radius gives fully round ends.
eng::Text* CoinPill(eng::GameObject* pill, const std::string& text, int fontSize, float iconSize,
                    float inset) {
    const eng::Vec2 size = eng::EnsureRectTransform(*pill)->sizeDelta();
    CardBackground(pill, kCream, size.y * 0.5f, false);
    eng::GameObject* icon = Element(pill->name + "Icon", pill->transform(), {0.f, 0.5f},
                                    {iconSize, iconSize}, {inset, 0.f});
    IconImage(icon, Icon::Coin);
    // The amount takes the room right of the icon (whose shadow it may overlap), inset
    // twice as far from the round end.
    const float valueWidth = std::max(0.f, size.x - 0.9f * iconSize - 3.f * inset);
    // For a pill 200 wide with an icon of 50 and an inset of 8, the width is 200 - 45 - 24 = 131.
    // It ends 16 from the right, so it spans 53 to 184 and overlaps the icon (8 to 58) by 5.
    eng::GameObject* value = Element(pill->name + "Value", pill->transform(), {1.f, 0.5f},
                                     {valueWidth, size.y - 10.f}, {-2.f * inset, 0.f});
    eng::Text* label = Label(value, text, fontSize, kGoldDark, true, eng::TextAnchor::MiddleRight);
    label->gameObject()->name = pill->name + "Text";
    return label;
}

namespace {

eng::Color Darker(eng::Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// Gives `go` the hit area and the PushButton, and puts everything visible under one body child.
// Only the body is animated, so the area that takes clicks stays still during the bounce. The body
// must remain the first child: ActionButton and IconButton fetch it with GetChild(0).
PushButton* MakeButton(eng::GameObject* go, eng::Color color, float radius) {
    // The hit area: an invisible graphic over the whole button.
    eng::Image* hit = go->AddComponent<eng::Image>();
    hit->color = eng::Color::Clear();
    eng::GameObject* body = eng::CreateUiObject(go->name + "Body", go->transform());
    eng::EnsureRectTransform(*body)->SetStretchFull();
    // A darker lip under the face makes the button read as pressable.
    eng::GameObject* lip = eng::CreateUiObject(go->name + "Lip", body->transform());
    eng::RectTransform* lipRect = eng::EnsureRectTransform(*lip);
    lipRect->SetStretchFull();
    lipRect->SetOffsetMin({0.f, -10.f});
    lipRect->SetOffsetMax({0.f, -10.f});
    CardBackground(lip, Darker(color, 0.7f), radius, true);
    CardBackground(body, color, radius, false);
    eng::GameObject* gloss = eng::CreateUiObject(go->name + "Gloss", body->transform());
    eng::RectTransform* glossRect = eng::EnsureRectTransform(*gloss);
    // The gloss covers the upper half of the face, 10 units in from the sides and 8 from the top.
    // Its radius shrinks by the same 10 but not below 4.
    glossRect->SetAnchors({0.f, 0.5f}, {1.f, 1.f});
    glossRect->SetOffsetMin({10.f, 0.f});
    glossRect->SetOffsetMax({-10.f, -8.f});
    CardBackground(gloss, eng::Color{1.f, 1.f, 1.f, 0.18f}, std::max(4.f, radius - 10.f), false);
    PushButton* button = go->AddComponent<PushButton>();
    button->targetGraphic = hit;
    // The target graphic is the invisible hit area, so a state transition on it is turned off; the
    // press is shown by the animated body.
    button->transition = eng::SelectionTransition::None;
    button->SetAnimatedElement(body->transform());
    button->SetBounceOnClick(true);
    return button;
}

}  // namespace

PushButton* ActionButton(const std::string& name, eng::Transform* parent, eng::Vec2 anchor,
                         eng::Vec2 size, eng::Vec2 position, eng::Color color,
                         const std::string& text, int fontSize, const Icon* icon) {
    eng::GameObject* go = Element(name, parent, anchor, size, position);
    // The radius follows the height on low buttons: at 40 high it is at most 14, and kCardRadius
    // caps it on tall ones.
    PushButton* button = MakeButton(go, color, std::min(kCardRadius, size.y * 0.35f));
    eng::GameObject* body = button->transform()->GetChild(0)->gameObject();
    eng::GameObject* content = eng::CreateUiObject(name + "Content", body->transform());
    eng::RectTransform* contentRect = eng::EnsureRectTransform(*content);
    contentRect->SetStretchFull();
    IconBesideLabel* row = nullptr;
    eng::RectTransform* iconRect = nullptr;
    if (icon) {
        const float iconSize = size.y * 0.62f;
        // The icon hangs left of the content, which the row narrows to the text.
        eng::GameObject* iconGo = Element(name + "IconBox", content->transform(), {0.f, 0.5f},
                                          {iconSize, iconSize}, {-iconSize - size.y * 0.1f, 0.f});
        button->AddIcon(IconImage(iconGo, *icon));
        iconRect = iconGo->GetComponent<eng::RectTransform>();
        row = go->AddComponent<IconBesideLabel>();
        // A provisional left edge; the Layout call below replaces it once the label exists and can
        // be measured.
        contentRect->SetOffsetMin({size.y * 0.3f + iconSize * 1.1f, 0.f});
    }
    eng::Text* shadow = nullptr;
    eng::Text* label =
        ShadowedLabel(content, text, fontSize, kWhite, eng::TextAnchor::MiddleCenter, &shadow);
    button->AddText(label);
    button->AddText(shadow);
    if (row) {
        // The icon size and gap must use the same factors as the icon box above, or the row would
        // be centred for a different icon. At a height of 100 they are 62 and 10, with a padding
        // of 12.
        row->Bind(contentRect, iconRect, label, size.y * 0.62f, size.y * 0.1f, size.y * 0.12f);
        // Laying out now puts the row in place at once, without waiting for the first LateUpdate.
        row->Layout();
    }
    return button;
}

void IconBesideLabel::Bind(eng::RectTransform* content, eng::RectTransform* icon, eng::Text* label,
                           float iconSize, float gap, float padding) {
    m_content = content;
    m_icon = icon;
    m_label = label;
    m_iconSize = iconSize;
    m_gap = gap;
    m_padding = padding;
    // No real scale is negative, so the next LateUpdate is sure to lay out again, even if the text
    // is the same.
    m_laidOutScale = -1.f;
}

// Compares the text, pixel scale and button width with those of the last layout and measures again
// only when one has changed. Code that changes the label therefore needn't call Layout.
void IconBesideLabel::LateUpdate() {
    const eng::Text* label = m_label.get();
    const eng::RectTransform* own = gameObject()->GetComponent<eng::RectTransform>();
    if (!label || !own) return;
    if (label->text == m_laidOutText && label->pixelScale() == m_laidOutScale &&
        own->rect().width == m_laidOutWidth)
        return;
    Layout();
}

// Centres icon, gap and text by moving the content's edges; the icon hangs off its left edge and
// follows. With width 300, icon 62, gap 10, padding 12 and text 120, lead is 72 and left is 54 +
// 72 = 126. The content spans 126 to 246 and the icon starts at 54, leaving 54 free on both sides.
void IconBesideLabel::Layout() {
    eng::Text* label = m_label.get();
    eng::RectTransform* content = m_content.get();
    const eng::RectTransform* own = gameObject()->GetComponent<eng::RectTransform>();
    if (!label || !content || !own) return;
    // Recorded only after the checks above, so a layout that could not run is tried again on the
    // next frame.
    m_laidOutText = label->text;
    m_laidOutScale = label->pixelScale();
    m_laidOutWidth = own->rect().width;
    // Icon, gap and text centred as one row, kept inside the padding; a text
    // too long for the room keeps the room (and overflows as any label would).
    const float width = m_laidOutWidth;
    const float lead = m_iconSize + m_gap;
    const float room = std::max(0.f, width - 2.f * m_padding - lead);
    // In the same button a text of 400 is held to the room of 204, giving left 84 and a right
    // margin of 12. An empty text counts as zero, which centres the icon and its gap alone.
    const float text = label->text.empty() ? 0.f : std::min(label->preferredWidth(), room);
    const float left = std::max(m_padding, (width - lead - text) * 0.5f) + lead;
    content->SetOffsetMin({left, content->offsetMin().y});
    content->SetOffsetMax({-(width - left - text), content->offsetMax().y});
}

void CardFitsLabel::Bind(eng::RectTransform* card, eng::Text* label, float padding,
                         float minWidth) {
    m_card = card;
    m_label = label;
    m_padding = padding;
    m_minWidth = minWidth;
    m_laidOutScale = -1.f;
}

// The card's width depends on the text and its scale alone, so unlike IconBesideLabel this needn't
// watch the size of its own object.
void CardFitsLabel::LateUpdate() {
    const eng::Text* label = m_label.get();
    if (!label) return;
    if (label->text == m_laidOutText && label->pixelScale() == m_laidOutScale) return;
    Layout();
}

// Sets only the width and keeps the height. With padding 15 and a minimum of 100, a text 60 wide
// gives 100 and one 200 wide gives 230.
void CardFitsLabel::Layout() {
    eng::Text* label = m_label.get();
    eng::RectTransform* card = m_card.get();
    if (!label || !card) return;
    m_laidOutText = label->text;
    m_laidOutScale = label->pixelScale();
    const float width =
        label->text.empty() ? 0.f : std::max(m_minWidth, label->preferredWidth() + 2.f * m_padding);
    card->SetSizeDelta({width, card->sizeDelta().y});
    // An empty text hides the card. This component should sit on another object, as in
    // WorldCaption, so that its LateUpdate keeps running and can show the card again.
    card->gameObject()->SetActive(width > 0.f);
}

// Takes the backing's height, padding and minimum width from the parent's size, which must be set
// beforehand: a height of 50 gives 15 and 100. The backing is created before the label to lie
// beneath it, and its centred pivot makes it widen equally to both sides.
eng::Text* WorldCaption(eng::GameObject* parent, const std::string& text, int fontSize) {
    const eng::Vec2 size = eng::EnsureRectTransform(*parent)->sizeDelta();
    eng::GameObject* backing =
        Element(parent->name + "Backing", parent->transform(), {0.5f, 0.5f}, size, {0.f, 0.f});
    CardBackground(backing, kInkSoft, size.y * 0.5f, false);
    eng::Text* label = ShadowedLabel(parent, text, fontSize, kWhite);
    CardFitsLabel* fit = parent->AddComponent<CardFitsLabel>();
    fit->Bind(backing->GetComponent<eng::RectTransform>(), label, size.y * 0.3f, size.y * 2.f);
    fit->Layout();
    return label;
}

// The radius is one unit short of half the diameter, so a button of 100 uses 49 and looks round.
// Its icon is 60 wide and raised by 4 from the centre.
PushButton* IconButton(const std::string& name, eng::Transform* parent, eng::Vec2 anchor,
                       float diameter, eng::Vec2 position, eng::Color color, Icon icon) {
    eng::GameObject* go = Element(name, parent, anchor, {diameter, diameter}, position);
    PushButton* button = MakeButton(go, color, diameter * 0.5f - 1.f);
    eng::GameObject* body = button->transform()->GetChild(0)->gameObject();
    eng::GameObject* iconGo = Element(name + "IconBox", body->transform(), {0.5f, 0.5f},
                                      {diameter * 0.6f, diameter * 0.6f}, {0.f, 4.f});
    button->AddIcon(IconImage(iconGo, icon));
    return button;
}

}  // namespace game::look
