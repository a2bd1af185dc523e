/*
 * Compiles and links a vertex and fragment shader pair and sets uniforms by name. Build must
 * succeed first; after that, call Use before Set, because glUniform calls write to whichever
 * program is in use. Locations are looked up once per name and kept until Release.
 */
#include "engine/render/internal/gl_program.h"

#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"

namespace eng::internal {
namespace {
// Returns 0 on failure, which GL never uses as the name of a real shader. A compiler message
// longer than the buffer is cut short.
GLuint Compile(const std::string& name, GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[2048] = {};
        glGetShaderInfoLog(shader, sizeof(info), nullptr, info);
        LogError(Str("Shader '", name, "' (", type == GL_VERTEX_SHADER ? "vertex" : "fragment",
                     ") does not compile: ", info));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
}  // namespace

GlProgram::~GlProgram() { Release(); }

void GlProgram::Release() {
    if (m_program) glDeleteProgram(m_program);
    m_program = 0;
    // Locations belong to one linked program and mean nothing for another.
    m_locations.clear();
}

bool GlProgram::Build(const std::string& name, const char* vertexSource, const char* fragmentSource) {
    m_name = name;
    GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    // Compiled even when the vertex shader failed, so one run logs the errors of both.
    GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Fixed attribute slots shared by every mesh layout.
    glBindAttribLocation(program, 0, "a_position");
    glBindAttribLocation(program, 1, "a_normal");
    glBindAttribLocation(program, 2, "a_uv");
    glBindAttribLocation(program, 3, "a_color");
    glBindAttribLocation(program, 4, "a_model");
    // Attribute bindings take effect only at linking, so the calls above must come first.
    glLinkProgram(program);
    // GL keeps attached shaders until the program itself goes, so deleting them here leaves
    // nothing to clean up later.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[2048] = {};
        glGetProgramInfoLog(program, sizeof(info), nullptr, info);
        LogError(Str("Shader '", name, "' does not link: ", info));
        glDeleteProgram(program);
        return false;
    }
    // Stored only after a successful link, so a failed build does not put a broken program behind
    // ok().
    m_program = program;
    // The sampler is set through the program in use, hence the bind before it; the program stays
    // bound when Build returns. The sampler reads texture unit 0.
    glUseProgram(program);
    const GLint tex = glGetUniformLocation(program, "u_mainTex");
    if (tex >= 0) glUniform1i(tex, 0);
    return true;
}

void GlProgram::Use() const { glUseProgram(m_program); }

int GlProgram::Location(const char* uniform) {
    auto it = m_locations.find(uniform);
    if (it != m_locations.end()) return it->second;
    const int loc = m_program ? glGetUniformLocation(m_program, uniform) : -1;
    // A missing uniform is cached as -1 as well, so asking for it each frame does not query the
    // driver again.
    m_locations.emplace(uniform, loc);
    return loc;
}

// Here and in the other overloads, a uniform the program lacks, or one the linker dropped as
// unused, is skipped without a message, so a misspelt name shows no error.
void GlProgram::Set(const char* uniform, float v) {
    if (int l = Location(uniform); l >= 0) glUniform1f(l, v);
}
void GlProgram::Set(const char* uniform, int v) {
    if (int l = Location(uniform); l >= 0) glUniform1i(l, v);
}
void GlProgram::Set(const char* uniform, Vec2 v) {
    if (int l = Location(uniform); l >= 0) glUniform2f(l, v.x, v.y);
}
void GlProgram::Set(const char* uniform, Vec3 v) {
    if (int l = Location(uniform); l >= 0) glUniform3f(l, v.x, v.y, v.z);
}
void GlProgram::Set(const char* uniform, Vec4 v) {
    if (int l = Location(uniform); l >= 0) glUniform4f(l, v.x, v.y, v.z, v.w);
}
void GlProgram::Set(const char* uniform, const Mat4& m) {
    // GL_FALSE means no transposing: glm already stores matrices column by column, as GL expects.
    if (int l = Location(uniform); l >= 0) glUniformMatrix4fv(l, 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace eng::internal
