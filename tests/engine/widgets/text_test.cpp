/*
 * Tests the text widget with real font rasterisation. Markup is parsed into runs, the layout
 * breaks these into lines at a pixel size, the widget rasterises the lines into a bitmap, and its
 * mesh is one quad that shows the bitmap. Some tests call the layout directly with chosen
 * settings; others go through a label on the fixture's canvas, where rect size, screen size and
 * overflow modes take part. Wrap widths are measured from the installed font, so they are not tied
 * to one font's metrics.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui_fixture.h"

namespace {

using eng::Bitmap;
using eng::Color;
using eng::Font;
using eng::TextLayout;
using widgets_test::UiTest;

// Joins the runs without a separator, so tests that compare lines check the characters and the
// breaks but not the styles.
std::string LineText(const eng::TextLine& line) {
    std::string s;
    for (const auto& r : line.runs) s += r.style.text;
    return s;
}

std::vector<std::string> Lines(const TextLayout& layout) {
    std::vector<std::string> out;
    for (const auto& l : layout.lines) out.push_back(LineText(l));
    return out;
}

class TextTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to
        // measure with an invalid font.
        ASSERT_TRUE(Font::Default()->valid()) << "the CJK UI font must be installed";
    }
    eng::Text* Label(const std::string& text, eng::Vec2 size) {
        eng::Text* t = Element("label", root, size)->AddComponent<eng::Text>();
        t->text = text;
        return t;
    }
};

// The hint line of the home page: a Chinese string with one coloured span.
TEST_F(TextTest, ChineseRichTextRasterisesInItsColours) {
    eng::Text* label = Label("翻车时<color=#E45939>持续点按</color>，可调整车身", {1000.f, 100.f});
    label->fontSize = 48;
    label->horizontalOverflow = eng::HorizontalWrapMode::Overflow;
    const TextLayout& layout = label->layout();
    ASSERT_EQ(layout.lines.size(), 1u);
    ASSERT_EQ(layout.lines[0].runs.size(), 3u);
    const auto& span = layout.lines[0].runs[1];
    EXPECT_EQ(span.style.text, "持续点按");
    EXPECT_GT(span.width, 3.f * 48.f) << "four CJK glyphs at 48 px";

    const Bitmap& bitmap = label->bitmap();
    // The width is rounded up, so a fractional layout width does not lose its last column of
    // pixels.
    ASSERT_EQ(bitmap.width, static_cast<int>(std::ceil(layout.width)));
    const Color red = Color::FromHex(0xE45939);
    int inked = 0, spanInked = 0, spanWrong = 0, plainWrong = 0;
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            const Color c = bitmap.GetPixel(x, y);
            if (c.a < 0.9f) continue;  // glyph cores only: edges blend with the clear background
            ++inked;
            // A pixel within one pixel of either span edge counts for neither side, because a
            // glyph's ink may reach slightly over the boundary.
            const bool inSpan = x >= span.x + 1.f && x < span.x + span.width - 1.f;
            const bool isRed = std::abs(c.r - red.r) < 0.02f && std::abs(c.g - red.g) < 0.02f && std::abs(c.b - red.b) < 0.02f;
            const bool isWhite = c.r > 0.98f && c.g > 0.98f && c.b > 0.98f;
            if (inSpan) {
                ++spanInked;
                spanWrong += isRed ? 0 : 1;
            } else if (x < span.x - 1.f || x >= span.x + span.width + 1.f) {
                plainWrong += isWhite ? 0 : 1;
            }
        }
    }
    // Without these minimum counts, the two checks for zero wrong pixels would also pass on an
    // empty bitmap.
    EXPECT_GT(inked, 2000) << "a dozen glyphs at 48 px leave thousands of solid pixels";
    EXPECT_GT(spanInked, 500);
    EXPECT_EQ(spanWrong, 0) << "the coloured span is drawn in #E45939";
    EXPECT_EQ(plainWrong, 0) << "the rest in the label's colour";

    // Drawn through one textured quad of the bitmap's size (scale 1 here).
    std::vector<eng::UiVertex> mesh;
    label->PopulateMesh(mesh);
    // Six vertices are two triangles. Vertices 0 and 2 lie on opposite sides of the quad, so their
    // distance in x is its width.
    ASSERT_EQ(mesh.size(), 6u);
    EXPECT_NEAR(mesh[2].position.x - mesh[0].position.x, static_cast<float>(bitmap.width), 1e-3f);
    EXPECT_EQ(label->mainTexture()->width(), bitmap.width);
}

TEST_F(TextTest, UntaggedTextIsTintedWhenDrawnNotRasterisedAgain) {
    eng::Text* label = Label("金币", {300.f, 100.f});
    label->color = Color::FromHex(0xFFD700);
    // A copy, not a reference: it has to keep the pixels from before the colour change for the
    // comparison below.
    const Bitmap first = label->bitmap();
    label->color = Color::FromHex(0x00FFFF);
    EXPECT_EQ(label->bitmap().rgba, first.rgba) << "plain text is white in the bitmap";
    std::vector<eng::UiVertex> mesh;
    label->PopulateMesh(mesh);
    ASSERT_FALSE(mesh.empty());
    // The label's colour travels in the vertices and tints the white pixels, unlike a span's own
    // colour, which is in the bitmap.
    EXPECT_EQ(mesh[0].color, Color::FromHex(0x00FFFF));
}

TEST_F(TextTest, WrapsBetweenChineseCharactersAndKeepsPunctuationWithTheCharacterBefore) {
    const Font& font = *Font::Default();
    // One Chinese glyph is the unit of width. The fractions leave slack for rounding: at 4.5
    // glyphs four fit and a fifth does not, so twelve characters make three lines of four.
    const float glyph = static_cast<float>(font.MeasureWidth("车", 40, false, false));
    struct Case {
        std::string text;
        float widthInGlyphs;
        std::vector<std::string> expected;
    };
    // A newline breaks even with room for ten glyphs, and the space at a wrap belongs to neither
    // line: the result is "GO", not "GO ".
    const std::vector<Case> cases = {
        {"翻车时持续点按可调整车身", 4.5f, {"翻车时持", "续点按可", "调整车身"}},
        // "按，" breaks as one piece: the comma never starts a line.
        {"续点按，可调整", 2.5f, {"续点", "按，", "可调", "整"}},
        {"第\n关", 10.f, {"第", "关"}},
        {"GO GO GO", 2.2f, {"GO", "GO", "GO"}},
    };
    for (const Case& c : cases) {
        eng::TextLayoutSettings s;
        s.pixelSize = 40;
        s.maxWidth = glyph * c.widthInGlyphs;
        const TextLayout layout = eng::LayoutText(font, eng::ParseRichText(c.text), s);
        EXPECT_EQ(Lines(layout), c.expected) << c.text;
        for (const auto& line : layout.lines) EXPECT_LE(line.width, s.maxWidth + 0.5f) << c.text;
    }
}

TEST_F(TextTest, LatinWrapsAtSpacesAndSplitsWordsWiderThanTheLine) {
    const Font& font = *Font::Default();
    eng::TextLayoutSettings s;
    s.pixelSize = 40;
    // Two spare pixels let the first two words just fit, while the third has to move to the next
    // line.
    s.maxWidth = static_cast<float>(font.MeasureWidth("PLAYER NAME", 40, false, false)) + 2.f;
    TextLayout layout = eng::LayoutText(font, eng::ParseRichText("PLAYER NAME IS LONG"), s);
    EXPECT_EQ(Lines(layout), (std::vector<std::string>{"PLAYER NAME", "IS LONG"}));

    // One word with no place to break is filled letter by letter: ten letters at about four per
    // line give 4, 4 and 2.
    s.maxWidth = static_cast<float>(font.MeasureWidth("ABCD", 40, false, false)) + 1.f;
    layout = eng::LayoutText(font, eng::ParseRichText("ABCDEFGHIJ"), s);
    EXPECT_EQ(Lines(layout), (std::vector<std::string>{"ABCD", "EFGH", "IJ"}));
}

TEST_F(TextTest, TruncationKeepsWholeLinesAndBestFitShrinksToTheRect) {
    // Exactly two lines tall: the third is dropped; one pixel less drops the second too.
    const Font& font = *Font::Default();
    // The first line takes the full font height and each further line adds one line skip. The
    // label sets no font size, so this sum relies on the default being 40.
    const float twoLines = static_cast<float>(font.Height(40) + font.LineSkip(40));
    eng::Text* label = Label("第一行\n第二行\n第三行", {400.f, twoLines});
    EXPECT_EQ(Lines(label->layout()), (std::vector<std::string>{"第一行", "第二行"}));
    EXPECT_TRUE(label->layout().truncated);
    // No refresh call follows the resize: layout() itself has to notice the new rect.
    label->GetComponent<eng::RectTransform>()->SetSizeDelta({400.f, twoLines - 1.f});
    EXPECT_EQ(Lines(label->layout()), (std::vector<std::string>{"第一行"}));
    label->GetComponent<eng::RectTransform>()->SetSizeDelta({400.f, 10.f});
    EXPECT_EQ(label->layout().lines.size(), 1u) << "the first line always stays";
    label->verticalOverflow = eng::VerticalWrapMode::Overflow;
    EXPECT_EQ(label->layout().lines.size(), 3u);

    eng::Text* fit = Label("这是一个很长的提示文字需要缩小", {300.f, 60.f});
    fit->horizontalOverflow = eng::HorizontalWrapMode::Overflow;
    // Best fit takes the largest size from 8 to 60 that fits the rect. Overflow keeps the text on
    // one line, so the width decides: fifteen glyphs in 300 px leave about 20 px each.
    fit->resizeTextForBestFit = true;
    fit->resizeTextMinSize = 8;
    fit->resizeTextMaxSize = 60;
    const int size = fit->resolvedFontSize();
    EXPECT_LT(size, 40);
    EXPECT_GE(size, 8);
    EXPECT_LE(fit->layout().width, 300.5f);
    // One size larger would not fit.
    eng::TextLayoutSettings s;
    s.pixelSize = size + 1;
    EXPECT_GT(eng::LayoutText(fit->usedFont(), eng::ParseRichText(fit->text), s).width, 300.f);
}

TEST_F(TextTest, RasterScaleFollowsTheCanvas) {
    eng::Text* label = Label("关卡", {400.f, 100.f});
    const int full = label->bitmap().height;
    // Half the reference size gives a canvas scale of 0.5, so the default 40 px text is laid out
    // at 20. The fixture's TearDown puts the screen size back.
    eng::Screen::SetSize(540, 960);
    EXPECT_EQ(label->layout().pixelSize, 20);
    EXPECT_LT(label->bitmap().height, full);
    std::vector<eng::UiVertex> mesh;
    label->PopulateMesh(mesh);
    ASSERT_EQ(mesh.size(), 6u);
    // In reference px the quad is twice the bitmap's pixel height.
    EXPECT_NEAR(mesh[1].position.y - mesh[0].position.y, 2.f * static_cast<float>(label->bitmap().height), 1e-3f);
}

TEST_F(TextTest, UpperCaseOptionShowsCapitals) {
    eng::Text* label = Label("<b>name</b> 玩家", {400.f, 100.f});
    label->upperCase = true;
    EXPECT_EQ(label->displayedText(), "NAME 玩家");
}

TEST_F(TextTest, MissingFontLogsOnceAndDrawsNoGlyphs) {
    // The capture has to exist before the first lookup, or the message it counts would be missed.
    eng::LogCapture capture;
    auto missing = Font::FindFamily("Crestline Missing Sans", "zh-cn");
    EXPECT_FALSE(missing->valid());
    EXPECT_EQ(capture.CountContaining("Crestline Missing Sans"), 1);
    eng::Text* label = Label("没有字体", {400.f, 100.f});
    label->font = missing;
    EXPECT_TRUE(label->layout().lines.empty());
    std::vector<eng::UiVertex> mesh;
    label->PopulateMesh(mesh);
    EXPECT_TRUE(mesh.empty());
    Font::FindFamily("Crestline Missing Sans", "zh-cn");
    EXPECT_EQ(capture.CountContaining("Crestline Missing Sans"), 1) << "logged once, not per lookup";
}

}  // namespace
