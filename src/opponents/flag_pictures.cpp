/*
 * Turns flag designs from a JSON file into sprites and answers lookups by picture name. Load
 * parses the whole file into a local list through the Read helpers, which throw ReadError on bad
 * input, and changes the shared maps only once everything has parsed. One map holds the sprite of
 * a name, the other its design, and both are filled and cleared together. Pixels come from
 * Rasterise, which asks Covers which shapes lie over a sample point. CheckNations searches the
 * filled library, so it needs a successful Load first.
 */
#include "opponents/flag_pictures.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/game_assets.h"
#include "content/vehicle_looks.h"
#include "engine/render/bitmap.h"
#include "engine/render/texture.h"

namespace game {

namespace {

using Json = nlohmann::json;

// Unwinds from any depth of the parse to Load, which turns it into the error text. It does not
// derive from a standard exception, so it needs a catch of its own there.
struct ReadError {
    // Path of the bad entry from the root, such as /0/shapes/2/color; empty means the root itself
    // and is printed as a slash.
    std::string where;
    std::string what;
};

eng::Color ReadColor(const Json& j, const std::string& where) {
    if (!j.is_string()) throw ReadError{where, "expected a colour \"#RRGGBB\""};
    const std::string s = j.get<std::string>();
    // The characters are checked before the conversion because std::stoul would accept a sign or
    // leading blanks and stop quietly at the first bad digit. Six hex digits fit 32 bits:
    // "#FF8000" becomes 0xFF8000.
    if (s.size() != 7 || s[0] != '#' ||
        s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        throw ReadError{where, "expected a colour \"#RRGGBB\", got \"" + s + "\""};
    return eng::Color::FromHex(static_cast<uint32_t>(std::stoul(s.substr(1), nullptr, 16)));
}

eng::Vec2 ReadVec2(const Json& j, const std::string& where) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
        throw ReadError{where, "expected [u, v]"};
    return {j[0].get<float>(), j[1].get<float>()};
}

float ReadNumber(const Json& j, const std::string& where) {
    if (!j.is_number()) throw ReadError{where, "expected a number"};
    return j.get<float>();
}

// Returns a reference into o, valid only while the parsed document lives. A missing key throws, so
// a member read through here is mandatory.
const Json& Member(const Json& o, const char* key, const std::string& where) {
    auto it = o.find(key);
    if (it == o.end()) throw ReadError{where, std::string("missing \"") + key + "\""};
    return *it;
}

// Fills the members that the kind uses and leaves the others at the defaults of FlagShape.
FlagShape ReadShape(const Json& o, const std::string& where) {
    if (!o.is_object()) throw ReadError{where, "expected a shape object"};
    static const std::map<std::string, FlagShape::Kind> kKinds{
        {"rect", FlagShape::Kind::Rect},         {"disc", FlagShape::Kind::Disc},
        {"halfDisc", FlagShape::Kind::HalfDisc}, {"star", FlagShape::Kind::Star},
        {"starGrid", FlagShape::Kind::StarGrid}, {"line", FlagShape::Kind::Line},
        {"diamond", FlagShape::Kind::Diamond}};
    const Json& kind = Member(o, "kind", where);
    // A kind that is not a string takes the same path as an unknown one, so get is not called on
    // the wrong type.
    auto it = kind.is_string() ? kKinds.find(kind.get<std::string>()) : kKinds.end();
    if (it == kKinds.end())
        throw ReadError{where + "/kind",
                        "expected rect, disc, halfDisc, star, starGrid, line or diamond"};
    FlagShape s;
    s.kind = it->second;
    s.color = ReadColor(Member(o, "color", where), where + "/color");
    switch (s.kind) {
        case FlagShape::Kind::Rect:
        case FlagShape::Kind::Diamond:
            s.min = ReadVec2(Member(o, "min", where), where + "/min");
            s.max = ReadVec2(Member(o, "max", where), where + "/max");
            break;
        case FlagShape::Kind::HalfDisc:
            // Any value other than "upper" selects the lower half. Centre and radius are then read
            // by the case shared with Disc and Star.
            s.upperHalf = Member(o, "half", where) == "upper";
            [[fallthrough]];
        case FlagShape::Kind::Disc:
        case FlagShape::Kind::Star:
            s.center = ReadVec2(Member(o, "center", where), where + "/center");
            s.radius = ReadNumber(Member(o, "radius", where), where + "/radius");
            break;
        case FlagShape::Kind::StarGrid:
            s.min = ReadVec2(Member(o, "min", where), where + "/min");
            s.max = ReadVec2(Member(o, "max", where), where + "/max");
            s.radius = ReadNumber(Member(o, "radius", where), where + "/radius");
            // The cast cuts fractions off before the range check: 2.9 gives 2 rows, while 0.9
            // gives 0 and is refused.
            s.rows = static_cast<int>(ReadNumber(Member(o, "rows", where), where + "/rows"));
            s.cols = static_cast<int>(ReadNumber(Member(o, "cols", where), where + "/cols"));
            if (s.rows < 1 || s.cols < 1)
                throw ReadError{where, "rows and cols must be at least 1"};
            break;
        case FlagShape::Kind::Line:
            s.from = ReadVec2(Member(o, "from", where), where + "/from");
            s.to = ReadVec2(Member(o, "to", where), where + "/to");
            s.width = ReadNumber(Member(o, "width", where), where + "/width");
            break;
    }
    return s;
}

/// Inside a five-pointed star of outer radius r centred at the origin (point up).
bool InStar(eng::Vec2 p, float r) {
    constexpr float kPi = 3.14159265f;
    // At about this ratio of inner to outer radius the edges of a regular five-pointed star line
    // up across its arms.
    const float inner = r * 0.382f;
    // The star as ten edges; even-odd test against the polygon.
    eng::Vec2 corners[10];
    for (int i = 0; i < 10; ++i) {
        // Corners are 36 degrees apart and alternate between the two radii. The first lies at -90
        // degrees, that is (0, -r), which is the top because y grows downwards.
        const float a = -kPi / 2.f + static_cast<float>(i) * kPi / 5.f;
        const float rr = i % 2 == 0 ? r : inner;
        corners[i] = {rr * std::cos(a), rr * std::sin(a)};
    }
    bool inside = false;
    // j trails i by one and starts at 9, so the last corner is joined to the first and the outline
    // is closed.
    for (int i = 0, j = 9; i < 10; j = i++) {
        const eng::Vec2 a = corners[i], b = corners[j];
        // Counts the edges crossed by a ray from p towards larger x; an odd count means inside.
        // The first condition needs the two ends on different sides of p.y, which skips level
        // edges and keeps the divisor from being zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

/// Whether the flag point (u, v) is covered; `aspect` = width / height.
bool Covers(const FlagShape& s, eng::Vec2 uv, float aspect) {
    // Distances in flag heights: x scaled by the aspect ratio.
    auto toH = [aspect](eng::Vec2 p) { return eng::Vec2(p.x * aspect, p.y); };
    // Round shapes are measured in this scaled space so that they stay round in the picture. At 96
    // by 64 the aspect is 1.5: a disc of radius 0.3 centred at u 0.5 spans u 0.2 to either side,
    // 38.4 pixels in all, and is 38.4 pixels high as well.
    const eng::Vec2 p = toH(uv);
    switch (s.kind) {
        case FlagShape::Kind::Rect:
            // Compared in the unscaled 0..1 frame, with all four borders counted as covered.
            return uv.x >= s.min.x && uv.x <= s.max.x && uv.y >= s.min.y && uv.y <= s.max.y;
        case FlagShape::Kind::Diamond: {
            const eng::Vec2 c = (s.min + s.max) * 0.5f;
            const eng::Vec2 h = (s.max - s.min) * 0.5f;
            // A box without width or height covers nothing, and leaving here keeps the divisions
            // below away from zero.
            if (h.x <= 0.f || h.y <= 0.f) return false;
            // Each offset is a share of the half size, and the shares add up to 1 on the outline.
            // In a box from 0 to 1 the point (0.75, 0.25) gives 0.5 + 0.5 and is just covered.
            return std::fabs(uv.x - c.x) / h.x + std::fabs(uv.y - c.y) / h.y <= 1.f;
        }
        case FlagShape::Kind::Disc:
            return glm::length(p - toH(s.center)) <= s.radius;
        case FlagShape::Kind::HalfDisc: {
            const eng::Vec2 d = p - toH(s.center);
            // v grows downwards, so the upper half is where d.y is not positive. The dividing line
            // belongs to both halves.
            return glm::length(d) <= s.radius && (s.upperHalf ? d.y <= 0.f : d.y >= 0.f);
        }
        case FlagShape::Kind::Star:
            return InStar(p - toH(s.center), s.radius);
        case FlagShape::Kind::StarGrid: {
            for (int r = 0; r < s.rows; ++r)
                for (int c = 0; c < s.cols; ++c) {
                    // Stars sit in the middle of their cells: a box from u 0 to 0.4 with four
                    // columns puts them at 0.05, 0.15, 0.25 and 0.35.
                    const eng::Vec2 at{
                        s.min.x + (s.max.x - s.min.x) * (static_cast<float>(c) + 0.5f) /
                                      static_cast<float>(s.cols),
                        s.min.y + (s.max.y - s.min.y) * (static_cast<float>(r) + 0.5f) /
                                      static_cast<float>(s.rows)};
                    if (InStar(p - toH(at), s.radius)) return true;
                }
            return false;
        }
        case FlagShape::Kind::Line: {
            const eng::Vec2 a = toH(s.from), b = toH(s.to);
            const eng::Vec2 ab = b - a;
            const float len2 = glm::dot(ab, ab);
            // t is how far along the line the point nearest to p lies. Clamping it gives the bar
            // round ends; if both ends coincide, t stays 0 and the shape is a disc with width as
            // its diameter.
            const float t = len2 > 0.f ? eng::Clamp01(glm::dot(p - a, ab) / len2) : 0.f;
            return glm::length(p - (a + ab * t)) <= s.width * 0.5f;
        }
    }
    return false;
}

}  // namespace

std::map<std::string, eng::SpriteRef>& FlagPictures::Library() {
    static std::map<std::string, eng::SpriteRef> library;
    return library;
}

std::map<std::string, FlagDesign>& FlagPictures::Designs() {
    static std::map<std::string, FlagDesign> designs;
    return designs;
}

// Pointers handed out by FindDesign dangle after this. Load calls it too, so they must not be kept
// across a reload.
void FlagPictures::Clear() {
    Library().clear();
    Designs().clear();
}

// The registered function captures nothing and looks the design up at each call, so it follows a
// later Load without being registered again. It draws at the size asked for, not at kWidth by
// kHeight.
void FlagPictures::ServeItemCloths() {
    SetFlagDesignSource([](const std::string& name, int width, int height) {
        eng::Bitmap picture;
        const FlagDesign* design = FindDesign(name);
        if (!design) return picture;
        picture.width = width;
        picture.height = height;
        picture.rgba = Rasterise(*design, width, height);
        return picture;
    });
}

const FlagDesign* FlagPictures::FindDesign(const std::string& name) {
    // Uses find because operator[] would insert an empty design for an unknown name.
    auto it = Designs().find(name);
    return it == Designs().end() ? nullptr : &it->second;
}

eng::SpriteRef FlagPictures::Find(const std::string& name) {
    auto it = Library().find(name);
    return it == Library().end() ? nullptr : it->second;
}

std::vector<uint8_t> FlagPictures::Rasterise(const FlagDesign& design, int width, int height) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u, 0);
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    constexpr int kSamples = 3;  // per axis, for smooth edges
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            eng::Vec4 sum{0.f};
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // The samples lie at 1/6, 1/2 and 5/6 of the pixel on each axis, which keeps
                    // them evenly spaced across neighbouring pixels too.
                    const eng::Vec2 uv{(static_cast<float>(x) + (sx + 0.5f) / kSamples) /
                                           static_cast<float>(width),
                                       (static_cast<float>(y) + (sy + 0.5f) / kSamples) /
                                           static_cast<float>(height)};
                    // The last covering shape wins, so the loop cannot stop at the first hit. A
                    // sample under no shape stays transparent black and still counts: with 6 of 9
                    // samples under an opaque shape, alpha becomes 6 / 9 * 255 = 170.
                    eng::Color c(0.f, 0.f, 0.f, 0.f);
                    for (const FlagShape& shape : design.shapes)
                        if (Covers(shape, uv, aspect)) c = shape.color;
                    sum += eng::Vec4(c.r, c.g, c.b, c.a);
                }
            }
            sum /= static_cast<float>(kSamples * kSamples);
            uint8_t* px = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) +
                                 static_cast<size_t>(x)) *
                                4u];
            for (int i = 0; i < 4; ++i)
                px[i] = static_cast<uint8_t>(std::lround(eng::Clamp01(sum[i]) * 255.f));
        }
    }
    return rgba;
}

bool FlagPictures::Load(const std::filesystem::path& file, std::string& error) {
    const std::string name = file.lexically_normal().string();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = name + ": cannot be read (the flag pictures of the nations)";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    // Collected here first, so a failure returns before Clear and leaves the earlier pictures in
    // place.
    std::vector<FlagDesign> designs;
    try {
        const Json root = Json::parse(text.str());
        if (!root.is_array() || root.empty())
            throw ReadError{"", "expected a list of flag designs"};
        for (size_t i = 0; i < root.size(); ++i) {
            const std::string where = "/" + std::to_string(i);
            const Json& o = root[i];
            if (!o.is_object()) throw ReadError{where, "expected {names, shapes}"};
            FlagDesign design;
            const Json& names = Member(o, "names", where);
            if (!names.is_array() || names.empty())
                throw ReadError{where + "/names", "expected a list of picture names"};
            for (const Json& n : names) {
                if (!n.is_string() || n.get<std::string>().empty())
                    throw ReadError{where + "/names", "expected non-empty names"};
                design.names.push_back(n.get<std::string>());
            }
            const Json& shapes = Member(o, "shapes", where);
            if (!shapes.is_array() || shapes.empty())
                throw ReadError{where + "/shapes", "expected a list of shapes"};
            for (size_t k = 0; k < shapes.size(); ++k)
                design.shapes.push_back(
                    ReadShape(shapes[k], where + "/shapes/" + std::to_string(k)));
            designs.push_back(std::move(design));
        }
    } catch (const Json::exception& e) {
        error = name + ": not valid JSON (" + e.what() + ")";
        return false;
    } catch (const ReadError& e) {
        error = name + ": " + (e.where.empty() ? "/" : e.where) + ": " + e.what;
        return false;
    }
    Clear();
    // The closure below takes its own copy of the design, because this list is gone once Load
    // returns.
    for (const FlagDesign& design : designs) {
        // Drawn when first shown: a headless run never draws a flag.
        auto texture = eng::Texture::Deferred(kWidth, kHeight, [design] {
            eng::Bitmap picture;
            picture.width = kWidth;
            picture.height = kHeight;
            picture.rgba = Rasterise(design, kWidth, kHeight);
            return picture;
        });
        texture->name = "flag " + design.names.front();
        for (const std::string& n : design.names) {
            // All names of a design share one texture and show the whole of it. If a name occurs
            // again in a later design, the later one replaces it in both maps.
            Library()[n] = eng::Sprite::Create(texture, {0.f, 0.f, 1.f, 1.f}, eng::Vec4(0.f), n);
            Designs()[n] = design;
        }
    }
    return true;
}

bool FlagPictures::CheckNations(const GameAssets& assets, const std::filesystem::path& nationsFile,
                                std::string& error) {
    const std::string file = nationsFile.lexically_normal().string();
    for (size_t i = 0; i < assets.listNationInfos.size(); ++i) {
        // The two lists are matched by index. A nation beyond the end of the selection list gets a
        // default SpriteName instead of a read out of bounds.
        const NationInfo& nation = assets.listNationInfos[i];
        const SpriteName select = i < assets.listNationToSelectSprites.size()
                                      ? assets.listNationToSelectSprites[i]
                                      : SpriteName{};
        for (const auto& [member, sprite] :
             {std::pair{"flagSprite", nation.flagSprite}, std::pair{"selectSprite", select}}) {
            if (!Has(sprite.name)) {
                error = file + ": /" + std::to_string(i) + "/" + member + ": nation \"" +
                        nation.name + "\" has no flag picture \"" + sprite.name +
                        "\"; add it to the flag designs";
                return false;
            }
        }
    }
    return true;
}

}  // namespace game
