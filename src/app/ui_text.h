#pragma once
// The player's-language text of a key for the layers under the screens (the
// loading screen, the home nameplate, the level's banners), which cannot
// reach the screens' strings table: the table's text once the screens have
// installed their lookup, the given Chinese text until then (and in runs
// without screens). Main thread only.

#include <functional>
#include <string>
#include <string_view>

namespace game {

/// The text of `key`, or "" when the table has none.
using UiTextLookup = std::function<std::string(std::string_view key)>;

/// Installs (or, with an empty function, removes) the lookup.
void SetUiTextLookup(UiTextLookup lookup);
/// The lookup's text of `key`; `fallback` without a lookup or a text.
std::string UiText(std::string_view key, std::string_view fallback);
/// The player's name as labels show it: the untouched default name of a new
/// save is shown in the player's language; a name the player chose, as is.
std::string ShownPlayerName(const std::string& stored);

}  // namespace game
