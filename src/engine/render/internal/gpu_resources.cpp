/*
 * Brings GL copies of meshes and textures up to date at the moment they are bound. Each Bind
 * compares the context id stored on the object with the live one, drops names from another
 * context, creates what is absent, uploads what changed and leaves the object bound. Meshes detect
 * change by a version number; textures use a size flag, a dirty row range and the last filter and
 * wrap sent. SetInstanceOffset acts on the bound vertex array and SubMeshRange describes its index
 * buffer, so a successful mesh Bind comes first.
 */
#include "engine/render/internal/gpu_resources.h"

#include <epoxy/gl.h>

#include <cstring>
#include <vector>

#include "engine/render/bitmap.h"
#include "engine/render/internal/gpu_trash.h"

namespace eng::internal {

// glVertexAttribPointer records whichever buffer is bound to GL_ARRAY_BUFFER at the call, so both
// the vertex array and the vertex buffer must be bound before this runs.
void GpuMeshes::DescribeVertexLayout() {
    const GLsizei stride = sizeof(GpuVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
    glEnableVertexAttribArray(3);
    // GL_TRUE normalises the bytes: 255 reaches the shader as 1.0 and 0 as 0.0.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, color)));
}

// A mat4 attribute fills four locations, here 4 to 7, one column of 16 bytes each, with 64 bytes
// from one matrix to the next. At offset 128, column 2 starts at byte 160. Enabling the locations
// and setting their divisor is done once in Bind; this only moves the pointers.
void GpuMeshes::SetInstanceOffset(uintptr_t offset, uint32_t instanceBuffer) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, sizeof(float) * 16,
                              reinterpret_cast<void*>(offset + sizeof(float) * 4 * i));
}

bool GpuMeshes::Bind(Mesh& mesh, uint32_t instanceBuffer) {
    // Returns before any GL call, so the previously bound vertex array stays bound; a caller must
    // not draw after false.
    if (mesh.m_vertices.empty() || mesh.triangleCount() == 0) return false;
    const uint32_t context = CurrentContextId();
    if (mesh.m_gpuContext != context) {
        // Names from an earlier context are meaningless here.
        mesh.m_vao = mesh.m_vbo = mesh.m_ibo = 0;
        mesh.m_uploadedVersion = 0;
        // Zero sizes match no real upload, so the new buffers get their storage from glBufferData
        // rather than a sub-data call into nothing.
        mesh.m_vboBytes = mesh.m_iboBytes = 0;
        mesh.m_gpuContext = context;
    }
    if (!mesh.m_vao) {
        glGenVertexArrays(1, &mesh.m_vao);
        glGenBuffers(1, &mesh.m_vbo);
        glGenBuffers(1, &mesh.m_ibo);
        glBindVertexArray(mesh.m_vao);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.m_vbo);
        DescribeVertexLayout();
        for (GLuint i = 0; i < 4; ++i) {
            glEnableVertexAttribArray(4 + i);
            // Divisor 1 advances these attributes once per instance instead of once per vertex, so
            // all vertices of an instance share one matrix.
            glVertexAttribDivisor(4 + i, 1);
        }
        SetInstanceOffset(0, instanceBuffer);
        // The index buffer binding is stored in the vertex array, so it is made while that array
        // is bound. Later binds of the array bring it back, which is why the upload below never
        // binds the index buffer itself.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.m_ibo);
    } else {
        glBindVertexArray(mesh.m_vao);
    }
    if (mesh.m_uploadedVersion != mesh.m_version) {
        const size_t n = mesh.m_vertices.size();
        std::vector<GpuVertex> vertices(n);
        // An optional array counts only if it has one entry per vertex. With 4 vertices and 3
        // colours, all four vertices turn white rather than reading past the end.
        const bool hasNormals = mesh.m_normals.size() == n, hasUv = mesh.m_uv.size() == n,
                   hasColors = mesh.m_colors.size() == n;
        for (size_t i = 0; i < n; ++i) {
            GpuVertex& g = vertices[i];
            const Vec3 p = mesh.m_vertices[i];
            const Vec3 nn = hasNormals ? mesh.m_normals[i] : Vec3(0.f, 0.f, -1.f);
            const Vec2 t = hasUv ? mesh.m_uv[i] : Vec2(0.f);
            const Color c = hasColors ? mesh.m_colors[i] : Color::White();
            g = {{p.x, p.y, p.z}, {nn.x, nn.y, nn.z}, {t.x, t.y}, {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}};
        }
        std::vector<uint32_t> indices;
        indices.reserve(static_cast<size_t>(mesh.triangleCount()) * 3);
        // Sub-meshes are laid end to end in order; SubMeshRange depends on exactly this packing.
        for (const auto& sub : mesh.m_subMeshes)
            for (int i : sub) indices.push_back(static_cast<uint32_t>(i));
        const GLenum usage = mesh.m_dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
        const size_t vboBytes = vertices.size() * sizeof(GpuVertex), iboBytes = indices.size() * sizeof(uint32_t);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.m_vbo);
        // An unchanged byte size reuses the existing storage. Moving the corners of a 4-vertex
        // mesh keeps it at 4 × 36 = 144 bytes and takes this path; adding a vertex makes 180 and
        // reallocates.
        if (vboBytes == mesh.m_vboBytes)
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vboBytes), vertices.data());
        else
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes), vertices.data(), usage);
        if (iboBytes == mesh.m_iboBytes)
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(iboBytes), indices.data());
        else
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(iboBytes), indices.data(), usage);
        mesh.m_vboBytes = vboBytes;
        mesh.m_iboBytes = iboBytes;
        // Set only after both buffers are filled, so the next Bind skips the upload until the
        // version moves again.
        mesh.m_uploadedVersion = mesh.m_version;
    }
    return true;
}

// Sums the index counts of the sub-meshes before this one. With sub-meshes of 6 and 12 indices,
// sub-mesh 1 starts at byte 6 × 4 = 24 and has count 12.
void GpuMeshes::SubMeshRange(const Mesh& mesh, int subMesh, uintptr_t& byteOffset, int& count) {
    size_t first = 0;
    for (int i = 0; i < subMesh && i < mesh.subMeshCount(); ++i) first += mesh.m_subMeshes[static_cast<size_t>(i)].size();
    byteOffset = first * sizeof(uint32_t);
    count = static_cast<int>(mesh.GetTriangles(subMesh).size());
}

void GpuTextures::Bind(Texture& t) {
    t.EnsureDrawn();  // a deferred picture is drawn the first time it is drawn with
    const uint32_t context = CurrentContextId();
    if (t.m_gpuContext != context) {
        t.m_glName = 0;
        t.m_gpuContext = context;
        // A name from another context has no storage here, so the whole picture must go up, not
        // just its dirty rows.
        t.m_sizeChanged = true;
    }
    const bool fresh = t.m_glName == 0;
    if (fresh) glGenTextures(1, &t.m_glName);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, t.m_glName);
    const int w = t.width(), h = t.height();
    const size_t stride = static_cast<size_t>(w) * 4;
    // GL row 0 is the bottom of the picture (v = 0), so rows go up flipped.
    auto flippedRows = [&](int y0, int y1) {
        // Bitmap row y lands at y1 - 1 - y. For rows 2 to 4 (y0 = 2, y1 = 5), row 4 comes first
        // and row 2 last.
        std::vector<uint8_t> rows(static_cast<size_t>(y1 - y0) * stride);
        for (int y = y0; y < y1; ++y)
            std::memcpy(&rows[static_cast<size_t>(y1 - 1 - y) * stride], &t.m_bitmap.rgba[static_cast<size_t>(y) * stride], stride);
        return rows;
    };
    // Declares the rows tightly packed, whatever alignment an earlier upload left in the context.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (fresh || t.m_sizeChanged) {
        const auto rows = flippedRows(0, h);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        t.m_sizeChanged = false;
        // The full upload already contained any dirty rows, so the range is emptied.
        t.m_dirtyY0 = t.m_dirtyY1 = 0;
    } else if (t.m_dirtyY1 > t.m_dirtyY0) {
        const auto rows = flippedRows(t.m_dirtyY0, t.m_dirtyY1);
        // The dirty range excludes m_dirtyY1 and counts from the top, while GL counts from the
        // bottom. In a picture 100 high, dirty rows 10 to 19 go to GL rows 80 to 89, hence the
        // offset 100 - 20.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, h - t.m_dirtyY1, w, t.m_dirtyY1 - t.m_dirtyY0, GL_RGBA, GL_UNSIGNED_BYTE,
                        rows.data());
        t.m_dirtyY0 = t.m_dirtyY1 = 0;
    }
    // These settings live in the texture object, so they are sent only when they differ. A fresh
    // texture must get them: GL's default minifying filter expects mipmaps, and only level 0 is
    // uploaded.
    if (fresh || t.m_uploadedFilter != t.filterMode || t.m_uploadedWrap != t.wrapMode) {
        const GLint filter = t.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        const GLint wrap = t.wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        t.m_uploadedFilter = t.filterMode;
        t.m_uploadedWrap = t.wrapMode;
    }
}

}  // namespace eng::internal
