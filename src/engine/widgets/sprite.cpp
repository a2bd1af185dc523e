/*
 * Measures a sprite's texture window in texels and builds shared sprites, naming one after its
 * texture when no name is given.
 */
#include "engine/widgets/sprite.h"

#include "engine/render/texture.h"

namespace eng {

Vec2 Sprite::pixelSize() const {
    if (!texture) return {0.f, 0.f};
    return {uv.width * static_cast<float>(texture->width()), uv.height * static_cast<float>(texture->height())};
}

std::shared_ptr<const Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect uv, Vec4 border, std::string name) {
    auto s = std::make_shared<Sprite>();
    // Must run before texture is moved from below.
    if (name.empty() && texture) name = texture->name;
    s->name = std::move(name);
    s->texture = std::move(texture);
    s->uv = uv;
    s->border = border;
    return s;
}

}  // namespace eng
