#pragma once
// Rich-text markup of labels: <color=#RRGGBB>…</color> (also #RRGGBBAA and
// the names red, green, blue, white, black, yellow, cyan, magenta, orange,
// grey), <b>…</b> and <i>…</i>. Tags nest; each kind closes its own innermost
// opening, so crossed tags still pair by kind. An opening tag that is never
// closed runs to the end of the text; a closing tag with nothing open is
// dropped; anything else between angle brackets (an unknown tag, a bad colour)
// is ordinary text. Tag names are case-insensitive. Pure functions.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace eng {

/// A stretch of text with one style.
struct TextRun {
    std::string text;       ///< UTF-8
    Color color;            ///< meaningful when hasColor
    bool hasColor = false;  ///< false: the label's own colour
    bool bold = false;
    bool italic = false;

    bool SameStyle(const TextRun& o) const {
        return hasColor == o.hasColor && (!hasColor || color == o.color) && bold == o.bold && italic == o.italic;
    }
    bool operator==(const TextRun& o) const { return text == o.text && SameStyle(o); }
};

/// Splits `text` into styled runs. With richText false the whole text is one
/// plain run (tags shown as written). Adjacent runs of one style are merged;
/// empty runs are dropped.
std::vector<TextRun> ParseRichText(std::string_view text, bool richText = true);

/// The text without its markup.
std::string StripRichText(std::string_view text);

/// "#RRGGBB", "#RRGGBBAA" or a colour name (see above) into `out`.
bool ParseHtmlColor(std::string_view value, Color& out);

/// Upper-cases ASCII and Latin-1 letters of UTF-8 text; other characters
/// (Chinese among them) are kept.
std::string ToUpperText(std::string_view utf8);

}  // namespace eng
