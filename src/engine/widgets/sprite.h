#pragma once
// A sprite: a window of a texture, with optional nine-slice borders. Shared
// between images through SpriteRef; the texture may be shared by many sprites
// (an atlas).

#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/render/rect.h"

namespace eng {

class Texture;

struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;  ///< null draws flat colour
    Rect uv{0.f, 0.f, 1.f, 1.f};       ///< normalised window, v = 0 at the bottom row
    Vec4 border{0.f};                  ///< texels kept unscaled when sliced: left, bottom, right, top
    float pixelsPerUnit = 100.f;       ///< texels per 100 reference px (100 = one texel per px)

    /// Size of the window in texels (0 without a texture).
    Vec2 pixelSize() const;

    static std::shared_ptr<const Sprite> Create(std::shared_ptr<Texture> texture, Rect uv = {0.f, 0.f, 1.f, 1.f},
                                                Vec4 border = Vec4(0.f), std::string name = {});
};

using SpriteRef = std::shared_ptr<const Sprite>;

}  // namespace eng
