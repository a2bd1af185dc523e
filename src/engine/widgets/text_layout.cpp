/*
 * Joins the styled runs into one UTF-8 string and finds the line ranges in it as byte offsets. It
 * then cuts each range at run borders into positioned pieces. Every offset must fall on a code
 * point start, which Decode's lengths ensure. LayoutText works in fixed order: split into
 * paragraphs, wrap them, drop lines that are too low, measure the pieces, then align, since
 * alignment needs the widest kept line. RasterizeText only draws a finished layout and makes no
 * line decisions of its own.
 */
#include "engine/widgets/text_layout.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

enum class CharClass { Newline, Space, Cjk, NoLineStart, Other };

// Decodes the code point at s[i]; sets `len` to its byte length (1 for
// malformed bytes, which pass through as themselves).
char32_t Decode(const std::string& s, size_t i, size_t& len) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) {
        len = 1;
        return c;
    }
    // The lead byte's high bits give the length: 110xxxxx is 2, 1110xxxx is 3, 11110xxx is 4. A
    // sequence cut off by the end of the string, or with a bad continuation byte, falls back to
    // one byte, so callers move forward on any input.
    size_t n = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (i + n > s.size()) n = 1;
    for (size_t k = 1; k < n; ++k)
        if ((b(i + k) & 0xC0) != 0x80) n = 1;
    len = n;
    if (n == 1) return c;
    char32_t cp = n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (b(i + k) & 0x3F);
    return cp;
}

CharClass Classify(char32_t c) {
    if (c == '\n') return CharClass::Newline;
    if (c == ' ' || c == '\t' || c == 0x3000) return CharClass::Space;
    // Must come before the range test below: most of these marks lie inside the CJK ranges and
    // would otherwise count as Cjk, which allows a break before them.
    switch (c) {
        case 0xFF0C: case 0x3002: case 0xFF01: case 0xFF1F: case 0x3001: case 0xFF1B: case 0xFF1A:
        case 0xFF09: case 0x300D: case 0x300F: case 0x300B: case 0x3009: case 0x3011: case 0x3015:
        case 0x2026: case 0xFF0E: case 0x30FC:
            return CharClass::NoLineStart;
        default: break;
    }
    if ((c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
        (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF))
        return CharClass::Cjk;
    return CharClass::Other;
}

struct Source {
    std::string plain;               // all runs' text
    std::vector<size_t> runStart;    // byte offset of each run in `plain`
    const std::vector<TextRun>* runs = nullptr;

    // Finds the last run starting at or before the offset. Empty runs share a start with the run
    // after them and are passed over: for "ab", "", "cd" the starts are 0, 2, 2 and RunAt(2) gives
    // run 2. Needs at least one run, or the subtraction underflows.
    size_t RunAt(size_t offset) const {
        auto it = std::upper_bound(runStart.begin(), runStart.end(), offset);
        return static_cast<size_t>(it - runStart.begin()) - 1;
    }
};

// Width of plain[a, b) with each piece in its run's style.
float MeasureRange(const Font& font, const Source& src, int px, size_t a, size_t b) {
    float w = 0.f;
    while (a < b) {
        const size_t r = src.RunAt(a);
        // The piece ends at the next run's start or at b. RunAt picks the last run at or before a,
        // so the next start is greater than a and the loop advances.
        const size_t end = std::min(b, r + 1 < src.runStart.size() ? src.runStart[r + 1] : src.plain.size());
        const TextRun& run = (*src.runs)[r];
        w += static_cast<float>(font.MeasureWidth(std::string_view(src.plain).substr(a, end - a), px, run.bold, run.italic));
        a = end;
    }
    return w;
}

bool IsSpaceAt(const std::string& s, size_t i, size_t& len) { return Classify(Decode(s, i, len)) == CharClass::Space; }

// Byte offset after trimming spaces at the end of [a, b).
size_t TrimEnd(const std::string& s, size_t a, size_t b) {
    size_t end = a, i = a;
    while (i < b) {
        size_t len = 1;
        const bool space = IsSpaceAt(s, i, len);
        i += len;
        if (!space) end = i;
    }
    return end;
}

}  // namespace

// An invalid font gives a layout with only pixelSize set; empty text also sets lineHeight but has
// no lines and zero height.
TextLayout LayoutText(const Font& font, const std::vector<TextRun>& runs, const TextLayoutSettings& settings) {
    TextLayout layout;
    layout.pixelSize = std::max(1, settings.pixelSize);
    if (!font.valid()) return layout;
    const int px = layout.pixelSize;
    layout.lineHeight = std::round(static_cast<float>(font.LineSkip(px)) * settings.lineSpacing);
    const float fontHeight = static_cast<float>(font.Height(px));

    Source src;
    src.runs = &runs;
    for (const TextRun& r : runs) {
        src.runStart.push_back(src.plain.size());
        src.plain += r.text;
    }
    const std::string& p = src.plain;
    if (p.empty()) return layout;

    // Line ranges [start, end) in `plain`, before alignment.
    std::vector<std::pair<size_t, size_t>> lineRanges;
    const bool wrap = settings.wrap && settings.maxWidth > 0.f;
    size_t paragraph = 0;
    // The bound is inclusive so that a final '\n' still yields an empty last line: "a\n" gives the
    // ranges [0, 1) and [2, 2).
    while (paragraph <= p.size()) {
        size_t paragraphEnd = p.find('\n', paragraph);
        if (paragraphEnd == std::string::npos) paragraphEnd = p.size();
        if (!wrap) {
            lineRanges.emplace_back(paragraph, paragraphEnd);
        } else {
            // Break opportunities inside the paragraph.
            std::vector<size_t> breaks;
            CharClass prev = CharClass::Newline;
            std::vector<size_t> codepoints;  // starts of code points, for splitting long words
            for (size_t i = paragraph; i < paragraphEnd;) {
                size_t len = 1;
                const CharClass cls = Classify(Decode(p, i, len));
                codepoints.push_back(i);
                // A break goes before a character that may start a line, after a space or next to
                // a CJK character. Spaces never start a unit after a break, so "ab cd" becomes the
                // units "ab " and "cd".
                if (i > paragraph && cls != CharClass::NoLineStart && cls != CharClass::Space &&
                    (prev == CharClass::Space || cls == CharClass::Cjk || prev == CharClass::Cjk || prev == CharClass::NoLineStart))
                    breaks.push_back(i);
                prev = cls;
                i += len;
            }
            // Closes the last unit, and gives an empty paragraph one empty unit, so it still
            // produces a line.
            breaks.push_back(paragraphEnd);
            size_t lineStart = paragraph;
            size_t unitStart = paragraph;
            float lineWidth = 0.f;
            for (size_t k = 0; k < breaks.size(); ++k) {
                const size_t unitEnd = breaks[k];
                const float unitWidth = MeasureRange(font, src, px, unitStart, unitEnd);
                const float unitVisible = MeasureRange(font, src, px, unitStart, TrimEnd(p, unitStart, unitEnd));
                // The fit test leaves out the unit's trailing spaces, but the running width
                // includes them. With maxWidth 100 and 60 px used, a unit 46 px wide with 38 px
                // visible fits (98), and the line then stands at 106, so the next visible unit
                // wraps. The half pixel absorbs rounding in the measured widths.
                if (lineWidth + unitVisible <= settings.maxWidth + 0.5f || (lineStart == unitStart && unitVisible <= settings.maxWidth + 0.5f)) {
                    lineWidth += unitWidth;
                    unitStart = unitEnd;
                    continue;
                }
                if (lineStart != unitStart) {
                    // The unit goes to a new line.
                    lineRanges.emplace_back(lineStart, TrimEnd(p, lineStart, unitStart));
                    lineStart = unitStart;
                    lineWidth = 0.f;
                    --k;  // measure the unit again on its own line
                    continue;
                }
                // A single unit wider than the line: split it by characters.
                size_t cut = unitStart;
                // Keeps the last code point start whose prefix still fits. With 30 px characters
                // and maxWidth 100, the cut falls after three characters (90 px).
                for (size_t cp : codepoints) {
                    if (cp <= unitStart || cp >= unitEnd) continue;
                    if (MeasureRange(font, src, px, unitStart, cp) > settings.maxWidth + 0.5f) break;
                    cut = cp;
                }
                if (cut == unitStart) {  // not even one character fits: take one anyway
                    size_t len = 1;
                    Decode(p, unitStart, len);
                    cut = unitStart + len;
                }
                // The unit is a single character wider than the line; it is accepted as it is,
                // since cutting it further is impossible.
                if (cut >= unitEnd) {
                    lineWidth += unitWidth;
                    unitStart = unitEnd;
                    continue;
                }
                lineRanges.emplace_back(lineStart, cut);
                lineStart = unitStart = cut;
                lineWidth = 0.f;
                // Runs the same unit again from the cut. When k is 0 the unsigned value wraps
                // around and the loop's ++k brings it back to 0.
                --k;
            }
            lineRanges.emplace_back(lineStart, wrap ? TrimEnd(p, lineStart, paragraphEnd) : paragraphEnd);
        }
        if (paragraphEnd >= p.size()) break;
        paragraph = paragraphEnd + 1;
    }

    size_t keep = lineRanges.size();
    if (settings.truncate && settings.maxHeight > 0.f) {
        // Line number keep has its top at keep * lineHeight and needs fontHeight below that. With
        // lineHeight 40, fontHeight 36 and maxHeight 100, the second line ends at 76 and stays,
        // while the third would end at 116 and is dropped.
        keep = 1;
        while (keep < lineRanges.size() &&
               static_cast<float>(keep) * layout.lineHeight + fontHeight <= settings.maxHeight + 0.5f)
            ++keep;
        layout.truncated = keep < lineRanges.size();
    }

    for (size_t li = 0; li < keep; ++li) {
        TextLine line;
        line.top = static_cast<float>(li) * layout.lineHeight;
        size_t a = lineRanges[li].first;
        const size_t b = lineRanges[li].second;
        float x = 0.f;
        while (a < b) {
            const size_t r = src.RunAt(a);
            const size_t end = std::min(b, r + 1 < src.runStart.size() ? src.runStart[r + 1] : p.size());
            TextLineRun piece;
            // Takes over the run's flags and colour; the text is then replaced by this line's part
            // of it.
            piece.style = runs[r];
            piece.style.text = p.substr(a, end - a);
            piece.x = x;
            piece.width = static_cast<float>(font.MeasureWidth(piece.style.text, px, piece.style.bold, piece.style.italic));
            x += piece.width;
            if (!piece.style.text.empty()) line.runs.push_back(std::move(piece));
            a = end;
        }
        line.width = x;
        layout.width = std::max(layout.width, x);
        layout.lines.push_back(std::move(line));
    }
    // The last line counts with its glyph height, not a full line step: three lines at 40 and 36
    // give 2 * 40 + 36 = 116.
    layout.height = layout.lines.empty() ? 0.f : static_cast<float>(layout.lines.size() - 1) * layout.lineHeight + fontHeight;

    const float alignX = HorizontalFraction(settings.alignment);
    for (TextLine& line : layout.lines) {
        // Lines align within the widest line, not within maxWidth: centred, a 120 px line in a 200
        // px block moves by 40.
        const float shift = std::round((layout.width - line.width) * alignX);
        for (TextLineRun& run : line.runs) run.x += shift;
    }
    return layout;
}

Bitmap RasterizeText(const Font& font, const TextLayout& layout, Color defaultColor) {
    // Rounds up so a fractional width keeps its last pixel column.
    const int w = std::max(1, static_cast<int>(std::ceil(layout.width)));
    const int h = std::max(1, static_cast<int>(std::ceil(layout.height)));
    Bitmap bitmap(w, h, Color::Clear());
    for (const TextLine& line : layout.lines) {
        for (const TextLineRun& run : line.runs) {
            const Color c = run.style.hasColor ? run.style.color : defaultColor;
            font.DrawText(bitmap, static_cast<int>(std::lround(run.x)), static_cast<int>(std::lround(line.top)), run.style.text,
                          layout.pixelSize, run.style.bold, run.style.italic, c);
        }
    }
    return bitmap;
}

}  // namespace eng
