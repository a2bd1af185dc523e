/*
 * Checks how a POSIX locale string becomes a culture, a normalized tag and an English language
 * name, and how a culture writes numbers. Lookup by locale falls back to en-US, whereas lookup by
 * name or English name returns null when nothing matches. The device tests set the locale
 * variables through scoped guards, so their results do not depend on the machine's own settings.
 */
#include "engine/platform/culture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "test_support.h"

namespace eng {
namespace {

TEST(Culture, ChosenFromTheLocale) {
    struct Case {
        const char* locale;
        const char* culture;
        char separator;
        const char* language;
    };
    // Encoding and modifier suffixes play no part in the match: de_DE.UTF-8 and de_DE@euro both
    // give de-DE. A bare language such as pt gets a culture of that language.
    const std::vector<Case> cases = {
        {"zh_CN.UTF-8", "zh-CN", '.', "Chinese"},
        {"zh_TW.Big5", "zh-TW", '.', "Chinese"},
        {"en_US.UTF-8", "en-US", '.', "English"},
        {"en_GB.UTF-8", "en-US", '.', "English"},  // region not in the table: first of the language
        {"de_DE.UTF-8", "de-DE", ',', "German"},
        {"de_DE@euro", "de-DE", ',', "German"},
        {"fr_FR", "fr-FR", ',', "French"},
        {"ru_RU.KOI8-R", "ru-RU", ',', "Russian"},
        {"pt", "pt-BR", ',', "Portuguese"},
        {"es_MX.UTF-8", "es-MX", '.', "Spanish"},
        {"ja-JP", "ja-JP", '.', "Japanese"},
        {"C", "en-US", '.', "English"},
        {"POSIX", "en-US", '.', "English"},
        {"sw_KE.UTF-8", "en-US", '.', "Unknown"},
        {"", "en-US", '.', "Unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        const Culture& culture = Culture::FromLocale(c.locale);
        EXPECT_EQ(culture.name, c.culture);
        EXPECT_EQ(culture.decimalSeparator, c.separator);
        // The language name comes from the locale, not from the culture chosen: sw_KE falls back
        // to en-US but is Unknown, not English.
        EXPECT_EQ(Culture::LanguageNameOf(c.locale), c.language);
    }
}

TEST(Culture, NormalizesLocalesToTags) {
    // Normalizing does not consult the fallback: sw_KE stays sw-KE here, though FromLocale turns
    // it into en-US.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"zh_CN.UTF-8", "zh-CN"}, {"de_DE@euro", "de-DE"}, {"sw_KE", "sw-KE"}, {"pt", "pt"},
        {"en-us", "en-US"},       {"C", "en-US"},          {"POSIX", "en-US"}, {"", "en-US"},
    };
    for (const auto& [locale, tag] : cases)
        EXPECT_EQ(Culture::NormalizeLocale(locale), tag) << locale;
    // A normalized tag is accepted wherever a raw locale is, with the same language as the result.
    EXPECT_EQ(Culture::LanguageNameOf(Culture::NormalizeLocale("zh_CN.UTF-8")), "Chinese");
}

TEST(Culture, DeviceLocaleReadsLcAllThenLcMessagesThenLang) {
    using Env = std::optional<std::string>;
    struct Case {
        Env lcAll, lcMessages, lang;
        const char* expected;
    };
    // An empty variable counts as unset, so the second case moves on from LC_ALL to LC_MESSAGES.
    // With none set the answer is "C".
    const std::vector<Case> cases = {
        {"de_DE.UTF-8", "fr_FR.UTF-8", "zh_CN.UTF-8", "de_DE.UTF-8"},
        {"", "fr_FR.UTF-8", "zh_CN.UTF-8", "fr_FR.UTF-8"},
        {std::nullopt, std::nullopt, "zh_CN.UTF-8", "zh_CN.UTF-8"},
        {std::nullopt, std::nullopt, std::nullopt, "C"},
    };
    for (const Case& c : cases) {
        test::ScopedEnv lcAll("LC_ALL", c.lcAll);
        test::ScopedEnv lcMessages("LC_MESSAGES", c.lcMessages);
        test::ScopedEnv lang("LANG", c.lang);
        EXPECT_EQ(Culture::DeviceLocale(), c.expected);
    }
    // LC_ALL is enough here, since it wins over whatever the other two hold.
    test::ScopedEnv lcAll("LC_ALL", "zh_CN.UTF-8");
    EXPECT_EQ(Culture::Device().name, "zh-CN");
    EXPECT_EQ(Culture::DeviceLanguageName(), "Chinese");
}

TEST(Culture, TableIsOrderedByNameAndSearchableByEnglishName) {
    const std::vector<Culture>& all = Culture::SpecificCultures();
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(),
                               [](const Culture& a, const Culture& b) { return a.name < b.name; }));
    // Must be an ASSERT: the next line dereferences the result.
    ASSERT_NE(Culture::FindByEnglishName("Chinese"), nullptr);
    EXPECT_EQ(Culture::FindByEnglishName("Chinese")->name, "zh-CN");
    EXPECT_EQ(Culture::FindByEnglishName("English")->name, "en-US");
    EXPECT_EQ(Culture::FindByEnglishName("ChineseSimplified"), nullptr);
    // Names match without regard to case, and the culture returned keeps its table spelling.
    EXPECT_EQ(Culture::FindByName("DE_de")->name, "de-DE");
    EXPECT_EQ(Culture::FindByName("xx-YY"), nullptr);
    for (const Culture& culture : all) {
        // A substring is enough, so an English name may hold more than the language.
        EXPECT_NE(culture.englishName.find(culture.languageName), std::string_view::npos)
            << culture.name << ": the game finds a culture by its language name";
    }
}

TEST(Culture, FormatsNumbersWithItsDecimalSeparator) {
    const Culture& en = *Culture::FindByName("en-US");
    const Culture& de = *Culture::FindByName("de-DE");
    struct Case {
        double value;
        int decimals;
        const char* en;
        const char* de;
    };
    // Decimals of -1 write just the digits needed, so 100 gets no separator. Otherwise the value
    // is rounded to that count: 9.99 with 0 gives 10. Thousands are not grouped.
    const std::vector<Case> cases = {
        {1.5, -1, "1.5", "1,5"},       {100, -1, "100", "100"},
        {-0.25, -1, "-0.25", "-0,25"}, {1234.5678, 2, "1234.57", "1234,57"},
        {12, 1, "12.0", "12,0"},       {9.99, 0, "10", "10"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(en.FormatNumber(c.value, c.decimals), c.en);
        EXPECT_EQ(de.FormatNumber(c.value, c.decimals), c.de);
    }
    // 1e300 has 301 digits before the separator; with the separator and two decimals that makes
    // 304.
    EXPECT_EQ(en.FormatNumber(1e300, 2).size(), 304u) << "large values are not cut off";
}

}  // namespace
}  // namespace eng
