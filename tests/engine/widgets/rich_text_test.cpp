/*
 * Checks the rich-text parser and its text helpers against hand-written results, with no engine,
 * font or window involved. Expected runs are made with two small builders and compared twice with
 * the parser's output: first as readable strings, so that a failure prints the runs, then with the
 * runs' own equality. Smaller tests cover parsing with markup switched off, HTML colours,
 * upper-casing and the removal of tags.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/widgets/rich_text.h"

namespace {

using eng::Color;
using eng::TextRun;

// Fields other than text and bold keep their defaults, so an expected run equals a parsed one only
// if the parser left those alone too.
TextRun Plain(std::string text, bool bold = false) {
    TextRun r;
    r.text = std::move(text);
    r.bold = bold;
    return r;
}

TextRun Colored(std::string text, unsigned rgb, bool bold = false) {
    TextRun r = Plain(std::move(text), bold);
    r.hasColor = true;
    r.color = Color::FromHex(rgb);
    return r;
}

std::string Describe(const std::vector<TextRun>& runs) {
    std::string out;
    for (const TextRun& r : runs) {
        out += "[" + r.text + (r.bold ? " b" : "") + (r.italic ? " i" : "");
        // Only runs with their own colour print one. Adding 0.5 makes the truncating cast round to
        // the nearest byte, so 0xE45939 prints as #228,89,57 even if a channel comes out slightly
        // low.
        if (r.hasColor)
            out += " #" + std::to_string(static_cast<int>(r.color.r * 255.f + 0.5f)) + "," +
                   std::to_string(static_cast<int>(r.color.g * 255.f + 0.5f)) + "," +
                   std::to_string(static_cast<int>(r.color.b * 255.f + 0.5f));
        out += "]";
    }
    return out;
}

TEST(RichText, ParsesNestedUnclosedAndMalformedMarkup) {
    struct Case {
        const char* name;
        std::string input;
        std::vector<TextRun> expected;
    };
    // Neighbouring pieces of the same style form one run: "a</color>b</b>c" gives a single "abc".
    // A rejected colour tag opens nothing, so "<color=#12>x</color>" keeps the opening tag as text
    // while its closing tag is dropped as a stray.
    const std::vector<Case> cases = {
        {"plain", "持续点按", {Plain("持续点按")}},
        {"colour span", "翻车时<color=#E45939>持续点按</color>，可调整车身",
         {Plain("翻车时"), Colored("持续点按", 0xE45939), Plain("，可调整车身")}},
        {"colour span at the start", "<color=#E45939>轻按缓行</color>可以更好的爬坡",
         {Colored("轻按缓行", 0xE45939), Plain("可以更好的爬坡")}},
        {"bold inside colour", "a<color=#FF0000>b<b>c</b>d</color>e",
         {Plain("a"), Colored("b", 0xFF0000), Colored("c", 0xFF0000, true), Colored("d", 0xFF0000), Plain("e")}},
        {"nested colours restore the outer one", "<color=#FF0000>r<color=#00FF00>g</color>r</color>",
         {Colored("r", 0xFF0000), Colored("g", 0x00FF00), Colored("r", 0xFF0000)}},
        {"crossed tags pair by kind", "<b>x<color=#0000FF>y</b>z</color>w",
         {Plain("x", true), Colored("y", 0x0000FF, true), Colored("z", 0x0000FF), Plain("w")}},
        {"unclosed colour runs to the end", "ok<color=#00FF00>go on", {Plain("ok"), Colored("go on", 0x00FF00)}},
        {"unclosed bold runs to the end", "<b>bold", {Plain("bold", true)}},
        {"stray closing tags are dropped", "a</color>b</b>c", {Plain("abc")}},
        {"tag names ignore case", "<B>x</B><COLOR=#ff0000>y</COLOR>", {Plain("x", true), Colored("y", 0xFF0000)}},
        {"named and quoted colours", "<color=red>r</color><color=\"#00ff00\">g</color>",
         {Colored("r", 0xFF0000), Colored("g", 0x00FF00)}},
        {"bad colour is text", "<color=#12>x</color>", {Plain("<color=#12>x")}},
        {"unknown tag is text", "<size=40>big</size>", {Plain("<size=40>big</size>")}},
        {"angle brackets that are no tag", "1 < 2 <b>and</b> 3 > 2", {Plain("1 < 2 "), Plain("and", true), Plain(" 3 > 2")}},
        {"open bracket without end", "a <b", {Plain("a <b")}},
        {"empty spans vanish", "<b></b><color=#FF0000></color>x", {Plain("x")}},
        {"empty text", "", {}},
    };
    for (const Case& c : cases) {
        const std::vector<TextRun> runs = eng::ParseRichText(c.input);
        EXPECT_EQ(Describe(runs), Describe(c.expected)) << c.name;
        EXPECT_EQ(runs, c.expected) << c.name;
    }
}

TEST(RichText, OffKeepsMarkupAsText) {
    const auto runs = eng::ParseRichText("<b>x</b>", false);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, "<b>x</b>");
    EXPECT_FALSE(runs[0].bold);
}

TEST(RichText, HtmlColoursWithAlpha) {
    Color c;
    // Eight digits carry alpha in the last two: 0x80 / 255 is about 0.502. Five digits, digits
    // that are not hex and unknown names must all return false.
    ASSERT_TRUE(eng::ParseHtmlColor("#E4593980", c));
    EXPECT_NEAR(c.r, 0xE4 / 255.f, 1e-6f);
    EXPECT_NEAR(c.a, 0x80 / 255.f, 1e-6f);
    EXPECT_FALSE(eng::ParseHtmlColor("#E4593", c));
    EXPECT_FALSE(eng::ParseHtmlColor("#GG0000", c));
    EXPECT_FALSE(eng::ParseHtmlColor("purpleish", c));
}

TEST(RichText, UpperCaseTouchesLettersOnly) {
    // ÷ sits among the lower-case Latin-1 letters, where subtracting 0x20 would turn it into ×.
    EXPECT_EQ(eng::ToUpperText("player 名字 é ß ÷"), "PLAYER 名字 É ß ÷");
    EXPECT_EQ(eng::StripRichText("<color=#ff0000>ab</color><b>c</b>"), "abc");
}

}  // namespace
