/*
 * Maps locale strings to a fixed table of cultures and formats numbers with a culture's decimal
 * separator. Lookups first pass the input through Split, which drops encoding and modifier and
 * normalizes case, so "de_DE.UTF-8" and "de-de" find the same entry; FindByEnglishName alone
 * searches its text as given. FromLocale widens step by step from exact match to language to a
 * fallback. Table order matters, because language and English name searches return the first hit.
 */
#include "engine/platform/culture.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>

namespace eng {
namespace {

// Ordered by name. One region per language except where regions differ in
// what players commonly run (Chinese, Portuguese, Spanish).
const std::vector<Culture> kCultures = {
    {"ar-SA", "Arabic (Saudi Arabia)", "Arabic", '.'},
    {"cs-CZ", "Czech (Czech Republic)", "Czech", ','},
    {"da-DK", "Danish (Denmark)", "Danish", ','},
    {"de-DE", "German (Germany)", "German", ','},
    {"el-GR", "Greek (Greece)", "Greek", ','},
    {"en-US", "English (United States)", "English", '.'},
    {"es-ES", "Spanish (Spain)", "Spanish", ','},
    {"es-MX", "Spanish (Mexico)", "Spanish", '.'},
    {"fi-FI", "Finnish (Finland)", "Finnish", ','},
    {"fr-FR", "French (France)", "French", ','},
    {"he-IL", "Hebrew (Israel)", "Hebrew", '.'},
    {"hi-IN", "Hindi (India)", "Hindi", '.'},
    {"hu-HU", "Hungarian (Hungary)", "Hungarian", ','},
    {"id-ID", "Indonesian (Indonesia)", "Indonesian", ','},
    {"it-IT", "Italian (Italy)", "Italian", ','},
    {"ja-JP", "Japanese (Japan)", "Japanese", '.'},
    {"ko-KR", "Korean (Korea)", "Korean", '.'},
    {"nb-NO", "Norwegian Bokmal (Norway)", "Norwegian", ','},
    {"nl-NL", "Dutch (Netherlands)", "Dutch", ','},
    {"pl-PL", "Polish (Poland)", "Polish", ','},
    {"pt-BR", "Portuguese (Brazil)", "Portuguese", ','},
    {"pt-PT", "Portuguese (Portugal)", "Portuguese", ','},
    {"ro-RO", "Romanian (Romania)", "Romanian", ','},
    {"ru-RU", "Russian (Russia)", "Russian", ','},
    {"sv-SE", "Swedish (Sweden)", "Swedish", ','},
    {"th-TH", "Thai (Thailand)", "Thai", '.'},
    {"tr-TR", "Turkish (Turkey)", "Turkish", ','},
    {"uk-UA", "Ukrainian (Ukraine)", "Ukrainian", ','},
    {"vi-VN", "Vietnamese (Vietnam)", "Vietnamese", ','},
    {"zh-CN", "Chinese (Simplified, China)", "Chinese", '.'},
    {"zh-TW", "Chinese (Traditional, Taiwan)", "Chinese", '.'},
};

// Must name an entry of the table: FromLocale dereferences the lookup of it unchecked.
constexpr std::string_view kFallbackName = "en-US";

struct LocaleParts {
    std::string language;  ///< lower case, e.g. "zh"
    std::string region;    ///< upper case, e.g. "CN"; may be empty
};

// ASCII only and independent of the C locale, so "I" becomes "i" under Turkish settings too.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// "zh_CN.UTF-8@modifier" or "zh-CN" → {"zh", "CN"}.
LocaleParts Split(std::string_view locale) {
    // With neither character present, find_first_of gives npos and the whole text is kept.
    locale = locale.substr(0, locale.find_first_of(".@"));
    LocaleParts parts;
    const std::size_t cut = locale.find_first_of("_-");
    for (const char c : locale.substr(0, cut)) parts.language += Lower(c);
    if (cut != std::string_view::npos) {
        for (const char c : locale.substr(cut + 1)) parts.region += Upper(c);
    }
    return parts;
}

std::string_view LanguageOf(const Culture& culture) {
    return culture.name.substr(0, culture.name.find('-'));
}

// The first entry of a language is its default: "es-AR" ends at es-ES, "pt" at pt-BR and "zh-HK"
// at zh-CN. Reordering the table changes these results.
const Culture* FirstOfLanguage(std::string_view language) {
    for (const Culture& culture : kCultures) {
        if (LanguageOf(culture) == language) return &culture;
    }
    return nullptr;
}

}  // namespace

const std::vector<Culture>& Culture::SpecificCultures() {
    return kCultures;
}

const Culture* Culture::FindByName(std::string_view name) {
    const LocaleParts parts = Split(name);
    // Without a region the tag ends in a dash, as in "en-", and matches no entry; this lookup does
    // not guess a region.
    const std::string tag = parts.language + '-' + parts.region;
    for (const Culture& culture : kCultures) {
        if (culture.name == tag) return &culture;
    }
    return nullptr;
}

// A case-sensitive substring search: "Spanish" gives es-ES, "Mexico" gives es-MX, and an empty
// fragment matches the first entry.
const Culture* Culture::FindByEnglishName(std::string_view fragment) {
    for (const Culture& culture : kCultures) {
        if (culture.englishName.find(fragment) != std::string_view::npos) return &culture;
    }
    return nullptr;
}

const Culture& Culture::FromLocale(std::string_view locale) {
    if (const Culture* exact = FindByName(locale)) return *exact;
    if (const Culture* sameLanguage = FirstOfLanguage(Split(locale).language)) return *sameLanguage;
    return *FindByName(kFallbackName);
}

// Unlike FromLocale, a language outside the table gives "Unknown" instead of falling back to
// English. The POSIX default locales "C" and "POSIX" count as English.
std::string_view Culture::LanguageNameOf(std::string_view locale) {
    const LocaleParts parts = Split(locale);
    if (parts.language == "c" || parts.language == "posix") return "English";
    const Culture* culture = FirstOfLanguage(parts.language);
    return culture != nullptr ? culture->languageName : std::string_view("Unknown");
}

// Tidies the form without consulting the table, so "de_AT.UTF-8" gives "de-AT" though no such
// entry exists, and "fr" stays "fr".
std::string Culture::NormalizeLocale(std::string_view locale) {
    const LocaleParts parts = Split(locale);
    if (parts.language.empty() || parts.language == "c" || parts.language == "posix") {
        return std::string(kFallbackName);
    }
    return parts.region.empty() ? parts.language : parts.language + '-' + parts.region;
}

// Follows the POSIX precedence for message language, where a variable set to an empty string
// counts as unset. The value comes back raw, for example "de_DE.UTF-8".
std::string Culture::DeviceLocale() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0') return value;
    }
    return "C";
}

std::string Culture::FormatNumber(double value, int decimals) const {
    // The largest double has 309 digits before the point; with a sign, the point and at most 20
    // decimals that is 331 characters.
    std::array<char, 400> buffer{};  // room for any double in fixed form
    const auto [end, error] =
        decimals < 0 ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), value)
                     : std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                     std::chars_format::fixed, std::min(decimals, 20));
    std::string text = error == std::errc() ? std::string(buffer.data(), end) : std::string("0");
    // to_chars writes '.' whatever the C locale is and adds no digit grouping, so this replaces
    // just the decimal point: "3.14" becomes "3,14" for de-DE.
    std::replace(text.begin(), text.end(), '.', decimalSeparator);
    return text;
}

}  // namespace eng
