// The name rule of the settings popup: what a typed entry becomes, and when
// the old name stays.

#include <gtest/gtest.h>

#include <string>

#include "ui/settings_popup.h"

namespace {

using game::NameEntry;
using Outcome = game::NameEntry::Outcome;

TEST(UpperCaseName, LettersOfEveryCasedScriptGoUpOthersStay) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"abc", "ABC"},
        {"Player_1 x", "PLAYER_1 X"},
        {"小明abc", "小明ABC"},  // Chinese has no case
        {"élodie", "ÉLODIE"},    // Latin-1
        {"straße", "STRAßE"},    // ß has no single upper letter: kept
        {"αβγ ς", "ΑΒΓ ς"},      // final sigma kept
        {"ёжик", "ЁЖИК"},        // Cyrillic, with ё
        {"ａｂｃ", "ＡＢＣ"},    // full-width letters of a CJK keyboard
        {"÷ÿ", "÷ÿ"},            // the division sign and ÿ (its capital is not Latin-1)
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(game::UpperCaseName(c.in), c.out) << c.in;
}

TEST(UpperCaseName, BrokenUtf8BecomesTheReplacementCharacter) {
    EXPECT_EQ(game::UpperCaseName(std::string("a\xFF") + "b"),
              "A\xEF\xBF\xBD"
              "B");
    EXPECT_EQ(game::UpperCaseName("\xE4\xB8"), "\xEF\xBF\xBD\xEF\xBF\xBD");  // cut sequence
}

TEST(ReadNameEntry, WhatAConfirmedEntryStores) {
    const std::string old = "自己";
    const std::string cap24 = "ABCDEFGHIJKLMNOPQRSTUVWX";
    const struct {
        std::string entered;
        Outcome outcome;
        std::string stored;
    } cases[] = {
        {"abc", Outcome::Changed, "ABC"},
        {"", Outcome::Kept, old},
        {"   ", Outcome::Kept, old},
        {"\u3000\u3000", Outcome::Kept, old},  // ideographic spaces only
        {"\t\n", Outcome::Kept, old},          // control characters only
        {"  bob  ", Outcome::Changed, "BOB"},  // spaces around go
        {"a  b", Outcome::Changed, "A  B"},    // spaces inside stay
        {"ab\ncd", Outcome::Changed, "ABCD"},  // a pasted line break goes
        {"小红", Outcome::Changed, "小红"},
        {cap24, Outcome::Changed, cap24},     // exactly the cap
        {cap24 + "YZ", Outcome::Cut, cap24},  // longer: cut to the cap
        {"ABCDEFGHIJKLMNOPQRSTUVW XYZ", Outcome::Cut,
         "ABCDEFGHIJKLMNOPQRSTUVW"},  // no space left at the end
        {std::string(30, 'x'), Outcome::Cut, std::string(24, 'X')},
        {"中文名字中文名字中文名字中文名字中文名字中文名字中文", Outcome::Cut,
         "中文名字中文名字中文名字中文名字中文名字中文名字"},  // the cap counts characters, not
                                                               // bytes
    };
    for (const auto& c : cases) {
        const NameEntry entry = game::ReadNameEntry(c.entered, old);
        EXPECT_EQ(entry.outcome, c.outcome) << c.entered;
        EXPECT_EQ(entry.name, c.stored) << c.entered;
    }
}

}  // namespace
