/*
 * Turns a label's fields into a layout, then a bitmap and texture, then one quad, each step built
 * on demand. EnsureLayout() compares the current inputs with the stored key and rebuilds on a
 * difference, which also drops the raster; EnsureRaster() calls it first and redraws when the
 * raster is gone or its baked colour has changed. The caches are mutable, so const getters may
 * rebuild them. Colour isn't in the key, because it affects the raster or the tint, not the
 * layout.
 */
#include "engine/widgets/text.h"

#include <algorithm>
#include <cmath>

#include "engine/render/texture.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/rect_transform.h"

namespace eng {

const Font& Text::usedFont() const { return font ? *font : *Font::Default(); }

float Text::pixelScale() const {
    const Canvas* c = canvas();
    return c ? c->scaleFactor() : 1.f;
}

Text::Key Text::CurrentKey(bool withText) const {
    Key k;
    if (withText) k.text = text;
    k.font = &usedFont();
    k.fontSize = fontSize;
    k.fontStyle = fontStyle;
    k.alignment = alignment;
    k.horizontalOverflow = horizontalOverflow;
    k.verticalOverflow = verticalOverflow;
    k.lineSpacing = lineSpacing;
    k.rich = supportRichText;
    k.bestFit = resizeTextForBestFit;
    k.upper = upperCase;
    k.minSize = resizeTextMinSize;
    k.maxSize = resizeTextMaxSize;
    k.scale = pixelScale();
    if (const RectTransform* rt = rectTransform()) {
        // Refreshes the ancestors' layout too, so a parent resize shows up in the key.
        const Rect r = rt->rect();
        k.width = r.width;
        k.height = r.height;
    }
    return k;
}

std::vector<TextRun> Text::Runs() const {
    std::vector<TextRun> runs = ParseRichText(text, supportRichText);
    const bool bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
    const bool italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
    for (TextRun& r : runs) {
        r.bold = r.bold || bold;
        r.italic = r.italic || italic;
        if (upperCase) r.text = ToUpperText(r.text);
    }
    return runs;
}

TextLayout Text::LayoutAt(const std::vector<TextRun>& runs, int referenceSize, float scale, float w, float h) const {
    TextLayoutSettings s;
    // Rounds to whole pixels with a floor of 1: 40 at scale 1.33 gives 53.
    s.pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(referenceSize) * scale)));
    s.lineSpacing = lineSpacing;
    s.alignment = alignment;
    s.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    s.maxWidth = w * scale;
    s.truncate = verticalOverflow == VerticalWrapMode::Truncate;
    s.maxHeight = h * scale;
    return LayoutText(usedFont(), runs, s);
}

void Text::EnsureLayout() const {
    // Asked every frame by the draw pass: compare without copying the text.
    Key key = CurrentKey(false);
    if (m_haveLayout && text == m_key.text) {
        // The stored text is taken out for the comparison, as the new key has none yet, and put
        // back before the early return.
        std::string kept = std::move(m_key.text);
        const bool same = key == m_key;  // both texts empty here
        m_key.text = std::move(kept);
        if (same) return;
    }
    key.text = text;
    const std::vector<TextRun> runs = Runs();
    m_colored = std::any_of(runs.begin(), runs.end(), [](const TextRun& r) { return r.hasColor; });
    int size = fontSize;
    if (resizeTextForBestFit) {
        // The largest size whose untruncated layout fits the rect.
        int lo = std::max(1, std::min(resizeTextMinSize, resizeTextMaxSize));
        int hi = std::max(lo, resizeTextMaxSize);
        // Half a pixel of slack keeps rounding from rejecting a size that just fits.
        const float wpx = key.width * key.scale + 0.5f, hpx = key.height * key.scale + 0.5f;
        auto fits = [&](int s) {
            TextLayoutSettings st;
            st.pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(s) * key.scale)));
            st.lineSpacing = lineSpacing;
            st.alignment = alignment;
            st.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
            st.maxWidth = key.width * key.scale;
            const TextLayout l = LayoutText(usedFont(), runs, st);
            return l.width <= wpx && l.height <= hpx;
        };
        // Binary search that starts from the smallest size, which is kept when nothing fits. From
        // 10 to 40 it tries 25; a fit moves on to 33, a miss there to 29. It relies on larger
        // sizes not fitting once a smaller one fails.
        size = lo;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            if (fits(mid)) {
                size = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
    }
    m_resolvedSize = size;
    m_layout = LayoutAt(runs, size, key.scale, key.width, key.height);
    m_key = std::move(key);
    m_haveLayout = true;
    m_haveRaster = false;
}

void Text::EnsureRaster() const {
    EnsureLayout();
    // Alpha is baked as 1 and applied when drawn, so fading a coloured label needs no new raster.
    // Without colour tags the bake is white and stays valid whatever the tint.
    const Color bake = m_colored ? Color(color.r, color.g, color.b, 1.f) : Color::White();
    if (m_haveRaster && bake == m_rasterColor) return;
    m_bitmap = RasterizeText(usedFont(), m_layout, bake);
    m_rasterColor = bake;
    m_haveRaster = true;
    // Updates the existing texture in place, so holders of the pointer see the new glyphs.
    if (m_texture) {
        m_texture->SetPixels(m_bitmap);
    } else {
        m_texture = Texture::FromBitmap(m_bitmap);
        m_texture->name = "text:" + (gameObject() ? gameObject()->name : std::string());
    }
}

const TextLayout& Text::layout() const {
    EnsureLayout();
    return m_layout;
}

const Bitmap& Text::bitmap() const {
    EnsureRaster();
    return m_bitmap;
}

int Text::resolvedFontSize() const {
    EnsureLayout();
    return m_resolvedSize;
}

std::string Text::displayedText() const {
    std::string out;
    for (const TextRun& r : Runs()) out += r.text;
    return out;
}

float Text::preferredWidth() const {
    const float scale = pixelScale();
    // Measured in pixels at fontSize, even with best fit on, then divided back to reference units.
    TextLayout l = LayoutAt(Runs(), fontSize, scale, 0.f, 0.f);
    return l.width / scale;
}

float Text::preferredHeight() const {
    const float scale = pixelScale();
    const RectTransform* rt = rectTransform();
    const float w = rt && horizontalOverflow == HorizontalWrapMode::Wrap ? rt->rect().width : 0.f;
    TextLayout l = LayoutAt(Runs(), fontSize, scale, w, 0.f);
    return l.height / scale;
}

std::shared_ptr<Texture> Text::mainTexture() const {
    EnsureRaster();
    return m_texture;
}

void Text::PopulateMesh(std::vector<UiVertex>& out) const {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    EnsureRaster();
    if (m_layout.lines.empty()) return;
    const Rect r = rt->rect();
    const float scale = m_key.scale > 0.f ? m_key.scale : 1.f;
    const float bw = static_cast<float>(m_bitmap.width) / scale;
    const float bh = static_cast<float>(m_bitmap.height) / scale;
    // Spare width is shared out by the alignment fraction: in a 200 wide rect starting at -100, an
    // 80 wide bitmap at fraction 0.5 begins at -100 + 60 = -40.
    const float x = r.x + (r.width - bw) * HorizontalFraction(alignment);
    const float top = r.yMax() - (r.height - bh) * VerticalFraction(alignment);
    // A coloured bitmap already holds its colours, so tinting it again would darken them; alpha
    // alone is left to apply.
    const Color c = m_colored ? Color(1.f, 1.f, 1.f, color.a) : color;
    AddQuad(out, Rect(x, top - bh, bw, bh), Rect(0.f, 0.f, 1.f, 1.f), c);
}

}  // namespace eng
