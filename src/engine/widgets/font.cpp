/*
 * Finds fonts through fontconfig or by path, opens them with SDL_ttf, and measures or draws runs
 * of UTF-8 text into an RGBA bitmap. Both factories return a non-null Font and set m_valid only
 * once a trial face opens; the measuring and drawing methods test that flag first and return 0
 * without it. Faces come from Impl::Face, a bounded cache that const methods fill as they run, so
 * even const calls change shared state.
 */
#include "engine/widgets/font.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <string>
#include <unordered_map>

#include "engine/core/log.h"

namespace eng {
namespace {

constexpr size_t kMaxOpenFaces = 24;

bool EnsureTtf() {
    // TTF_Init counts its calls, so a library already running is not counted again.
    if (TTF_WasInit() > 0) return true;
    if (TTF_Init() != 0) {
        LogOnce(LogLevel::Error, std::string("Text: SDL_ttf could not start (") + TTF_GetError() + "); text draws no glyphs");
        return false;
    }
    return true;
}

bool SameFamily(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

}  // namespace

struct Font::Impl {
    int faceIndex = 0;
    // One SDL_ttf face per (pixel size, style): switching the style of one
    // face would flush its glyph cache on every run.
    mutable std::unordered_map<int, TTF_Font*> faces;

    // Faces are closed only while SDL_ttf is running: a font held in a static can outlive
    // TTF_Quit, after which TTF_CloseFont must not be called.
    ~Impl() {
        if (TTF_WasInit() > 0)
            for (auto& [key, face] : faces) TTF_CloseFont(face);
    }

    TTF_Font* Face(const std::string& path, int pixelSize, bool bold, bool italic) const {
        pixelSize = std::clamp(pixelSize, 1, 1024);
        const int style = (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0);
        // Style is 0 to 3 (bold 1, italic 2), so keys never collide: 16 px bold italic gives 16 *
        // 4 + 3 = 67, and 17 px regular gives 68.
        const int key = pixelSize * 4 + style;
        auto it = faces.find(key);
        if (it != faces.end()) return it->second;
        // A full cache is emptied whole, so a pointer from an earlier Face call dangles
        // afterwards; callers fetch a face and finish with it within one method.
        if (faces.size() >= kMaxOpenFaces) {
            for (auto& [k, f] : faces) TTF_CloseFont(f);
            faces.clear();
        }
        TTF_Font* face = TTF_OpenFontIndex(path.c_str(), pixelSize, faceIndex);
        if (!face) {
            LogOnce(LogLevel::Error, "Text: cannot open font file '" + path + "' (" + TTF_GetError() + ")");
            return nullptr;
        }
        TTF_SetFontStyle(face, style);
        TTF_SetFontHinting(face, TTF_HINTING_LIGHT);
        faces.emplace(key, face);
        return face;
    }
};

Font::Font() : m_impl(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::Default() {
    // The static keeps whatever the first lookup gave, even an invalid font, so a font installed
    // later is not picked up while the program runs.
    static std::shared_ptr<Font> font = FindFamily(kDefaultFamily, kDefaultLanguage);
    return font;
}

std::shared_ptr<Font> Font::FindFamily(const std::string& family, const std::string& language) {
    std::shared_ptr<Font> font(new Font());
    font->m_family = family;
    const std::string wanted = "family '" + family + "' for language " + language;
    static const bool started = [] {
        if (!FcInit()) return false;
        // Nothing else in the program uses fontconfig: release its global
        // state at exit (keeps leak checkers quiet).
        std::atexit([] { FcFini(); });
        return true;
    }();
    if (!started) {
        LogOnce(LogLevel::Error, "Text: fontconfig did not start; no font for " + wanted + "; text draws no glyphs");
        return font;
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>(language.c_str()));
    FcPatternAddLangSet(pattern, FC_LANG, langs);
    FcLangSetDestroy(langs);
    // Both substitutions must run before FcFontMatch: the first applies the configuration rules,
    // the second fills in properties still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);

    // fontconfig always offers some fallback: accept it only when it is the
    // family asked for and covers the language.
    std::string file;
    int index = 0;
    bool familyOk = false, languageOk = false;
    if (match) {
        FcChar8* value = nullptr;
        // A font may list several family names; a match on one of them is enough.
        for (int n = 0; FcPatternGetString(match, FC_FAMILY, n, &value) == FcResultMatch; ++n)
            if (SameFamily(reinterpret_cast<const char*>(value), family)) familyOk = true;
        FcLangSet* covered = nullptr;
        // The same language for another territory still counts as covered; only a different
        // language is refused.
        if (FcPatternGetLangSet(match, FC_LANG, 0, &covered) == FcResultMatch)
            languageOk = FcLangSetHasLang(covered, reinterpret_cast<const FcChar8*>(language.c_str())) != FcLangDifferentLang;
        // Copied into a std::string because the value belongs to match and dies with it below.
        if (FcPatternGetString(match, FC_FILE, 0, &value) == FcResultMatch) file = reinterpret_cast<const char*>(value);
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        FcPatternDestroy(match);
    }
    if (!familyOk || !languageOk || file.empty()) {
        LogOnce(LogLevel::Error, "Text: fontconfig found no font of " + wanted +
                                     " (install the font package that provides it); text draws no glyphs");
        return font;
    }
    font->m_path = file;
    // The index must be stored before the trial open, since Face reads it to pick the face inside
    // a collection file.
    font->m_impl->faceIndex = index;
    font->m_valid = EnsureTtf() && font->m_impl->Face(file, 16, false, false) != nullptr;
    return font;
}

std::shared_ptr<Font> Font::FromFile(const std::string& path, int faceIndex) {
    std::shared_ptr<Font> font(new Font());
    font->m_path = path;
    font->m_impl->faceIndex = faceIndex;
    font->m_valid = EnsureTtf() && font->m_impl->Face(path, 16, false, false) != nullptr;
    if (!font->m_valid) LogOnce(LogLevel::Error, "Text: font file '" + path + "' cannot be used; text draws no glyphs");
    return font;
}

int Font::LineSkip(int pixelSize) const {
    if (!m_valid) return 0;
    TTF_Font* face = m_impl->Face(m_path, pixelSize, false, false);
    return face ? TTF_FontLineSkip(face) : 0;
}

int Font::Height(int pixelSize) const {
    if (!m_valid) return 0;
    TTF_Font* face = m_impl->Face(m_path, pixelSize, false, false);
    return face ? TTF_FontHeight(face) : 0;
}

int Font::MeasureWidth(std::string_view utf8, int pixelSize, bool bold, bool italic) const {
    if (!m_valid || utf8.empty()) return 0;
    TTF_Font* face = m_impl->Face(m_path, pixelSize, bold, italic);
    if (!face) return 0;
    // SDL_ttf needs a terminated string, which a string_view does not promise.
    const std::string text(utf8);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(face, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

int Font::DrawText(Bitmap& target, int x, int y, std::string_view utf8, int pixelSize, bool bold, bool italic,
                   Color color) const {
    if (!m_valid || utf8.empty()) return 0;
    TTF_Font* face = m_impl->Face(m_path, pixelSize, bold, italic);
    if (!face) return 0;
    const std::string text(utf8);
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(face, text.c_str(), white);
    if (!rendered) return 0;
    // RGBA32 fixes the byte order in memory as R, G, B, A on any endianness, so offset 3 below is
    // the alpha.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!surface) return 0;
    const int advance = surface->w;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const auto* src = static_cast<const uint8_t*>(surface->pixels);
    // The glyphs come as white with coverage in alpha; tint and blend "over".
    const float cr = Clamp01(color.r), cg = Clamp01(color.g), cb = Clamp01(color.b), ca = Clamp01(color.a);
    for (int row = 0; row < surface->h; ++row) {
        const int ty = y + row;
        // Rows and columns outside the target are skipped, so text may start at a negative
        // position or run past an edge; the returned width still counts the clipped part.
        if (ty < 0 || ty >= target.height) continue;
        const uint8_t* s = src + static_cast<ptrdiff_t>(row) * surface->pitch;
        for (int col = 0; col < surface->w; ++col) {
            const int tx = x + col;
            if (tx < 0 || tx >= target.width) continue;
            const float a = s[col * 4 + 3] / 255.f * ca;
            // Skipping zero coverage also keeps outA above zero for the division in blend.
            if (a <= 0.f) continue;
            uint8_t* d = &target.rgba[(static_cast<size_t>(ty) * static_cast<size_t>(target.width) + static_cast<size_t>(tx)) * 4];
            const float da = d[3] / 255.f;
            // Dividing by outA keeps the stored colour unpremultiplied. With a = 0.5 over an empty
            // pixel, outA is 0.5 and the colour comes out as c itself; over an opaque pixel outA
            // is 1 and the result is an even mix.
            const float outA = a + da * (1.f - a);
            auto blend = [&](int i, float c) {
                const float dc = d[i] / 255.f;
                d[i] = ToByte((c * a + dc * da * (1.f - a)) / outA);
            };
            blend(0, cr);
            blend(1, cg);
            blend(2, cb);
            d[3] = ToByte(outA);
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    return advance;
}

}  // namespace eng
