#pragma once
// One nation of the tournament map: its map framing, flag, reward item and the
// level raced against it. Indexed by nation index in the catalogue.

#include <string>

#include "app/asset_refs.h"
#include "app/unlockable_content.h"
#include "engine/core/math.h"

namespace game {

struct NationInfo {
    std::string name;                        ///< display name; read by nothing
    float zoomLvl = 0.f;                     ///< world-map scale when this nation is the opponent
    eng::Vec2 zoomOffset{0.f, 0.f};          ///< map offset that centres this nation
    SpriteName flagSprite;
    UnlockableContentPtr unlockableContent;  ///< item won by conquering the nation
    NamedTemplate level;                     ///< the level raced against this nation
    NamedTemplate flagPrefab;                ///< read by nothing
};

}  // namespace game
