/*
 * Splits marked-up text into runs of one style, and holds the colour and upper-casing helpers that
 * go with it. ParseRichText() scans for angle brackets, asks ParseTag() whether the inside is
 * markup, and passes the plain text before a recognised tag to Append() with the style open at
 * that moment. Bold and italic are depth counters and colours a stack, so tags of different kinds
 * may cross. Anything not recognised stays in the plain span.
 */
#include "engine/widgets/rich_text.h"

#include <cctype>
#include <optional>

namespace eng {
namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed, as tolower is undefined for negative values, which
    // UTF-8 bytes can be. The length stays the same, so positions in the copy match the input.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct Tag {
    enum class Kind { Bold, Italic, Color };
    Kind kind;
    bool closing = false;
    Color color;
};

// Recognises the inside of <...>; nullopt for anything that is not markup.
std::optional<Tag> ParseTag(std::string_view inner) {
    std::string lower = Lower(inner);
    if (lower == "b") return Tag{Tag::Kind::Bold, false, {}};
    if (lower == "/b") return Tag{Tag::Kind::Bold, true, {}};
    if (lower == "i") return Tag{Tag::Kind::Italic, false, {}};
    if (lower == "/i") return Tag{Tag::Kind::Italic, true, {}};
    if (lower == "/color") return Tag{Tag::Kind::Color, true, {}};
    if (lower.rfind("color=", 0) == 0) {
        // Cut from the input as typed, after the 6 characters of the prefix; quotes are dropped
        // just when both ends match.
        std::string_view value = inner.substr(6);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        Color c;
        if (ParseHtmlColor(value, c)) return Tag{Tag::Kind::Color, false, c};
    }
    return std::nullopt;
}

void Append(std::vector<TextRun>& runs, std::string_view text, const TextRun& style) {
    if (text.empty()) return;
    // Equal neighbours merge, so an empty bold pair between two plain spans leaves a single run.
    if (!runs.empty() && runs.back().SameStyle(style)) {
        runs.back().text += text;
        return;
    }
    TextRun r = style;
    r.text = std::string(text);
    runs.push_back(std::move(r));
}

}  // namespace

bool ParseHtmlColor(std::string_view value, Color& out) {
    if (!value.empty() && value.front() == '#') {
        value.remove_prefix(1);
        // The length check keeps value[i + 1] in range and the byte index below 4. FF8000 gives
        // bytes 255, 128 and 0 with alpha left at 255; out is written just after all digits pass.
        if (value.size() != 6 && value.size() != 8) return false;
        unsigned bytes[4] = {0, 0, 0, 255};
        for (size_t i = 0; i < value.size(); i += 2) {
            const int hi = HexDigit(value[i]), lo = HexDigit(value[i + 1]);
            if (hi < 0 || lo < 0) return false;
            bytes[i / 2] = static_cast<unsigned>(hi * 16 + lo);
        }
        out = Color(bytes[0] / 255.f, bytes[1] / 255.f, bytes[2] / 255.f, bytes[3] / 255.f);
        return true;
    }
    struct Named {
        const char* name;
        unsigned rgb;
    };
    static constexpr Named kNames[] = {{"red", 0xFF0000},   {"green", 0x008000}, {"blue", 0x0000FF},
                                       {"white", 0xFFFFFF}, {"black", 0x000000}, {"yellow", 0xFFFF00},
                                       {"cyan", 0x00FFFF},  {"magenta", 0xFF00FF}, {"orange", 0xFFA500},
                                       {"grey", 0x808080},  {"gray", 0x808080}};
    const std::string lower = Lower(value);
    for (const Named& n : kNames) {
        if (lower == n.name) {
            out = Color::FromHex(n.rgb);
            return true;
        }
    }
    return false;
}

std::vector<TextRun> ParseRichText(std::string_view text, bool richText) {
    std::vector<TextRun> runs;
    if (!richText) {
        Append(runs, text, TextRun{});
        return runs;
    }
    std::vector<Color> colors;  // open colour tags, innermost last
    int bold = 0, italic = 0;
    auto style = [&] {
        TextRun s;
        s.hasColor = !colors.empty();
        if (s.hasColor) s.color = colors.back();
        s.bold = bold > 0;
        s.italic = italic > 0;
        return s;
    };
    size_t plainStart = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        const size_t close = text.find('>', i + 1);
        if (close == std::string_view::npos) break;  // the rest is plain text
        const std::optional<Tag> tag = ParseTag(text.substr(i + 1, close - i - 1));
        if (!tag) {
            // plainStart stays put, so the bracket remains in the plain span. When a stray bracket
            // precedes a real tag, the first try spans both and fails, and a later step finds the
            // tag.
            ++i;  // a literal '<'; a tag may still start after it
            continue;
        }
        // Must come before the switch: this text was written under the style that held until the
        // tag.
        Append(runs, text.substr(plainStart, i - plainStart), style());
        switch (tag->kind) {
            // Stops at 0, so a stray closing tag can't cancel a later opening one.
            case Tag::Kind::Bold: bold = tag->closing ? (bold > 0 ? bold - 1 : 0) : bold + 1; break;
            case Tag::Kind::Italic: italic = tag->closing ? (italic > 0 ? italic - 1 : 0) : italic + 1; break;
            case Tag::Kind::Color:
                if (!tag->closing) {
                    colors.push_back(tag->color);
                } else if (!colors.empty()) {
                    colors.pop_back();
                }
                break;
        }
        i = close + 1;
        plainStart = i;
    }
    Append(runs, text.substr(plainStart), style());
    return runs;
}

std::string StripRichText(std::string_view text) {
    std::string out;
    for (const TextRun& r : ParseRichText(text)) out += r.text;
    return out;
}

std::string ToUpperText(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 'a' && c <= 'z') {
            out += static_cast<char>(c - 32);
        } else if (c == 0xC3 && i + 1 < s.size()) {
            // U+00E0..U+00FE (except U+00F7 ÷) upper-case by −0x20: second byte A0..BE → 80..9E.
            const unsigned char d = static_cast<unsigned char>(s[i + 1]);
            out += static_cast<char>(c);
            out += static_cast<char>(d >= 0xA0 && d <= 0xBE && d != 0xB7 ? d - 0x20 : d);
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace eng
