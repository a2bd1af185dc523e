#include "content/internal/flag_models.h"

#include <cmath>
#include <utility>

#include "content/internal/look_parts.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/physics/rigidbody2d.h"  // complete type for the Flag's chassis handle
#include "engine/render/bitmap.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "vehicle/flag.h"

namespace game::looks {

namespace {

using eng::Color;

constexpr Color kPoleColour = Color::FromHex(0xD9DADF);

std::shared_ptr<eng::Texture> Pattern(eng::Bitmap bitmap, std::string name) {
    auto texture = eng::Texture::FromBitmap(std::move(bitmap));
    texture->name = std::move(name);
    texture->filterMode = eng::FilterMode::Point;  // crisp pattern edges, as the flat-shaded world
    return texture;
}

/// Sky over green hills, the crest between them a white line, a sun low
/// over the free edge. u runs from the pole (0) to the free edge (1).
std::shared_ptr<eng::Texture> CrestlinePattern() {
    constexpr int kWidth = 48, kHeight = 30;
    const Color sky = Color::FromHex(0x2E86DE), hills = Color::FromHex(0x3FA34D);
    const Color crest = Color::FromHex(0xF6F5F4), sun = Color::FromHex(0xFFB238);
    eng::Bitmap bitmap(kWidth, kHeight);
    for (int py = 0; py < kHeight; ++py)
        for (int px = 0; px < kWidth; ++px) {
            const float u = (static_cast<float>(px) + 0.5f) / kWidth;
            const float v = 1.f - (static_cast<float>(py) + 0.5f) / kHeight;
            // Two peaks: a triangle wave over u.
            const float phase = std::fmod(u * 2.f + 0.25f, 1.f);
            const float ridge = 0.38f + 0.26f * (1.f - std::fabs(phase * 2.f - 1.f));
            Color c = v < ridge - 0.07f ? hills : (v < ridge ? crest : sky);
            const float du = (u - 0.74f) * kWidth / kHeight, dv = v - 0.8f;
            if (v >= ridge && du * du + dv * dv < 0.11f * 0.11f) c = sun;
            bitmap.SetPixel(px, py, c);
        }
    return Pattern(std::move(bitmap), "Flag_Crestline Pattern");
}

/// The racing check, eight squares along and five down.
std::shared_ptr<eng::Texture> CheckerPattern() {
    constexpr int kWidth = 8, kHeight = 5;
    const Color black = Color::FromHex(0x1E1E1E), white = Color::FromHex(0xF4F4F4);
    eng::Bitmap bitmap(kWidth, kHeight);
    for (int py = 0; py < kHeight; ++py)
        for (int px = 0; px < kWidth; ++px)
            bitmap.SetPixel(px, py, (px + py) % 2 == 0 ? black : white);
    return Pattern(std::move(bitmap), "Flag_Checker Pattern");
}

/// A grid cloth hanging from the pole top, trailing towards −x (behind a
/// car driving to +x), with u = 0 along the pole where the shader pins it.
std::shared_ptr<eng::Mesh> ClothMesh(const std::string& name) {
    const auto grid = eng::MeshBuilder::Grid(kFlagClothWidth, kFlagClothHeight, 10, 5, name);
    std::vector<eng::Vec3> vertices = grid->vertices();
    for (eng::Vec3& p : vertices) {
        p.x -= kFlagClothWidth * 0.5f;
        p.y += kFlagPoleHeight - kFlagClothHeight * 0.5f;
    }
    std::vector<eng::Vec2> uv = grid->uv();
    for (eng::Vec2& t : uv) t.x = 1.f - t.x;
    grid->SetVertices(std::move(vertices));
    grid->SetUVs(std::move(uv));
    return grid;
}

struct Builder {
    const char* name;
    std::shared_ptr<eng::Texture> (*pattern)();
};
constexpr Builder kBuilders[] = {{"Flag_Crestline", CrestlinePattern},
                                 {"Flag_Checker", CheckerPattern}};

/// Flags whose cloth is drawn from the design of the same name in the flag
/// designs file (the nations' flags and the pattern flags).
constexpr const char* kDesignFlags[] = {
    "Flag_Bolt", "Flag_Rainbow", "Flag_Target", "Flag_Star", "Flag_CN", "Flag_US", "Flag_JP",
    "Flag_KR",   "Flag_DE",      "Flag_FR",     "Flag_GB",   "Flag_BR", "Flag_IN", "Flag_RU",
    "Flag_IT",   "Flag_ES",      "Flag_CA",     "Flag_AU",   "Flag_MX"};

constexpr int kDesignWidth = 48, kDesignHeight = 32;

FlagDesignSource& DesignSource() {
    static FlagDesignSource source;
    return source;
}

/// A plain white cloth with a grey border: what a design flag shows while no
/// design is known (content tools that build the looks without the designs).
eng::Bitmap BlankPattern() {
    eng::Bitmap bitmap(kDesignWidth, kDesignHeight, Color::FromHex(0xF4F4F4));
    for (int x = 0; x < kDesignWidth; ++x)
        for (int y : {0, kDesignHeight - 1}) bitmap.SetPixel(x, y, Color::FromHex(0x9AA3B0));
    return bitmap;
}

bool IsDesignFlag(const std::string& name) {
    for (const char* n : kDesignFlags)
        if (name == n) return true;
    return false;
}

}  // namespace

std::vector<std::string> FlagNames() {
    std::vector<std::string> names;
    for (const Builder& b : kBuilders) names.emplace_back(b.name);
    for (const char* n : kDesignFlags) names.emplace_back(n);
    return names;
}

void SetFlagDesignSource(FlagDesignSource source) {
    DesignSource() = std::move(source);
}

eng::Bitmap FlagPicture(const std::string& name, int width, int height) {
    for (const Builder& b : kBuilders)
        if (name == b.name) {
            // Resample the painted pattern (nearest texel: crisp edges).
            const std::shared_ptr<eng::Texture> texture = b.pattern();
            const eng::Bitmap& source = texture->bitmap();
            eng::Bitmap out(width, height);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    out.SetPixel(
                        x, y,
                        source.GetPixel(x * source.width / width, y * source.height / height));
            return out;
        }
    if (IsDesignFlag(name) && DesignSource()) return DesignSource()(name, width, height);
    return {};
}

FlagLook BuildFlagLook(const std::string& name) {
    for (const Builder& b : kBuilders)
        if (name == b.name) return FlagLook{name, b.pattern()};
    if (IsDesignFlag(name)) return FlagLook{name, nullptr};  // drawn on first use
    ENG_ASSERT(false, "BuildFlagLook: ask for one of FlagNames()");
    return {};
}

void RegisterFlagModel(const FlagLook& look) {
    const std::string& n = look.templateName;
    const auto cloth = ClothMesh(n + " Cloth");
    auto clothMaterial = std::make_shared<eng::Material>(eng::Shader::Flag(), n + " Cloth");
    clothMaterial->SetMainTexture(look.pattern);
    // A design flag gets its picture when first put on a car: the designs
    // are read after the looks are registered.
    const auto resolved = std::make_shared<bool>(look.pattern != nullptr);
    clothMaterial->SetFloat("_WaveAmplitude", 0.06f);  // m at the free edge
    clothMaterial->SetFloat("_WaveLength", 0.8f);      // in cloth widths
    // The cylinder's axis is z; a quarter turn about x stands it up. A ball
    // tops it (one mesh: an opponent's pole fades as a whole).
    const auto pole = Merge(
        {Placed(eng::MeshBuilder::Cylinder(0.022f, kFlagPoleHeight, 8, ""),
                {0.f, kFlagPoleHeight * 0.5f, 0.f}, eng::EulerToQuat({90.f, 0.f, 0.f})),
         Placed(eng::MeshBuilder::Sphere(0.036f, 8, 4, ""), {0.f, kFlagPoleHeight + 0.02f, 0.f})},
        n + " Pole");
    auto poleMaterial = LitMaterial(n + " Pole", kPoleColour);

    eng::TemplateLibrary::Register(n, [=](eng::GameObject& root) {
        if (!*resolved) {
            eng::Bitmap picture = FlagPicture(n, kDesignWidth, kDesignHeight);
            if (!picture.empty()) {
                clothMaterial->SetMainTexture(Pattern(std::move(picture), n + " Pattern"));
                *resolved = true;
            } else if (!clothMaterial->mainTexture()) {
                clothMaterial->SetMainTexture(Pattern(BlankPattern(), n + " Blank"));
                eng::LogOnce(eng::LogLevel::Warning,
                             "Flag '" + n + "': no design of that name is loaded; a blank cloth");
            }
        }
        eng::MeshRenderer* poleRenderer = AddMeshChild(root, "Pole", pole, poleMaterial);
        eng::MeshRenderer* clothRenderer = AddMeshChild(root, "Cloth", cloth, clothMaterial);
        root.AddComponent<Flag>()->SetRenderers(clothRenderer, poleRenderer);
    });
}

}  // namespace game::looks
