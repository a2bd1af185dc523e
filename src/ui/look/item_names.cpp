/*
 * Turns an item's icon name into a strings key, then picks between translated and catalogue names
 * by that key.
 */
#include "ui/look/item_names.h"

#include <string_view>

#include "ui/framework/strings.h"

namespace game {

std::string ItemNameKey(const UnlockableContentScriptable& item) {
    std::string_view icon = item.icon.name;
    constexpr std::string_view kPrefix = "Icon_";
    // A name without the prefix is used whole.
    if (icon.substr(0, kPrefix.size()) == kPrefix) icon.remove_prefix(kPrefix.size());
    return "item." + std::string(icon);
}

std::string ShownItemName(const UnlockableContentScriptable& item) {
    const std::string key = ItemNameKey(item);
    return Strings::Has(key) ? Strings::Get(key) : item.name;
}

}  // namespace game
