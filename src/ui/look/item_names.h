#pragma once
// The names of the catalogue's items as a player reads them: the strings
// table's "item.<look>" in the player's language ("Icon_Body_Red" ->
// "item.Body_Red"), else the catalogue's own name.

#include <string>

#include "app/unlockable_content.h"

namespace game {

/// The strings key of `item`'s name: "item." and its icon name without
/// the "Icon_" prefix.
std::string ItemNameKey(const UnlockableContentScriptable& item);

/// `item`'s name in the player's language.
std::string ShownItemName(const UnlockableContentScriptable& item);

}  // namespace game
