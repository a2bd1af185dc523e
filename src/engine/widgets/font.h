#pragma once
// A TrueType font face for UI text (SDL_ttf over FreeType), opened at the
// pixel sizes asked for. The default UI font is the CJK family "WenQuanYi
// Micro Hei" for the language zh-cn, found through fontconfig (never by a
// fixed path). A font that cannot be found or opened logs one error naming
// what was looked for and stays invalid: it measures zero and draws no glyphs.
// Main thread only.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/render/bitmap.h"

namespace eng {

class Font {
public:
    static constexpr const char* kDefaultFamily = "WenQuanYi Micro Hei";
    static constexpr const char* kDefaultLanguage = "zh-cn";

    /// The default UI font (looked up once, then shared).
    static std::shared_ptr<Font> Default();
    /// The installed font of `family` that covers `language`; invalid (one
    /// error logged) when fontconfig has no such family for that language.
    static std::shared_ptr<Font> FindFamily(const std::string& family, const std::string& language);
    /// A font file (face `faceIndex` of a collection); invalid when unreadable.
    static std::shared_ptr<Font> FromFile(const std::string& path, int faceIndex = 0);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool valid() const { return m_valid; }
    const std::string& family() const { return m_family; }
    const std::string& path() const { return m_path; }

    /// Distance between baselines at `pixelSize`, px (0 when invalid).
    int LineSkip(int pixelSize) const;
    /// Height of a rendered line at `pixelSize`, px.
    int Height(int pixelSize) const;
    /// Advance width of UTF-8 text in one style, px.
    int MeasureWidth(std::string_view utf8, int pixelSize, bool bold, bool italic) const;
    /// Draws UTF-8 text in one style and colour into `target` with its top-left
    /// corner at (x, y) px (rows counted from the top), blended over what is
    /// there. Returns the advance width drawn.
    int DrawText(Bitmap& target, int x, int y, std::string_view utf8, int pixelSize, bool bold, bool italic,
                 Color color) const;

private:
    struct Impl;
    Font();
    bool m_valid = false;
    std::string m_family;
    std::string m_path;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace eng
