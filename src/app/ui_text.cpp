/*
 * Holds one process-wide lookup that turns a key into display text; the caller's fallback stands
 * in when no lookup is installed or it returns an empty string.
 */
#include "app/ui_text.h"

#include "app/saved_datas.h"

namespace game {

namespace {
UiTextLookup& Lookup() {
    // Constructed on first use, so a lookup can be installed even during another file's static
    // initialisation.
    static UiTextLookup lookup;
    return lookup;
}
}  // namespace

void SetUiTextLookup(UiTextLookup lookup) {
    Lookup() = std::move(lookup);
}

std::string UiText(std::string_view key, std::string_view fallback) {
    if (const UiTextLookup& lookup = Lookup()) {
        std::string text = lookup(key);
        if (!text.empty()) return text;
    }
    return std::string(fallback);
}

std::string ShownPlayerName(const std::string& stored) {
    if (stored == SavedDatas::kDefaultPlayerName)
        return UiText("player.defaultName", SavedDatas::kDefaultPlayerName);
    return stored;
}

}  // namespace game
