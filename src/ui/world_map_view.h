#pragma once
// The tournament page's world map drawn by the game: every outline of the
// map rasterised once, when the map is first shown, into its own picture
// (anti-aliased fill, a darker shore line), the land without a nation in a quiet tone, each
// nation's territory with its flag and a tick for a conquest, all under one map element that the
// page moves and scales. Colours follow the look.

#include <vector>

#include "app/unlockable_content.h"
#include "engine/core/math.h"
#include "engine/render/bitmap.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/sprite.h"

namespace game {

class FederationTerritory;
struct WorldMap;

namespace look::map {

/// A territory's tint: conquered gold, free green; the drawn opponent pulses
/// towards the rival red (`pulse` in seconds since it was drawn).
eng::Color LandColor(bool conquered, bool selected, float pulse);
/// The icon of an item, as the shop draws it.
eng::SpriteRef ItemIcon(const UnlockableContentPtr& item);
/// Lays the reward's coin figure and item side by side, `spacing` apart.
void LayoutReward(eng::RectTransform* reward, float spacing);
/// The white picture of `outline` (map coordinates) with a grey shore line,
/// `texelsPerUnit` texels per map unit; `min` receives the picture's
/// lower-left corner in map coordinates.
eng::Bitmap RasteriseOutline(const std::vector<eng::Vec2>& outline, float texelsPerUnit,
                             eng::Vec2& min, eng::Vec2& size);
/// The tick drawn on a conquered territory.
eng::SpriteRef TickSprite();

/// Builds the map under `mapRect` (sized to the map) and returns the
/// territories in nation order.
std::vector<FederationTerritory*> BuildWorldMap(eng::RectTransform* mapRect, const WorldMap& map);

}  // namespace look::map
}  // namespace game
