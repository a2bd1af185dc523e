#pragma once
// Every text a screen shows, by key, in two languages: strings/zh.json (the
// game's own Chinese texts, the default) and strings/en.json in the content
// folder, each one JSON object of key → UTF-8 text ("hud.level": "第 {0} 关").
// The language is the player's choice kept in the preferences ("language"),
// else the system's (Chinese for a zh* locale, English otherwise); an
// unknown choice falls back to the system's with a warning. A key the current
// table lacks (or holds empty) shows the other language's text with one
// warning naming the key; a key neither has shows the key itself, so a gap is
// visible but never an empty label or a crash. Switching the language takes
// effect at once: every label of the live scenes that shows a table text is
// given the same key's text in the new language, and onLanguageChanged tells
// the screens that compose texts to compose them again. Numbers, dates and
// countdowns are formatted by the current language. Main thread only.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/event.h"

namespace game {

class Strings {
  public:
    static constexpr const char* kDefaultLanguage = "zh";
    static constexpr std::array<std::string_view, 2> kLanguages = {"zh", "en"};
    /// The preferences key of the player's choice.
    static constexpr std::string_view kLanguagePreference = "language";

    /// The current language changed (after the labels were switched).
    static inline eng::Event<> onLanguageChanged;

    /// The text of `key` in the current language (see the fallback above).
    static const std::string& Get(std::string_view key);
    /// Whether the current table has `key`.
    static bool Has(std::string_view key);
    /// The current language ("zh" or "en").
    static const std::string& language();

    /// Reads strings/<language>.json from the content folder as the current
    /// table (and the other language as the fallback); false (logged) when
    /// the language's own file cannot be read.
    static bool Load(std::string_view language = kDefaultLanguage);
    /// Fills the current table from JSON text; false with `error` when it is
    /// not an object of strings. `source` names the file in messages.
    static bool LoadFromText(std::string_view text, std::string_view source, std::string& error);
    /// Fills the fallback table from JSON text (tests).
    static bool LoadFallbackFromText(std::string_view text, std::string_view source,
                                     std::string& error);
    /// Forgets both tables (the next Get reads the default language again).
    static void Reset();

    /// "zh" for a zh* locale or tag ("zh_CN.UTF-8", "zh-TW"), "en" otherwise.
    static std::string LanguageForLocale(std::string_view locale);
    /// Whether `language` is one of kLanguages.
    static bool IsLanguage(std::string_view language);
    /// The language the game starts in: the preferences' choice when it is a
    /// known language, else the system's (a warning names an unknown choice).
    static std::string PreferredLanguage();
    /// Loads the preferred language (start-up).
    static void ChooseLanguage();
    /// Switches to `language` now: loads its table, relabels the live
    /// labels, keeps the choice in the preferences and raises
    /// onLanguageChanged. False (nothing changes) for an unknown language.
    static bool SetLanguage(std::string_view language);

    // --- formats of the current language ---------------------------------------------------
    /// A whole number with the language's digit grouping ("12,345").
    static std::string FormatNumber(int64_t value);
    /// A countdown of `seconds` as hours, minutes and seconds, two digits each
    /// ("07:59:59"), laid out by the table's "format.countdown"; hours wrap at a day.
    static std::string FormatCountdown(int64_t seconds);
    /// The calendar date (UTC) of Unix seconds: "2026年12月25日", "Dec 25, 2026".
    static std::string FormatDate(uint32_t unixSeconds);
};

}  // namespace game
