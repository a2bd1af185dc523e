#pragma once
// The built-in shaders, looked up by name. A Shader here is the description
// a material needs (its GL program kind, default render queue and parameter
// defaults); the GL programs themselves are compiled by the renderer.
//   "Crestline/Lit"          directional light + ambient, flat-shaded facets
//                            (_Flat 1) or smooth normals (_Flat 0); supports
//                            the fade mode (_Mode 2, blend factors, _ZWrite 0)
//   "Crestline/Unlit"        colour × texture × vertex colour
//   "Crestline/Transparent"  unlit, alpha-blended, queue 3000
//   "Crestline/Flag"         waving cloth: _Speed (wave rate), _Saturation,
//                            _Opacity, _WaveAmplitude; alpha-blended
//   "Crestline/Particle"     unlit, vertex colour × soft round texture, blended
// Every shader has "_Color" and "_MainTex".

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace eng {

/// Render queue values: below 2500 draws in the opaque pass.
inline constexpr int kRenderQueueBackground = 1000;
inline constexpr int kRenderQueueGeometry = 2000;
inline constexpr int kRenderQueueAlphaTest = 2450;
inline constexpr int kRenderQueueTransparent = 3000;
inline constexpr int kRenderQueueOverlay = 4000;
inline constexpr int kRenderQueueOpaqueLast = 2500;

enum class ShaderKind { Lit, Unlit, Flag, Particle };

class Shader {
public:
    /// The built-in shader of that name ("Crestline/Lit" or just "Lit"); an
    /// unknown name logs one error and gives the lit shader.
    static std::shared_ptr<const Shader> Find(std::string_view name);
    static const std::shared_ptr<const Shader>& Lit();
    static const std::shared_ptr<const Shader>& Unlit();
    static const std::shared_ptr<const Shader>& Transparent();
    static const std::shared_ptr<const Shader>& Flag();
    static const std::shared_ptr<const Shader>& Particle();

    Shader(std::string name, ShaderKind kind, int renderQueue, std::map<std::string, float, std::less<>> floats,
           std::map<std::string, Color, std::less<>> colors);

    const std::string& name() const { return m_name; }
    ShaderKind kind() const { return m_kind; }
    int renderQueue() const { return m_renderQueue; }
    const std::map<std::string, float, std::less<>>& defaultFloats() const { return m_floats; }
    const std::map<std::string, Color, std::less<>>& defaultColors() const { return m_colors; }

private:
    std::string m_name;
    ShaderKind m_kind;
    int m_renderQueue;
    std::map<std::string, float, std::less<>> m_floats;
    std::map<std::string, Color, std::less<>> m_colors;
};

}  // namespace eng
