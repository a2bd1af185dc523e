/*
 * Holds the GLSL text of three vertex and fragment pairs: instanced meshes, a sky gradient and a
 * 2D batch. Within a pair, the out variables of the first stage must match the in variables of the
 * second by name and type. Attributes carry no layout qualifier, so their locations are settled
 * when a program is linked and must agree with the vertex arrays, which for GpuMeshes means 0 to 3
 * for the vertex and 4 to 7 for a_model.
 */
#include "engine/render/internal/shader_sources.h"

namespace eng::internal {

// The wave is added in model space, before a_model, and scaled by uv.x so the pinned edge stays
// still. With u_waveLength 0.5 the phase spans 4π, two full waves across the cloth; the 0.01 floor
// avoids division by zero.
const char* const kMeshVertexShader = R"(#version 330 core
precision highp float;
in vec3 a_position;
in vec3 a_normal;
in vec2 a_uv;
in vec4 a_color;
in mat4 a_model;
uniform mat4 u_viewProj;
uniform float u_wave;        // 1 = waving cloth
uniform float u_time;        // s
uniform float u_speed;       // wave rate
uniform float u_waveAmp;     // world units at the free edge
uniform float u_waveLength;  // in uv.x units
out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
void main() {
    vec3 p = a_position;
    if (u_wave > 0.5) {
        // The cloth is pinned at uv.x = 0 (the pole) and swings more towards its free edge.
        float along = clamp(a_uv.x, 0.0, 1.0);
        float phase = along * 6.2831853 / max(u_waveLength, 0.01) - u_time * u_speed * 0.5;
        p.z += sin(phase) * u_waveAmp * along;
        p.y += cos(phase * 0.5) * u_waveAmp * 0.25 * along;
    }
    vec4 world = a_model * vec4(p, 1.0);
    v_worldPos = world.xyz;
    v_normal = mat3(a_model) * a_normal;
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_viewProj * world;
}
)";

// The order of steps matters. Opacity is applied before the alpha test, so alpha 0.6 at opacity
// 0.5 becomes 0.3 and is discarded at cutoff 0.5. Emission is added after lighting, so it glows in
// the dark, but before premultiplying, so it fades with alpha. Normals of almost no length fall
// back to -z instead of dividing by zero.
const char* const kMeshFragmentShader = R"(#version 330 core
precision highp float;
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_mainTex;
uniform vec4 u_color;
uniform vec3 u_emission;
uniform float u_lit;          // 1 = directional light + ambient
uniform float u_flat;         // 1 = faceted normals from screen derivatives
uniform vec3 u_lightDir;      // direction the light travels, unit
uniform vec3 u_lightColor;    // colour × intensity
uniform vec3 u_ambient;
uniform float u_alphaTest;
uniform float u_cutoff;
uniform float u_premultiply;
uniform float u_saturation;
uniform float u_opacity;
out vec4 o_color;
void main() {
    vec4 base = texture(u_mainTex, v_uv) * u_color * v_color;
    base.a *= u_opacity;
    if (u_alphaTest > 0.5 && base.a < u_cutoff) discard;
    float grey = dot(base.rgb, vec3(0.299, 0.587, 0.114));
    vec3 rgb = mix(vec3(grey), base.rgb, u_saturation);
    if (u_lit > 0.5) {
        vec3 n;
        if (u_flat > 0.5) {
            // The world is seen through a mirror (left-handed), so the
            // derivative cross product points away from the viewer.
            vec3 c = cross(dFdx(v_worldPos), dFdy(v_worldPos));
            float len = length(c);
            n = len > 1e-20 ? -c / len : vec3(0.0, 0.0, -1.0);
        } else {
            float len = length(v_normal);
            n = len > 1e-20 ? v_normal / len : vec3(0.0, 0.0, -1.0);
        }
        float diffuse = max(dot(n, -u_lightDir), 0.0);
        rgb = rgb * (u_ambient + u_lightColor * diffuse);
    }
    rgb += u_emission;
    if (u_premultiply > 0.5) rgb *= base.a;
    o_color = vec4(rgb, base.a);
}
)";

// Needs no vertex buffer: vertices 0 to 2 become (-1,-1), (3,-1) and (-1,3), one triangle that
// covers the viewport. v_t is 0 at the bottom edge and 1 at the top. Depth lies on the far plane.
const char* const kSkyVertexShader = R"(#version 330 core
precision highp float;
out float v_t;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    v_t = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragmentShader = R"(#version 330 core
precision highp float;
in float v_t;
uniform vec4 u_bottom;
uniform vec4 u_top;
out vec4 o_color;
void main() {
    o_color = mix(u_bottom, u_top, clamp(v_t, 0.0, 1.0));
}
)";

// Maps pixels to clip space with y upwards: on an 800 × 600 screen, (0,0) is the bottom left
// corner and (400,300) the centre. The z of the position is ignored.
const char* const kUiVertexShader = R"(#version 330 core
precision highp float;
in vec3 a_position;
in vec2 a_uv;
in vec4 a_color;
uniform vec2 u_screenSize;  // px
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position.xy / u_screenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Alpha is passed on without a cutoff or premultiplying, so transparency depends on the GL blend
// state.
const char* const kUiFragmentShader = R"(#version 330 core
precision highp float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_mainTex;
out vec4 o_color;
void main() {
    o_color = texture(u_mainTex, v_uv) * v_color;
}
)";

}  // namespace eng::internal
