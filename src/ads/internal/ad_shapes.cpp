/*
 * Draws white shapes pixel by pixel and builds images, cards and texts from them. A sprite
 * function picks a bitmap size, WhiteShape() measures how far each pixel lies from a rounded box,
 * and a small coverage function turns that distance into alpha. Finished sprites stay in static
 * caches without locks, so the sprite functions belong on one thread.
 */
#include "ads/internal/ad_shapes.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/game_object.h"
#include "engine/render/bitmap.h"
#include "engine/render/texture.h"
#include "engine/widgets/image.h"
#include "engine/widgets/rect_transform.h"

namespace game::ads {
namespace {

// Signed distance from (x, y) to a rounded box of half size h with corner r.
float RoundedBoxDistance(float x, float y, float hx, float hy, float r) {
    // Negative inside, zero on the edge, positive outside. With half size 10 and r = 4, the point
    // (10, 0) gives qx = 4 and qy = -6, so 4 + 0 - 4 = 0; the centre gives 0 - 6 - 4 = -10.
    const float qx = std::abs(x) - (hx - r);
    const float qy = std::abs(y) - (hy - r);
    const float ox = std::max(qx, 0.f);
    const float oy = std::max(qy, 0.f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
}

// A white picture of `size` px whose alpha is coverage(distance).
template <class Coverage>
eng::Bitmap WhiteShape(int size, float half, float radius, Coverage coverage) {
    eng::Bitmap bitmap(size, size);
    const float c = size * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Adding 0.5 samples the pixel's centre, which keeps the shape symmetrical in the
            // bitmap.
            const float d = RoundedBoxDistance(x + 0.5f - c, y + 0.5f - c, half, half, radius);
            bitmap.SetPixel(x, y, eng::Color(1.f, 1.f, 1.f, coverage(d)));
        }
    }
    return bitmap;
}

}  // namespace

eng::SpriteRef RoundedSprite(int radius) {
    static std::map<int, eng::SpriteRef> cache;
    // Clamping comes before the lookup, so out-of-range radii share the entry of the limit: 300
    // and 256 give the same sprite.
    radius = std::clamp(radius, 1, 256);
    eng::SpriteRef& sprite = cache[radius];
    if (!sprite) {
        // Radius 28 gives a 60 px bitmap with half size 29, leaving a 1 px clear margin for the
        // soft edge. The border of 30 covers margin and corner, so slicing never stretches the
        // curve.
        const int size = radius * 2 + 4;
        const float half = size * 0.5f - 1.f;
        // Alpha falls from 1 to 0 over one pixel: distance -0.5 gives 1, 0 gives 0.5 and 0.5 gives
        // 0.
        eng::Bitmap bitmap = WhiteShape(size, half, static_cast<float>(radius),
                                        [](float d) { return std::clamp(0.5f - d, 0.f, 1.f); });
        const float border = static_cast<float>(radius + 2);
        sprite = eng::Sprite::Create(eng::Texture::FromBitmap(std::move(bitmap)),
                                     {0.f, 0.f, 1.f, 1.f}, eng::Vec4(border), "ads.rounded");
    }
    return sprite;
}

eng::SpriteRef ShadowSprite(int radius, int blur) {
    static std::map<std::pair<int, int>, eng::SpriteRef> cache;
    radius = std::clamp(radius, 1, 128);
    blur = std::clamp(blur, 1, 64);
    eng::SpriteRef& sprite = cache[{radius, blur}];
    if (!sprite) {
        // The bitmap needs room outside the shape for the fade. Radius 28 and blur 24 give edge
        // 52, size 108 and half size 29, which leaves 25 px on each side.
        const int edge = radius + blur;
        const int size = edge * 2 + 4;
        const float half = size * 0.5f - blur - 1.f;
        const float b = static_cast<float>(blur);
        eng::Bitmap bitmap = WhiteShape(size, half, static_cast<float>(radius), [b](float d) {
            // The fade is centred on the shape's edge. With blur 24, t is 1 at distance -12, 0.5
            // at 0 and 0 at 12.
            const float t = std::clamp(1.f - (d + b * 0.5f) / b, 0.f, 1.f);
            return t * t * (3.f - 2.f * t);  // smooth falloff
        });
        sprite =
            eng::Sprite::Create(eng::Texture::FromBitmap(std::move(bitmap)), {0.f, 0.f, 1.f, 1.f},
                                eng::Vec4(static_cast<float>(edge + 2)), "ads.shadow");
    }
    return sprite;
}

eng::SpriteRef CircleSprite() {
    static eng::SpriteRef sprite;
    if (!sprite) {
        constexpr int kSize = 128;
        // A box whose corner radius equals its half size is a disc; here both are 63, with a 1 px
        // margin.
        constexpr float kHalf = kSize * 0.5f - 1.f;
        eng::Bitmap bitmap =
            WhiteShape(kSize, kHalf, kHalf, [](float d) { return std::clamp(0.5f - d, 0.f, 1.f); });
        sprite = eng::Sprite::Create(eng::Texture::FromBitmap(std::move(bitmap)),
                                     {0.f, 0.f, 1.f, 1.f}, eng::Vec4(0.f), "ads.circle");
    }
    return sprite;
}

eng::Image* AddImage(eng::Transform* parent, std::string name, eng::Vec2 size, eng::Vec2 pos,
                     eng::Color color, eng::SpriteRef sprite) {
    eng::GameObject* object = eng::CreateUiObject(std::move(name), parent);
    eng::EnsureRectTransform(*object)->SetCentered(size, pos);
    eng::Image* image = object->AddComponent<eng::Image>();
    image->color = color;
    // Without a sprite the image keeps its default type. The border has to be read before the
    // sprite is moved away.
    if (sprite) {
        image->type =
            sprite->border == eng::Vec4(0.f) ? eng::Image::Type::Simple : eng::Image::Type::Sliced;
        image->sprite = std::move(sprite);
    }
    return image;
}

eng::Image* AddCard(eng::Transform* parent, std::string name, eng::Vec2 size, eng::Vec2 pos,
                    eng::Color color, int radius) {
    // The shadow is created first so that it lies under the card. It is the card's sibling, not
    // its child: code that moves, resizes or hides only the returned image must treat the shadow
    // separately, as AddStrip() does.
    constexpr int kBlur = 24;
    eng::Image* shadow = AddImage(parent, name + "Shadow", size + eng::Vec2(2.f * kBlur),
                                  pos + eng::Vec2(0.f, -10.f), eng::Color(0.f, 0.f, 0.f, 0.35f),
                                  ShadowSprite(radius, kBlur));
    shadow->raycastTarget = false;
    return AddImage(parent, std::move(name), size, pos, color, RoundedSprite(radius));
}

eng::Text* AddText(eng::Transform* parent, std::string name, eng::Vec2 size, eng::Vec2 pos,
                   std::string text, int fontSize, eng::Color color, eng::TextAnchor alignment,
                   bool bold) {
    eng::GameObject* object = eng::CreateUiObject(std::move(name), parent);
    eng::EnsureRectTransform(*object)->SetCentered(size, pos);
    eng::Text* label = object->AddComponent<eng::Text>();
    label->text = std::move(text);
    label->fontSize = fontSize;
    label->color = color;
    label->alignment = alignment;
    label->raycastTarget = false;
    if (bold) label->fontStyle = eng::FontStyle::Bold;
    return label;
}

}  // namespace game::ads
