#pragma once
// A material: a shader plus named parameters (colours, floats, ints stored as
// floats, textures), keywords and a render queue. Materials are shared through
// std::shared_ptr; a renderer's `material()` gives that renderer its own copy
// (see renderer_component.h). Parameters not set read the shader's default,
// else zero / white / no texture.
// The render state derives from the parameters the usual way:
//   "_SrcBlend"/"_DstBlend" are BlendFactor numbers (5 = SrcAlpha,
//   10 = OneMinusSrcAlpha; One/Zero means no blending), "_ZWrite" 0/1,
//   "_Cull" 0 off / 1 front / 2 back; keywords "_ALPHATEST_ON" (discard below
//   "_Cutoff"), "_ALPHABLEND_ON", "_ALPHAPREMULTIPLY_ON" (rgb × alpha).
// The fade mode the game switches on: "_Mode" 2, "_SrcBlend" 5, "_DstBlend" 10,
// "_ZWrite" 0, "_ALPHABLEND_ON" on, render queue 3000.
// A queue above 2500 draws in the transparent pass, sorted back to front.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace eng {

/// GL blend factors by the usual engine numbering.
enum class BlendFactor {
    Zero = 0,
    One = 1,
    DstColor = 2,
    SrcColor = 3,
    OneMinusDstColor = 4,
    SrcAlpha = 5,
    OneMinusSrcColor = 6,
    DstAlpha = 7,
    OneMinusDstAlpha = 8,
    SrcAlphaSaturate = 9,
    OneMinusSrcAlpha = 10,
};

enum class CullMode { Off = 0, Front = 1, Back = 2 };

struct RenderState {
    bool blend = false;
    BlendFactor srcBlend = BlendFactor::One;
    BlendFactor dstBlend = BlendFactor::Zero;
    bool zWrite = true;
    CullMode cull = CullMode::Off;
    bool alphaTest = false;
    bool premultiply = false;
    bool operator==(const RenderState&) const = default;
};

class Material {
public:
    explicit Material(std::shared_ptr<const Shader> shader = Shader::Lit(), std::string materialName = "Material");
    /// New material on the built-in shader of that name.
    static std::shared_ptr<Material> Create(std::string_view shaderName, std::string materialName = "Material");
    /// A copy with every parameter, keyword and queue; named "<name> (Instance)".
    std::shared_ptr<Material> Clone() const;

    std::string name;

    const std::shared_ptr<const Shader>& shader() const { return m_shader; }
    /// Changes the shader; parameters already set are kept.
    void SetShader(std::shared_ptr<const Shader> shader);

    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property) const;
    /// Ints are stored as floats (GetFloat reads them too).
    void SetInt(std::string_view property, int value) { SetFloat(property, static_cast<float>(value)); }
    int GetInt(std::string_view property) const;
    void SetColor(std::string_view property, Color value);
    Color GetColor(std::string_view property) const;
    void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> GetTexture(std::string_view property) const;
    /// Set on this material or given a default by the shader.
    bool HasProperty(std::string_view property) const;

    /// "_Color" and "_MainTex".
    Color color() const { return GetColor("_Color"); }
    void SetColor(Color value) { SetColor("_Color", value); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture("_MainTex", std::move(texture)); }

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    const std::set<std::string, std::less<>>& keywords() const { return m_keywords; }

    /// The queue in force: the one set, else the shader's.
    int renderQueue() const { return m_renderQueue >= 0 ? m_renderQueue : m_shader->renderQueue(); }
    /// −1 returns to the shader's queue.
    void SetRenderQueue(int queue) { m_renderQueue = queue; }
    bool isTransparent() const { return renderQueue() > kRenderQueueOpaqueLast; }

    /// Blending, depth writes, culling and alpha keywords from the parameters.
    /// Blend numbers outside 0..10 log once and read as One/Zero.
    RenderState renderState() const;

    /// Increases on every change (used to spot batches that can merge).
    uint64_t version() const { return m_version; }

private:
    std::shared_ptr<const Shader> m_shader;
    std::map<std::string, float, std::less<>> m_floats;
    std::map<std::string, Color, std::less<>> m_colors;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> m_textures;
    std::set<std::string, std::less<>> m_keywords;
    int m_renderQueue = -1;
    uint64_t m_version = 1;
};

}  // namespace eng
