#pragma once
// Every text a screen shows, by key: strings/<language>.json in the content
// folder, one JSON object of key → UTF-8 text ("hud.level": "第 {0} 关").
// The table is read the first time a text is asked for. A missing key logs
// one warning naming it and shows the key itself, so a gap is visible but
// never a crash; an unreadable file logs one error naming it.

#include <string>
#include <string_view>
#include <unordered_map>

namespace game {

class Strings {
  public:
    static constexpr const char* kDefaultLanguage = "zh";

    /// The text of `key` in the current language.
    static const std::string& Get(std::string_view key);
    /// Whether the table has `key`.
    static bool Has(std::string_view key);
    /// Reads strings/<language>.json from the content folder (replacing the
    /// table); false (logged) when it cannot.
    static bool Load(std::string_view language = kDefaultLanguage);
    /// Fills the table from JSON text; false with `error` when it is not an
    /// object of strings. `source` names the file in messages.
    static bool LoadFromText(std::string_view text, std::string_view source, std::string& error);
    /// Forgets the table (the next Get reads the file again).
    static void Reset();
};

}  // namespace game
