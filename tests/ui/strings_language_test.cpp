// The two languages of the strings table: the language rule (the player's
// choice, else the system's), the fallback to the other language, a switch
// that relabels the live labels at once, the formats of each language, and
// the shipped tables: every key of one is in the other, and texts shared by
// several keys translate alike (a switch finds a label's key by its text).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/core.h"
#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/preferences.h"
#include "engine/widgets/widgets.h"
#include "ui/framework/strings.h"

namespace {

using game::Strings;

/// A fresh data folder (for the preferences) and the shipped content.
class StringsLanguage : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "crestline-strings-XXXXXX").string();
        m_root = ::mkdtemp(pattern.data());
        // Stored choices go to this test's own folder, so tests see neither each other's
        // preferences nor a real player's.
        eng::DataFolder::SetRoot(m_root);
        eng::Application::SetContentPath(CRESTLINE_DATA_DIR);
        Strings::Reset();
    }
    void TearDown() override {
        // Strings, the system language and the data root are shared by the whole process, so each
        // is put back or dropped here.
        Strings::Reset();
        eng::Application::SetSystemLanguage("en-US");
        // The root is moved away before the folder is deleted, so nothing later writes into the
        // removed path.
        eng::DataFolder::SetRoot("/dev/null/no-data-folder");
        // Passing an error code picks the overload that reports a failed removal without throwing
        // from TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    std::filesystem::path m_root;
};

TEST(LanguageForLocale, ChineseForZhLocalesEnglishOtherwise) {
    // Only the leading language part counts, in either letter case, and it must end at '_', '-',
    // '@' or the end of the text. That is why "zhx" and "zu_ZA" are English, as is an empty
    // locale.
    const struct {
        const char* locale;
        const char* language;
    } cases[] = {
        {"zh_CN.UTF-8", "zh"},
        {"zh_TW", "zh"},
        {"zh-HK", "zh"},
        {"zh", "zh"},
        {"ZH_cn", "zh"},
        {"zh@latin", "zh"},
        {"en_US.UTF-8", "en"},
        {"de-DE", "en"},
        {"zu_ZA", "en"},
        {"zhx", "en"},
        {"C", "en"},
        {"POSIX", "en"},
        {"", "en"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Strings::LanguageForLocale(c.locale), c.language) << c.locale;
}

TEST_F(StringsLanguage, ThePlayersChoiceWinsAnUnknownOneFallsBackToTheSystem) {
    // An empty preference counts as none stored and gives no warning. Unlike a locale, a stored
    // choice must match in letter case: "ZH" is unknown, warns and leaves the decision to the
    // system language.
    const struct {
        const char* preference;  // nullptr: none stored
        const char* system;
        const char* language;
        bool warns;
    } cases[] = {
        {nullptr, "zh-CN", "zh", false}, {nullptr, "en-US", "en", false},
        {nullptr, "fr-FR", "en", false}, {"en", "zh-CN", "en", false},
        {"zh", "en-US", "zh", false},    {"fr", "zh-TW", "zh", true},
        {"", "en-GB", "en", false},      {"ZH", "en-US", "en", true},
    };
    for (const auto& c : cases) {
        eng::Preferences& prefs = eng::Preferences::Shared();
        // Clears the choice of the previous case; without it the cases with a null preference
        // would still find one.
        prefs.DeleteAll();
        if (c.preference) prefs.SetString(Strings::kLanguagePreference, c.preference);
        eng::Application::SetSystemLanguage(c.system);
        // Made anew for each case, after the set-up, so the count covers this one lookup.
        eng::LogCapture log;
        EXPECT_EQ(Strings::PreferredLanguage(), c.language) << (c.preference ? c.preference : "-");
        EXPECT_EQ(log.CountContaining("unknown language"), c.warns ? 1 : 0);
    }
}

TEST(StringsFallback, AKeyMissingHereShowsTheOtherLanguageWithOneWarning) {
    std::string error;
    // The first load fills the table that is asked first, the second the one asked when a text is
    // missing or empty. Both are given as text, so the test does not depend on the shipped files.
    ASSERT_TRUE(Strings::LoadFromText(R"({"a": "甲", "empty": ""})", "zh.json", error));
    ASSERT_TRUE(
        Strings::LoadFallbackFromText(R"({"a": "A", "b": "B", "empty": "E"})", "en.json", error));
    eng::LogCapture log;
    EXPECT_EQ(Strings::Get("a"), "甲");
    // Asked twice on purpose: the second lookup must give the same text without adding to the
    // single warning counted below.
    EXPECT_EQ(Strings::Get("b"), "B");
    EXPECT_EQ(Strings::Get("b"), "B");
    EXPECT_EQ(Strings::Get("empty"), "E") << "an empty text is a gap, not a label";
    EXPECT_EQ(Strings::Get("c"), "c") << "neither table: the key shows";
    EXPECT_EQ(log.CountContaining("\"b\""), 1) << "one warning per key";
    EXPECT_EQ(log.CountContaining("\"c\""), 1);
    // This test has no fixture to clean up after it, so it drops its two small tables itself.
    Strings::Reset();
}

TEST_F(StringsLanguage, ASwitchRelabelsTheLiveLabelsKeepsTheChoiceAndTellsTheScreens) {
    eng::Engine engine;
    eng::UiModule ui;
    engine.AddModule(&ui);
    Strings::Load("zh");
    eng::GameObject* canvas = eng::CreateUiObject("Canvas", nullptr);
    canvas->AddComponent<eng::Canvas>();
    // Builds a label under the canvas and returns a plain pointer. The label goes when the canvas
    // is destroyed, so the pointers must not be used after that.
    auto label = [&](const std::string& text) {
        eng::Text* t = eng::CreateUiObject("Label", canvas->transform())->AddComponent<eng::Text>();
        t->text = text;
        return t;
    };
    eng::Text* title = label(Strings::Get("settings.title"));
    eng::Text* hidden = label(Strings::Get("common.close"));
    // An inactive object is easily missed by a search of the scene, and it would show the old
    // language when opened later.
    hidden->gameObject()->SetActive(false);
    eng::Text* typed = label("小明");  // no table text: left alone
    int told = 0;
    // Declared after the counter it captures by reference, so the connection ends before the
    // counter goes out of scope.
    eng::ScopedConnection listen = Strings::onLanguageChanged.Add([&] { ++told; });

    ASSERT_TRUE(Strings::SetLanguage("en"));
    EXPECT_EQ(Strings::language(), "en");
    EXPECT_EQ(title->text, "Settings");
    EXPECT_EQ(hidden->text, "Close") << "a hidden label was not relabelled";
    EXPECT_EQ(typed->text, "小明");
    EXPECT_EQ(told, 1);
    EXPECT_EQ(eng::Preferences::Shared().GetString(Strings::kLanguagePreference), "en");
    // A second Preferences object reads the file itself, which proves the choice reached the disk
    // and not just the shared object in memory.
    eng::Preferences reread(eng::DataFolder::File(eng::Preferences::kFileName));
    EXPECT_EQ(reread.GetString(Strings::kLanguagePreference), "en") << "the choice is not saved";

    ASSERT_TRUE(Strings::SetLanguage("zh"));
    EXPECT_EQ(title->text, "设置");
    // A refused language must change nothing: the language stays "zh" and the count stays at two,
    // one for each successful switch.
    EXPECT_FALSE(Strings::SetLanguage("fr"));
    EXPECT_EQ(Strings::language(), "zh");
    EXPECT_EQ(told, 2);
    // The module is declared after the engine and so is destroyed first. It is taken out of the
    // engine by hand, once the canvas is gone and the engine shut down, so that the engine is not
    // left with a dead module.
    eng::Destroy(canvas);
    engine.Shutdown();
    engine.RemoveModule(&ui);
}

TEST_F(StringsLanguage, NumbersCountdownsAndDatesFollowTheLanguage) {
    const uint32_t christmas = 1798156800;  // 2026-12-25 00:00:00 UTC
    const struct {
        const char* language;
        const char* date;
    } dates[] = {{"zh", "2026年12月25日"}, {"en", "Dec 25, 2026"}};
    for (const auto& d : dates) {
        Strings::Load(d.language);
        EXPECT_EQ(Strings::FormatDate(christmas), d.date);
        // Zero is a real date, the first day of Unix time, and not a sign for "no date". Day and
        // month carry no leading zero.
        EXPECT_EQ(Strings::FormatDate(0),
                  std::string(d.language) == "zh" ? "1970年1月1日" : "Jan 1, 1970");
        const struct {
            int64_t value;
            const char* text;
        } numbers[] = {{0, "0"},          {999, "999"},
                       {1000, "1,000"},   {1234567, "1,234,567"},
                       {-1234, "-1,234"}, {INT64_MIN, "-9,223,372,036,854,775,808"}};
        // The separator goes in every three digits from the right and the sign is not counted, so
        // -1234 is "-1,234". The lowest int64_t is included because its size does not fit the
        // signed type.
        for (const auto& n : numbers) EXPECT_EQ(Strings::FormatNumber(n.value), n.text);
        // One second after a win with the default 8 h cooldown; a day or more wraps.
        const struct {
            int64_t seconds;
            const char* text;
        } countdowns[] = {{28799, "07:59:59"},
                          {0, "00:00:00"},
                          {-5, "00:00:00"},
                          {59, "00:00:59"},
                          {86400 + 61, "00:01:01"}};
        // 28799 is 7 * 3600 + 59 * 60 + 59, hence 07:59:59. Negative time shows as zero. In the
        // last case the whole day of 86400 seconds drops out and 61 seconds remain, shown as
        // 00:01:01.
        for (const auto& c : countdowns) EXPECT_EQ(Strings::FormatCountdown(c.seconds), c.text);
    }
}

// --- the shipped tables ----------------------------------------------------------------------

std::map<std::string, std::string> ReadTable(const std::string& language) {
    // Reads the file directly and not through Strings, whose fallback to the other language would
    // hide the gaps these tests look for.
    std::ifstream in(std::filesystem::path(CRESTLINE_DATA_DIR) / "strings" / (language + ".json"));
    std::stringstream buffer;
    buffer << in.rdbuf();
    // With exceptions switched off, text that does not parse gives a value that is not an object.
    // A missing or broken file therefore ends as an empty map, which callers have to check for.
    const nlohmann::json json = nlohmann::json::parse(buffer.str(), nullptr, false);
    std::map<std::string, std::string> out;
    // A value that is not a string is kept as an empty text, so its key exists but counts as
    // untranslated.
    if (json.is_object())
        for (const auto& [key, value] : json.items())
            out[key] = value.is_string() ? value.get<std::string>() : std::string();
    return out;
}

/// The source files that name `key` in quotes, as "src/ui/settings_popup.cpp".
std::string FilesUsing(const std::string& key) {
    std::vector<std::string> files;
    const std::filesystem::path src = std::filesystem::path(CRESTLINE_SOURCE_DIR) / "src";
    // The quotes are part of the search, so a key is not found inside a longer one that starts the
    // same way.
    const std::string quoted = "\"" + key + "\"";
    // A key composed in code ("language." + name) is found by its stem.
    const std::string stem = "\"" + key.substr(0, key.rfind('.') + 1) + "\"";
    // Walks and reads the whole source tree on each call, which is slow but happens only while a
    // failure message is being built. The order of the files found is not fixed.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path());
        std::stringstream buffer;
        buffer << in.rdbuf();
        const std::string text = buffer.str();
        if (text.find(quoted) != std::string::npos || text.find(stem) != std::string::npos)
            files.push_back(std::filesystem::relative(entry.path(), CRESTLINE_SOURCE_DIR).string());
    }
    std::string out;
    for (const std::string& f : files) out += (out.empty() ? "" : ", ") + f;
    return out.empty() ? "no screen yet" : out;
}

TEST(StringsTables, EveryKeyOfOneLanguageIsInTheOther) {
    const std::map<std::string, std::string> zh = ReadTable("zh");
    const std::map<std::string, std::string> en = ReadTable("en");
    // An empty table would let the loop below pass without comparing anything in that direction,
    // so the test stops here.
    ASSERT_FALSE(zh.empty()) << "data/strings/zh.json is missing or not an object";
    ASSERT_FALSE(en.empty()) << "data/strings/en.json is missing or not an object";
    // Each pass finds only the keys absent from its target table, so both directions are needed.
    // The tables are held by reference and must outlive this array.
    const struct {
        const std::map<std::string, std::string>& from;
        const std::map<std::string, std::string>& to;
        const char* toFile;
    } directions[] = {{zh, en, "data/strings/en.json"}, {en, zh, "data/strings/zh.json"}};
    for (const auto& d : directions)
        for (const auto& [key, text] : d.from) {
            // A key with an empty text fails like an absent one. The message, and with it the
            // search through the sources, is evaluated only when the check fails.
            const auto it = d.to.find(key);
            EXPECT_TRUE(it != d.to.end() && !it->second.empty())
                << "add \"" << key << "\" to " << d.toFile << " (the other table says \"" << text
                << "\"; used by " << FilesUsing(key) << ")";
        }
}

TEST(StringsTables, TextsSharedByKeysTranslateAlike) {
    const std::map<std::string, std::string> zh = ReadTable("zh");
    const std::map<std::string, std::string> en = ReadTable("en");
    // Checked both ways because two texts may be the same in one language and differ in the other.
    const struct {
        const std::map<std::string, std::string>& from;
        const std::map<std::string, std::string>& to;
    } directions[] = {{zh, en}, {en, zh}};
    for (const auto& d : directions) {
        std::map<std::string, std::string> firstKeyOf;  // text → the first key showing it
        for (const auto& [key, text] : d.from) {
            // emplace keeps the first key for a text, so later keys with that text are compared
            // with it. If two keys both say "Close", their Chinese texts must be equal too.
            const auto [it, fresh] = firstKeyOf.emplace(text, key);
            // Keys absent from the other table are left to the test above; at() would throw on
            // them here.
            if (fresh || !d.to.count(key) || !d.to.count(it->second)) continue;
            EXPECT_EQ(d.to.at(key), d.to.at(it->second))
                << "\"" << key << "\" and \"" << it->second << "\" both say \"" << text
                << "\" but translate differently: a language switch cannot tell their labels "
                   "apart; give them one translation or different texts";
        }
    }
}

// Every item of the catalogue is named in both tables under "item.<look>"
// (its icon name without "Icon_"), the Chinese name being the catalogue's own,
// so a new car or paint is never shown in Chinese to an English player.
TEST(StringsTables, EveryCatalogueItemIsNamedInBothLanguages) {
    const std::map<std::string, std::string> zh = ReadTable("zh");
    const std::map<std::string, std::string> en = ReadTable("en");
    std::ifstream in(std::filesystem::path(CRESTLINE_DATA_DIR) / "catalogue.json");
    std::stringstream buffer;
    buffer << in.rdbuf();
    const nlohmann::json catalogue = nlohmann::json::parse(buffer.str(), nullptr, false);
    ASSERT_TRUE(catalogue.is_object()) << "data/catalogue.json does not parse";
    int items = 0;
    // A kind the catalogue does not have yields an empty array and adds no items.
    for (const char* kind : {"cars", "bodies", "wheels", "flags", "fx"})
        for (const nlohmann::json& item : catalogue.value(kind, nlohmann::json::array())) {
            ++items;
            std::string look = item.value("icon", "");
            // rfind with position 0 matches only at the start of the text, and the prefix is five
            // characters long. "Icon_X" becomes the key "item.X", while an icon without the prefix
            // is used whole.
            if (look.rfind("Icon_", 0) == 0) look.erase(0, 5);
            const std::string key = "item." + look;
            const std::string name = item.value("name", "");
            // The Chinese text must equal the catalogue's name exactly. count comes first so that
            // at() is not reached for an absent key.
            EXPECT_TRUE(zh.count(key) && zh.at(key) == name)
                << "data/strings/zh.json: \"" << key << "\" should say \"" << name << "\"";
            // The catalogue has no English name to compare with, so any text that is not empty
            // will do.
            EXPECT_TRUE(en.count(key) && !en.at(key).empty())
                << "data/strings/en.json: name \"" << key << "\" (" << kind << " \"" << name
                << "\")";
        }
    // Guards against a catalogue that parses but has none of these lists, where the loop would
    // check nothing and still pass.
    EXPECT_GT(items, 0);
}

}  // namespace
