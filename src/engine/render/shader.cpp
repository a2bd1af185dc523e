/*
 * Builds the descriptions of the built-in shaders and finds them by name. Each accessor makes its
 * shader once, on the first call, and returns the same shared object from then on, so pointers can
 * be compared. The parameter defaults start from an opaque or a blended base state, to which some
 * shaders add their own values.
 */
#include "engine/render/shader.h"

#include "engine/core/log.h"

namespace eng {

Shader::Shader(std::string name, ShaderKind kind, int renderQueue, std::map<std::string, float, std::less<>> floats,
               std::map<std::string, Color, std::less<>> colors)
    : m_name(std::move(name)), m_kind(kind), m_renderQueue(renderQueue), m_floats(std::move(floats)),
      m_colors(std::move(colors)) {}

namespace {
// Blend factor numbers follow the usual engine numbering (see BlendFactor).
std::map<std::string, float, std::less<>> OpaqueState() {
    return {{"_Mode", 0.f}, {"_SrcBlend", 1.f}, {"_DstBlend", 0.f}, {"_ZWrite", 1.f}, {"_Cull", 0.f}, {"_Cutoff", 0.5f}};
}
std::map<std::string, float, std::less<>> BlendedState() {
    // Differs from the opaque state in the mode, both blend factors and _ZWrite, which is 0 here
    // so that blended surfaces leave depth unwritten; _Cull and _Cutoff are the same.
    return {{"_Mode", 2.f}, {"_SrcBlend", 5.f}, {"_DstBlend", 10.f}, {"_ZWrite", 0.f}, {"_Cull", 0.f}, {"_Cutoff", 0.5f}};
}
// Takes the base by value and changes that copy. A name already present is overwritten and a new
// one is added: the opaque state has six entries, so adding _Flat for the lit shader gives seven.
std::map<std::string, float, std::less<>> With(std::map<std::string, float, std::less<>> base,
                                               std::initializer_list<std::pair<const std::string, float>> more) {
    for (const auto& [k, v] : more) base[k] = v;
    return base;
}
}  // namespace

const std::shared_ptr<const Shader>& Shader::Lit() {
    static const auto s = std::make_shared<const Shader>(
        "Crestline/Lit", ShaderKind::Lit, kRenderQueueGeometry, With(OpaqueState(), {{"_Flat", 1.f}}),
        std::map<std::string, Color, std::less<>>{{"_Color", Color::White()}, {"_EmissionColor", Color::Black()}});
    return s;
}
const std::shared_ptr<const Shader>& Shader::Unlit() {
    static const auto s = std::make_shared<const Shader>("Crestline/Unlit", ShaderKind::Unlit, kRenderQueueGeometry,
                                                         OpaqueState(),
                                                         std::map<std::string, Color, std::less<>>{{"_Color", Color::White()}});
    return s;
}
const std::shared_ptr<const Shader>& Shader::Transparent() {
    // Shares its kind with Unlit; only the queue and the default blend state set the two apart.
    static const auto s = std::make_shared<const Shader>("Crestline/Transparent", ShaderKind::Unlit,
                                                         kRenderQueueTransparent, BlendedState(),
                                                         std::map<std::string, Color, std::less<>>{{"_Color", Color::White()}});
    return s;
}
const std::shared_ptr<const Shader>& Shader::Flag() {
    static const auto s = std::make_shared<const Shader>(
        "Crestline/Flag", ShaderKind::Flag, kRenderQueueTransparent,
        With(BlendedState(), {{"_Speed", 5.f}, {"_Saturation", 1.f}, {"_Opacity", 1.f}, {"_WaveAmplitude", 0.08f},
                              {"_WaveLength", 1.f}}),
        std::map<std::string, Color, std::less<>>{{"_Color", Color::White()}});
    return s;
}
const std::shared_ptr<const Shader>& Shader::Particle() {
    static const auto s = std::make_shared<const Shader>("Crestline/Particle", ShaderKind::Particle,
                                                         kRenderQueueTransparent, BlendedState(),
                                                         std::map<std::string, Color, std::less<>>{{"_Color", Color::White()}});
    return s;
}

// Matching is case-sensitive and never gives null, since an unknown name ends at the lit shader.
std::shared_ptr<const Shader> Shader::Find(std::string_view name) {
    std::string_view shortName = name;
    // The prefix is 10 characters long, so "Crestline/Flag" becomes "Flag"; a name without it is
    // compared as it stands. The length must change along with the prefix.
    if (shortName.starts_with("Crestline/")) shortName.remove_prefix(10);
    if (shortName == "Lit" || shortName == "Standard") return Lit();
    if (shortName == "Unlit") return Unlit();
    if (shortName == "Transparent") return Transparent();
    if (shortName == "Flag") return Flag();
    if (shortName == "Particle") return Particle();
    LogOnce(LogLevel::Error, Str("Shader not found: ", name, "; using Crestline/Lit"));
    return Lit();
}

}  // namespace eng
