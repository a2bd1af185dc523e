#pragma once
// A small table of specific cultures (language and region) with the English
// names the game matches against and their decimal separators, the device's
// language as read from the desktop locale (LC_ALL, LC_MESSAGES, LANG), and
// number formatting with a culture's separator. Read-only data.

#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct Culture {
    std::string_view name;          ///< language-region tag, e.g. "zh-CN"
    std::string_view englishName;   ///< e.g. "Chinese (Simplified, China)"
    std::string_view languageName;  ///< the engine's name of its language, e.g. "Chinese"
    char decimalSeparator = '.';    ///< '.' or ','

    /// `value` with this culture's decimal separator: with `decimals` digits
    /// after it (rounded), or the shortest exact form when `decimals` < 0.
    std::string FormatNumber(double value, int decimals = -1) const;

    /// The table, ordered by name (the order a first-match search sees).
    static const std::vector<Culture>& SpecificCultures();
    /// By tag, case-insensitive, '-' or '_' between the parts; null if absent.
    static const Culture* FindByName(std::string_view name);
    /// First culture whose English name contains `fragment`; null if none.
    static const Culture* FindByEnglishName(std::string_view fragment);
    /// The culture of a POSIX locale such as "zh_CN.UTF-8" (or a tag such as
    /// "de-DE"): exact match, else the first culture of the language, else en-US.
    static const Culture& FromLocale(std::string_view locale);
    /// The engine's language name of a locale ("zh_CN.UTF-8" → "Chinese"),
    /// "Unknown" for a language the table lacks.
    static std::string_view LanguageNameOf(std::string_view locale);

    /// A POSIX locale as a language-region tag: "zh_CN.UTF-8" → "zh-CN",
    /// "de" → "de"; "C", "POSIX" and "" → "en-US". For Application::SetSystemLanguage.
    static std::string NormalizeLocale(std::string_view locale);

    /// The first non-empty of LC_ALL, LC_MESSAGES and LANG; "C" when none.
    static std::string DeviceLocale();
    static const Culture& Device() { return FromLocale(DeviceLocale()); }
    static std::string_view DeviceLanguageName() { return LanguageNameOf(DeviceLocale()); }
};

}  // namespace eng
