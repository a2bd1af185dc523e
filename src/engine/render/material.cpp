/*
 * Stores a material's own parameters in maps by name and resolves reads in layers: the material's
 * value, then the shader's default, then a fixed fallback. The parameter setters raise the version
 * number, by which users can notice a change. renderState() is built from the same getters and
 * keywords on each call, so shader defaults shape blending and culling as well.
 */
#include "engine/render/material.h"

#include <cmath>

#include "engine/core/log.h"

namespace eng {

// A null shader becomes Lit here and in SetShader, so m_shader is never null and the getters use
// it unchecked.
Material::Material(std::shared_ptr<const Shader> shader, std::string materialName)
    : name(std::move(materialName)), m_shader(shader ? std::move(shader) : Shader::Lit()) {}

std::shared_ptr<Material> Material::Create(std::string_view shaderName, std::string materialName) {
    return std::make_shared<Material>(Shader::Find(shaderName), std::move(materialName));
}

// The maps are copied, so later edits stay separate, but texture pointers still refer to the same
// textures. The copy's version starts anew at 1, so versions of two materials can't be compared.
std::shared_ptr<Material> Material::Clone() const {
    auto copy = std::make_shared<Material>(m_shader, name + " (Instance)");
    copy->m_floats = m_floats;
    copy->m_colors = m_colors;
    copy->m_textures = m_textures;
    copy->m_keywords = m_keywords;
    copy->m_renderQueue = m_renderQueue;
    return copy;
}

void Material::SetShader(std::shared_ptr<const Shader> shader) {
    m_shader = shader ? std::move(shader) : Shader::Lit();
    ++m_version;
}

void Material::SetFloat(std::string_view property, float value) {
    // The maps compare with std::less<>, so the lookup works on the string_view; a std::string is
    // built only for a new property.
    auto it = m_floats.find(property);
    if (it == m_floats.end())
        m_floats.emplace(std::string(property), value);
    else
        it->second = value;
    // Raised even when the value is the same as before.
    ++m_version;
}

float Material::GetFloat(std::string_view property) const {
    if (auto it = m_floats.find(property); it != m_floats.end()) return it->second;
    const auto& defaults = m_shader->defaultFloats();
    if (auto it = defaults.find(property); it != defaults.end()) return it->second;
    return 0.f;
}

// Rounds instead of truncating, so a stored 4.9999 reads as 5.
int Material::GetInt(std::string_view property) const { return static_cast<int>(std::lround(GetFloat(property))); }

void Material::SetColor(std::string_view property, Color value) {
    auto it = m_colors.find(property);
    if (it == m_colors.end())
        m_colors.emplace(std::string(property), value);
    else
        it->second = value;
    ++m_version;
}

Color Material::GetColor(std::string_view property) const {
    if (auto it = m_colors.find(property); it != m_colors.end()) return it->second;
    const auto& defaults = m_shader->defaultColors();
    if (auto it = defaults.find(property); it != defaults.end()) return it->second;
    return Color::White();
}

// A null texture is stored as an entry: GetTexture returns nullptr, yet HasProperty is true.
void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
    auto it = m_textures.find(property);
    if (it == m_textures.end())
        m_textures.emplace(std::string(property), std::move(texture));
    else
        it->second = std::move(texture);
    ++m_version;
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
    if (auto it = m_textures.find(property); it != m_textures.end()) return it->second;
    return nullptr;
}

// "_MainTex" is reported for any material, even with no texture set.
bool Material::HasProperty(std::string_view property) const {
    return m_floats.contains(property) || m_colors.contains(property) || m_textures.contains(property) ||
           m_shader->defaultFloats().contains(property) || m_shader->defaultColors().contains(property) ||
           property == "_MainTex";
}

void Material::EnableKeyword(std::string_view keyword) {
    // emplace reports whether the keyword was new, so enabling it twice raises the version once.
    if (m_keywords.emplace(keyword).second) ++m_version;
}
void Material::DisableKeyword(std::string_view keyword) {
    if (auto it = m_keywords.find(keyword); it != m_keywords.end()) {
        m_keywords.erase(it);
        ++m_version;
    }
}
bool Material::IsKeywordEnabled(std::string_view keyword) const { return m_keywords.contains(keyword); }

namespace {
// Checks the range before the cast, so no value outside the enum gets through. Each factor falls
// back on its own: "_SrcBlend" 12 with "_DstBlend" 10 gives One and OneMinusSrcAlpha, which still
// blends.
BlendFactor ToBlendFactor(const Material& m, const char* property, BlendFactor fallback) {
    const int v = m.GetInt(property);
    if (v < 0 || v > 10) {
        LogOnce(LogLevel::Error, Str("Material '", m.name, "': ", property, " = ", v,
                                     " is not a blend factor (0..10); using ", static_cast<int>(fallback)));
        return fallback;
    }
    return static_cast<BlendFactor>(v);
}
}  // namespace

RenderState Material::renderState() const {
    RenderState s;
    s.srcBlend = ToBlendFactor(*this, "_SrcBlend", BlendFactor::One);
    s.dstBlend = ToBlendFactor(*this, "_DstBlend", BlendFactor::Zero);
    // One/Zero writes the source colour unchanged, so blending can be off; 5/10 turns it on.
    s.blend = !(s.srcBlend == BlendFactor::One && s.dstBlend == BlendFactor::Zero);
    s.zWrite = GetInt("_ZWrite") != 0;
    const int cull = GetInt("_Cull");
    // A value other than 1 or 2 means no culling.
    s.cull = cull == 1 ? CullMode::Front : (cull == 2 ? CullMode::Back : CullMode::Off);
    s.alphaTest = IsKeywordEnabled("_ALPHATEST_ON");
    s.premultiply = IsKeywordEnabled("_ALPHAPREMULTIPLY_ON");
    return s;
}

}  // namespace eng
