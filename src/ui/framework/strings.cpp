/*
 * Finds the screens' texts by key in tables read from JSON files, one for the current language and
 * one for the other as fallback. All state sits in a single static table, which Has, Get and
 * language load on first use. ChooseLanguage loads the preferred language and connects the lookup
 * used by lower layers, while SetLanguage swaps the tables, rewrites the labels on screen, stores
 * the choice and then tells the listeners. The number, countdown and date formats take their
 * patterns through Get, so they follow the current language.
 */
#include "ui/framework/strings.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/ui_text.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/clock.h"
#include "engine/platform/preferences.h"
#include "engine/widgets/text.h"

namespace game {

namespace {

using TextTable = std::unordered_map<std::string, std::string>;

// Load sets `loaded` even if the files could not be read, so it means that loading was tried, not
// that texts exist.
struct Table {
    bool loaded = false;
    std::string language = Strings::kDefaultLanguage;
    TextTable texts;     // the current language
    TextTable fallback;  // the other language
    std::unordered_set<std::string> reportedMissing;
    std::unordered_map<std::string, std::string> missing;  // key → the key, kept for references
};

// A function-local static is built on the first call, so the table is ready even for code that
// runs during static initialisation.
Table& T() {
    static Table table;
    return table;
}

// Whatever is not the first language, an unknown one included, gets the first as its other.
std::string_view OtherLanguage(std::string_view language) {
    return language == Strings::kLanguages[0] ? Strings::kLanguages[1] : Strings::kLanguages[0];
}

bool Parse(std::string_view text, std::string_view source, TextTable& out, std::string& error) {
    // With exceptions turned off, malformed JSON gives a discarded value, which the next check
    // catches.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        error = std::string(source) + ": not a JSON object of key → text";
        return false;
    }
    // Filled aside and moved at the end, so `out` keeps its old content when an entry is rejected.
    TextTable texts;
    for (const auto& [key, value] : json.items()) {
        if (!value.is_string()) {
            error = std::string(source) + ": the text of \"" + key + "\" is not a string";
            return false;
        }
        texts.emplace(key, value.get<std::string>());
    }
    out = std::move(texts);
    return true;
}

// For example, "en" gives strings/en.json under the content path.
std::filesystem::path TablePath(std::string_view language) {
    return std::filesystem::path(eng::Application::contentPath()) / "strings" /
           (std::string(language) + ".json");
}

/// Reads one language's file into `out`; logs and returns false when it cannot.
bool ReadTable(std::string_view language, TextTable& out) {
    const std::filesystem::path path = TablePath(language);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        eng::LogError("Strings: cannot read " + path.string() + "; screens show text keys instead");
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string error;
    if (!Parse(buffer.str(), path.string(), out, error)) {
        eng::LogError("Strings: " + error + "; screens show text keys instead");
        return false;
    }
    return true;
}

// An empty text counts as missing, which lets Get go on to the fallback. The pointer leads into
// the table and is good only until that entry goes.
const std::string* Find(const TextTable& table, const std::string& key) {
    const auto it = table.find(key);
    return it != table.end() && !it->second.empty() ? &it->second : nullptr;
}

}  // namespace

// Replaces only the current texts; the language name and the fallback stay, and a failed parse
// changes nothing.
bool Strings::LoadFromText(std::string_view text, std::string_view source, std::string& error) {
    if (!Parse(text, source, T().texts, error)) return false;
    T().loaded = true;
    return true;
}

bool Strings::LoadFallbackFromText(std::string_view text, std::string_view source,
                                   std::string& error) {
    return Parse(text, source, T().fallback, error);
}

bool Strings::Load(std::string_view language) {
    Table& table = T();
    table.loaded = true;  // one attempt: a broken file is reported once
    table.language = std::string(language);
    // Cleared so that a key missing in the newly loaded language is reported again.
    table.reportedMissing.clear();
    // Reading into a fresh table means that a failed read leaves no texts, rather than those of
    // the previous language under the new name.
    TextTable texts;
    const bool ok = ReadTable(language, texts);
    table.texts = std::move(texts);
    TextTable fallback;
    // The result covers the requested language only; a fallback that cannot be read is logged but
    // does not make Load fail.
    ReadTable(OtherLanguage(language), fallback);
    table.fallback = std::move(fallback);
    return ok;
}

// Leaves `missing` alone, because references handed out by Get may still point into it.
void Strings::Reset() {
    Table& table = T();
    table.loaded = false;
    table.language = kDefaultLanguage;
    table.texts.clear();
    table.fallback.clear();
    table.reportedMissing.clear();
}

// Looks at the current language only: a key that Get would serve from the fallback gives false.
bool Strings::Has(std::string_view key) {
    if (!T().loaded) Load();
    return Find(T().texts, std::string(key)) != nullptr;
}

const std::string& Strings::language() {
    if (!T().loaded) Load();
    return T().language;
}

// Tries the current language, then the other one, then returns the key itself. A reference to a
// real text ends with the next Load or Reset, so callers that keep it longer must copy it.
const std::string& Strings::Get(std::string_view key) {
    Table& table = T();
    if (!table.loaded) Load();
    const std::string k(key);
    if (const std::string* text = Find(table.texts, k)) return *text;
    const std::string* other = Find(table.fallback, k);
    // The insert succeeds only the first time, so a label that asks repeatedly logs one warning
    // per key.
    if (table.reportedMissing.insert(k).second)
        eng::LogWarning(other ? "Strings: no " + table.language + " text for key \"" + k +
                                    "\"; showing the " +
                                    std::string(OtherLanguage(table.language)) + " text"
                              : "Strings: no text for key \"" + k + "\"");
    if (other) return *other;
    // Map nodes do not move when the map grows, so earlier references to kept keys stay valid.
    return table.missing.try_emplace(k, k).first->second;
}

// --- the language ------------------------------------------------------------------------------

std::string Strings::LanguageForLocale(std::string_view locale) {
    // The code must end after two letters or go on with a separator: "zh", "ZH-Hant" and
    // "zh_CN.UTF-8" match, while "zha" does not and gives "en".
    const bool chinese = locale.size() >= 2 && (locale[0] == 'z' || locale[0] == 'Z') &&
                         (locale[1] == 'h' || locale[1] == 'H') &&
                         (locale.size() == 2 || locale[2] == '_' || locale[2] == '-' ||
                          locale[2] == '.' || locale[2] == '@');
    return chinese ? "zh" : "en";
}

bool Strings::IsLanguage(std::string_view language) {
    for (std::string_view known : kLanguages)
        if (language == known) return true;
    return false;
}

std::string Strings::PreferredLanguage() {
    const std::string chosen =
        eng::Preferences::Shared().GetString(kLanguagePreference, std::string_view{});
    // A stored choice wins only if it is a known language; otherwise the system's locale decides.
    if (IsLanguage(chosen)) return chosen;
    const std::string system = LanguageForLocale(eng::Application::systemLanguage());
    if (!chosen.empty())
        eng::LogWarning("Strings: the preferences ask for the unknown language \"" + chosen +
                        "\"; using the system's language (" + system + ")");
    return system;
}

void Strings::ChooseLanguage() {
    Load(PreferredLanguage());
    // The layers under the screens read their few texts through this.
    SetUiTextLookup([](std::string_view key) -> std::string {
        // Get answers a missing key with the key itself, which is turned into an empty result
        // here.
        const std::string& text = Get(key);
        return text == key ? std::string() : text;
    });
}

bool Strings::SetLanguage(std::string_view language) {
    if (!IsLanguage(language)) {
        eng::LogWarning("Strings: no language \"" + std::string(language) + "\"; keeping " +
                        Strings::language());
        return false;
    }
    Table& table = T();
    // The old texts are needed to recognise the labels, so they must be loaded before the switch.
    if (!table.loaded) Load();
    // Which key each label shows is found by its text in the old table.
    std::unordered_map<std::string, std::string> keyOfText;
    for (const auto& [key, text] : table.texts)
        if (!text.empty()) keyOfText.emplace(text, key);
    // Keys absent from the current table are shown in the other language, so those texts can be on
    // labels too.
    for (const auto& [key, text] : table.fallback)
        if (!text.empty() && table.texts.find(key) == table.texts.end())
            keyOfText.emplace(text, key);
    // Collected before Load replaces the tables, with the keys copied. Labels whose text matches
    // no entry, such as one with a number filled in, are not rewritten.
    std::vector<std::pair<eng::Text*, std::string>> relabel;
    for (eng::Text* label : eng::SceneManager::FindObjectsOfType<eng::Text>(true))
        if (const auto it = keyOfText.find(label->text); it != keyOfText.end())
            relabel.emplace_back(label, it->second);

    Load(language);
    for (const auto& [label, key] : relabel) label->text = Get(key);
    eng::Preferences& prefs = eng::Preferences::Shared();
    prefs.SetString(kLanguagePreference, language);
    prefs.Save();
    // Raised last, so listeners that call Get already receive the new language.
    onLanguageChanged.Raise();
    return true;
}

// --- formats -----------------------------------------------------------------------------------

std::string Strings::FormatNumber(int64_t value) {
    const std::string separator = Get("format.group");
    const bool negative = value < 0;
    // Negating in unsigned arithmetic also covers the lowest int64_t, whose magnitude of
    // 9223372036854775808 does not fit the signed type.
    const uint64_t magnitude =
        negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    const std::string digits = std::to_string(magnitude);
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        // A separator goes in where the digits left are a multiple of three: 1234567 gets one
        // before the 2 and one before the 5. The test on i keeps 123456 from starting with one.
        if (i > 0 && (n - i) % 3 == 0) out += separator;
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

std::string Strings::FormatCountdown(int64_t seconds) {
    if (seconds < 0) seconds = 0;
    auto two = [](int64_t v) {
        std::string s = std::to_string(v);
        return s.size() < 2 ? "0" + s : s;
    };
    // 3725 seconds give 01, 02 and 05; 90000 seconds are 25 hours and give 01, 00 and 00.
    const int64_t hours = (seconds / 3600) % 24;  // a day or more wraps
    const int64_t minutes = (seconds / 60) % 60;
    return eng::Format(Get("format.countdown"), two(hours), two(minutes), two(seconds % 60));
}

std::string Strings::FormatDate(uint32_t unixSeconds) {
    const eng::DateTime date = eng::Clock::ToDateTime(unixSeconds);
    const std::string month = Get("format.month." + std::to_string(date.month));
    // The pattern receives the month both as a number and as a name, so a language can use either.
    return eng::Format(Get("format.date"), date.year, date.month, date.day, month);
}

}  // namespace game
