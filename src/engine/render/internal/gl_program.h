#pragma once
// A linked GL program with cached uniform locations. Needs a current context.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/core/math.h"

namespace eng::internal {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    /// Compiles and links; on failure logs the driver's message and returns false.
    bool Build(const std::string& name, const char* vertexSource, const char* fragmentSource);
    bool ok() const { return m_program != 0; }
    /// Deletes the program (the context must still be current).
    void Release();
    void Use() const;
    int Location(const char* uniform);

    void Set(const char* uniform, float v);
    void Set(const char* uniform, int v);
    void Set(const char* uniform, Vec2 v);
    void Set(const char* uniform, Vec3 v);
    void Set(const char* uniform, Vec4 v);
    void Set(const char* uniform, const Mat4& m);

private:
    uint32_t m_program = 0;
    std::string m_name;
    std::unordered_map<std::string, int> m_locations;
};

}  // namespace eng::internal
