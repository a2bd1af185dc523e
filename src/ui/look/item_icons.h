#pragma once
// The icons of the catalogue's items, drawn by the game from the look each
// item puts on the car: a body paint is the car in that paint, a wheel its
// tyre, rim and spokes, a flag its cloth waving on a pole, a trail effect a
// sweep of its specks behind a wheel, a car its silhouette. Each icon is
// made once and shared by every screen (the shop's item buttons, the item
// unlock popups); its pixels are drawn when it is first shown.

#include <string>

#include "app/enums.h"
#include "app/unlockable_content.h"
#include "engine/render/bitmap.h"
#include "engine/widgets/sprite.h"

namespace game {

/// The icon of the item at `index` of the catalogue of `type` (the live
/// catalogue of the running game); nullptr when there is no such item.
eng::SpriteRef ItemIconSprite(UnlockableContentType type, int index);
/// The icon of `item`.
eng::SpriteRef ItemIconSprite(const UnlockableContentScriptable& item);

/// Draws the icon of `item` afresh (no cache): kItemIconPixels square.
/// `complete` (if given) is false when part of the look is not known yet.
eng::Bitmap DrawItemIcon(const UnlockableContentScriptable& item, bool* complete = nullptr);

/// Draws the pixels of the next icon of the live catalogue not drawn yet (one
/// per call); false once every icon is drawn. Screens call it once a frame
/// while idle in a windowed run, so that opening the shop finds every icon
/// ready.
bool DrawNextItemIcon();

/// Icon side in texels.
inline constexpr int kItemIconPixels = 144;

}  // namespace game
