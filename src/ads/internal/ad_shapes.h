#pragma once
// Drawing helpers of the advertising screens: rounded, circular and soft
// shadow sprites rasterised once by the game (white, tinted by the image's
// colour) and small builders for images and texts on the 1080×1920 portrait
// reference. Used by the sponsor card, the floating notices and the
// publisher's pages; no downloaded art.

#include <string>

#include "engine/core/math.h"
#include "engine/widgets/sprite.h"
#include "engine/widgets/text.h"

namespace eng {
class GameObject;
class Image;
class Transform;
}  // namespace eng

namespace game::ads {

/// A sliced white rounded rectangle with corners of `radius` reference px.
eng::SpriteRef RoundedSprite(int radius);
/// A sliced soft shadow: a rounded rectangle of `radius` blurred over `blur` px.
eng::SpriteRef ShadowSprite(int radius, int blur);
/// A white disc (draw it square).
eng::SpriteRef CircleSprite();

/// An image child of `parent`, centred at `pos` with `size` (reference px).
eng::Image* AddImage(eng::Transform* parent, std::string name, eng::Vec2 size, eng::Vec2 pos,
                     eng::Color color, eng::SpriteRef sprite = {});
/// A rounded card with a soft shadow under it; returns the card's image.
eng::Image* AddCard(eng::Transform* parent, std::string name, eng::Vec2 size, eng::Vec2 pos,
                    eng::Color color, int radius);
/// A text child, centred at `pos`, not a pointer target.
eng::Text* AddText(eng::Transform* parent, std::string name, eng::Vec2 size, eng::Vec2 pos,
                   std::string text, int fontSize, eng::Color color,
                   eng::TextAnchor alignment = eng::TextAnchor::MiddleCenter, bool bold = false);

}  // namespace game::ads
