#pragma once
// A text label: UTF-8 text in a TrueType font (the CJK UI font by default),
// with rich-text colour and bold tags (see rich_text.h), alignment in the
// rect, wrapping, vertical truncation, optional best fit and upper-casing.
// fontSize is in reference pixels; glyphs are rasterised at fontSize × the
// canvas scale, so text stays sharp on every screen. Layout and raster are
// rebuilt lazily when anything they depend on changes (so setting a field
// costs nothing until the label is measured or drawn). Text without colour
// tags is rasterised white and tinted by `color` when drawn; text with colour
// tags is rasterised in its colours, and untagged spans in `color`.

#include <memory>
#include <string>

#include "engine/render/bitmap.h"
#include "engine/widgets/font.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/text_layout.h"
#include "engine/widgets/ui_types.h"

namespace eng {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Graphic {
public:
    std::string text;                         ///< UTF-8, with markup when supportRichText
    std::shared_ptr<Font> font;               ///< null = Font::Default()
    int fontSize = 40;                        ///< reference px
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;  ///< keeps at least the first line
    float lineSpacing = 1.f;                  ///< multiple of the font's line skip
    bool supportRichText = true;
    bool resizeTextForBestFit = false;        ///< largest size in [min, max] that fits the rect
    int resizeTextMinSize = 10;               ///< reference px
    int resizeTextMaxSize = 40;               ///< reference px
    bool upperCase = false;                   ///< show the text upper-cased (markup untouched)

    /// The font used (the default UI font when `font` is null).
    const Font& usedFont() const;
    /// The text as shown: markup removed, upper-cased when asked.
    std::string displayedText() const;
    /// Width and height of the unwrapped text, reference px.
    float preferredWidth() const;
    float preferredHeight() const;
    /// The font size chosen (differs from fontSize with best fit), reference px.
    int resolvedFontSize() const;

    /// The current layout in pixels (rasterisation scale = canvas scale).
    const TextLayout& layout() const;
    /// The rasterised glyphs of the current layout (rows from the top).
    const Bitmap& bitmap() const;
    /// Rasterisation pixels per reference pixel.
    float pixelScale() const;

    void PopulateMesh(std::vector<UiVertex>& out) const override;
    std::shared_ptr<Texture> mainTexture() const override;

private:
    struct Key {
        std::string text;
        const Font* font = nullptr;
        int fontSize = 0;
        FontStyle fontStyle = FontStyle::Normal;
        TextAnchor alignment = TextAnchor::UpperLeft;
        HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
        VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
        float lineSpacing = 1.f;
        bool rich = true, bestFit = false, upper = false;
        int minSize = 0, maxSize = 0;
        float scale = 1.f, width = 0.f, height = 0.f;
        bool operator==(const Key&) const = default;
    };
    /// The layout inputs now; `withText` false leaves the text out (no copy).
    Key CurrentKey(bool withText = true) const;
    std::vector<TextRun> Runs() const;
    TextLayout LayoutAt(const std::vector<TextRun>& runs, int referenceSize, float scale, float w, float h) const;
    void EnsureLayout() const;
    void EnsureRaster() const;
    bool HasColorTags() const;

    mutable Key m_key;
    mutable bool m_haveLayout = false;
    mutable TextLayout m_layout;
    mutable int m_resolvedSize = 0;
    mutable bool m_colored = false;  // the layout has colour tags
    mutable bool m_haveRaster = false;
    mutable Color m_rasterColor;     // colour baked into a coloured raster
    mutable Bitmap m_bitmap;
    mutable std::shared_ptr<Texture> m_texture;
};

}  // namespace eng
