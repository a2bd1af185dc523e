#pragma once
// Lays styled runs out into lines at one pixel size and rasterises the lines
// into an RGBA bitmap. Line breaks: at '\n'; when wrapping, after spaces and
// between any two CJK characters (closing punctuation such as "，。！？" stays
// with the character before it), and inside a word only when the word alone
// is wider than the line. Spaces that end a wrapped line take no width.
// Pure CPU work through the font; no window or GL needed.

#include <memory>
#include <string>
#include <vector>

#include "engine/render/bitmap.h"
#include "engine/widgets/font.h"
#include "engine/widgets/rich_text.h"
#include "engine/widgets/ui_types.h"

namespace eng {

struct TextLayoutSettings {
    int pixelSize = 32;             ///< px em size
    float lineSpacing = 1.f;        ///< multiple of the font's line skip
    TextAnchor alignment = TextAnchor::UpperLeft;  ///< horizontal part aligns lines in the block
    bool wrap = true;               ///< wrap at maxWidth
    float maxWidth = 0.f;           ///< px; wrapping needs > 0
    bool truncate = false;          ///< drop lines below maxHeight (the first line always stays)
    float maxHeight = 0.f;          ///< px
};

struct TextLineRun {
    TextRun style;   ///< text and style of the piece
    float x = 0.f;   ///< px from the block's left edge
    float width = 0.f;
};

struct TextLine {
    std::vector<TextLineRun> runs;
    float width = 0.f;  ///< px
    float top = 0.f;    ///< px from the block's top edge
};

struct TextLayout {
    std::vector<TextLine> lines;
    int pixelSize = 0;
    float lineHeight = 0.f;  ///< px between line tops
    float width = 0.f;       ///< px, the widest line
    float height = 0.f;      ///< px, all lines
    bool truncated = false;  ///< lines were dropped to fit maxHeight
};

TextLayout LayoutText(const Font& font, const std::vector<TextRun>& runs, const TextLayoutSettings& settings);

/// Draws the layout into a bitmap of its size (at least 1×1). Runs without a
/// colour of their own use `defaultColor`.
Bitmap RasterizeText(const Font& font, const TextLayout& layout, Color defaultColor);

}  // namespace eng
