/*
 * Keeps a mesh's vertex data and triangle lists consistent on the CPU. The vertices are the
 * reference: the channel and triangle setters check their input against the current vertex count,
 * so vertices have to be set first. A refused call logs and leaves the old data and version as
 * they were. An accepted one moves the data in and bumps the version through Touch.
 */
#include "engine/render/mesh.h"

#include "engine/core/log.h"
#include "engine/render/internal/gpu_trash.h"

namespace eng {

Mesh::~Mesh() {
    // The GL names go to the trash together with the context they belong to, because a name means
    // nothing in another context.
    internal::TrashVertexArray(m_vao, m_gpuContext);
    internal::TrashBuffer(m_vbo, m_gpuContext);
    internal::TrashBuffer(m_ibo, m_gpuContext);
}

std::shared_ptr<Mesh> Mesh::Clone() const {
    // Only the CPU data is copied. The copy keeps its own initial version, a zero uploaded version
    // and zero GL names, so nothing ties it to the buffers of this mesh.
    auto copy = Create(name);
    copy->m_vertices = m_vertices;
    copy->m_normals = m_normals;
    copy->m_uv = m_uv;
    copy->m_colors = m_colors;
    copy->m_subMeshes = m_subMeshes;
    copy->m_bounds = m_bounds;
    copy->m_dynamic = m_dynamic;
    return copy;
}

void Mesh::SetVertices(const std::vector<Vec3>& vertices) {
    // Passing the mesh its own vertices() is allowed: assign must not read from the vector it is
    // overwriting, so the copy is skipped and only the follow-up work runs.
    if (&vertices != &m_vertices) m_vertices.assign(vertices.begin(), vertices.end());
    AfterVerticesSet();
}

void Mesh::SetVertices(std::vector<Vec3>&& vertices) {
    m_vertices = std::move(vertices);
    AfterVerticesSet();
}

void Mesh::AfterVerticesSet() {
    const size_t n = m_vertices.size();
    // A channel of equal length survives even though the positions changed, so after a deformation
    // the normals stay as they were until RecalculateNormals runs.
    if (m_normals.size() != n) m_normals.clear();
    if (m_uv.size() != n) m_uv.clear();
    if (m_colors.size() != n) m_colors.clear();
    bool indexOutside = false;
    // Only the upper limit needs testing, since SetTriangles has already refused negative indices.
    // One index out of range empties the lists of the whole mesh: with 20 vertices, index 20 is
    // enough.
    for (const auto& sub : m_subMeshes)
        for (int i : sub) indexOutside = indexOutside || i >= static_cast<int>(n);
    if (indexOutside) {
        LogError(Str("Mesh '", name, "': the new vertex array is shorter than the triangles need; triangles cleared"));
        for (auto& s : m_subMeshes) s.clear();
    }
    RecalculateBounds();
    Touch();
}

namespace {
template <class T>
bool ChannelFits(const std::string& mesh, const char* channel, const std::vector<T>& data, size_t vertexCount) {
    // Empty data passes, which is how a caller removes a channel.
    if (data.empty() || data.size() == vertexCount) return true;
    LogError(Str("Mesh '", mesh, "': ", data.size(), " ", channel, " for ", vertexCount,
                 " vertices; each channel must be empty or one per vertex (ignored)"));
    return false;
}
}  // namespace

void Mesh::SetNormals(std::vector<Vec3> normals) {
    if (!ChannelFits(name, "normals", normals, m_vertices.size())) return;
    m_normals = std::move(normals);
    Touch();
}
void Mesh::SetUVs(std::vector<Vec2> uv) {
    if (!ChannelFits(name, "uvs", uv, m_vertices.size())) return;
    m_uv = std::move(uv);
    Touch();
}
void Mesh::SetColors(std::vector<Color> colors) {
    if (!ChannelFits(name, "colours", colors, m_vertices.size())) return;
    m_colors = std::move(colors);
    Touch();
}

void Mesh::SetSubMeshCount(int count) {
    // New slots start empty. SetTriangles refuses a slot that does not exist, so the count has to
    // be raised before filling it.
    m_subMeshes.resize(static_cast<size_t>(count < 1 ? 1 : count));
    Touch();
}

void Mesh::SetTriangles(std::vector<int> triangles, int subMesh) {
    if (subMesh < 0 || subMesh >= subMeshCount()) {
        LogError(Str("Mesh '", name, "': sub-mesh ", subMesh, " does not exist (", subMeshCount(),
                     " sub-meshes); call SetSubMeshCount first"));
        return;
    }
    if (triangles.size() % 3 != 0) {
        LogError(Str("Mesh '", name, "': ", triangles.size(), " indices is not a whole number of triangles (ignored)"));
        return;
    }
    // The whole list is checked before anything is stored, so a bad index near the end cannot
    // leave a half-replaced sub-mesh.
    for (int i : triangles)
        if (i < 0 || i >= vertexCount()) {
            LogError(Str("Mesh '", name, "': triangle index ", i, " is outside the ", vertexCount(),
                         " vertices; set the vertices first (ignored)"));
            return;
        }
    m_subMeshes[static_cast<size_t>(subMesh)] = std::move(triangles);
    Touch();
}

const std::vector<int>& Mesh::GetTriangles(int subMesh) const {
    // Static, so that the returned reference stays valid after the call.
    static const std::vector<int> kEmpty;
    if (subMesh < 0 || subMesh >= subMeshCount()) return kEmpty;
    return m_subMeshes[static_cast<size_t>(subMesh)];
}

std::vector<int> Mesh::triangles() const {
    std::vector<int> all;
    for (const auto& sub : m_subMeshes) all.insert(all.end(), sub.begin(), sub.end());
    return all;
}

int Mesh::triangleCount() const {
    size_t n = 0;
    for (const auto& sub : m_subMeshes) n += sub.size();
    return static_cast<int>(n / 3);
}

void Mesh::RecalculateNormals() {
    std::vector<Vec3>& normals = m_normals;
    normals.assign(m_vertices.size(), Vec3(0.f));
    for (const auto& sub : m_subMeshes)
        for (size_t t = 0; t + 2 < sub.size(); t += 3) {
            const int a = sub[t], b = sub[t + 1], c = sub[t + 2];
            // The cross product is left unnormalised because its length is twice the triangle's
            // area, which gives the weighting. Right-angled legs of 1 add a vector of length 1,
            // legs of 2 one of length 4.
            const Vec3 n = glm::cross(m_vertices[static_cast<size_t>(b)] - m_vertices[static_cast<size_t>(a)],
                                      m_vertices[static_cast<size_t>(c)] - m_vertices[static_cast<size_t>(a)]);
            normals[static_cast<size_t>(a)] += n;
            normals[static_cast<size_t>(b)] += n;
            normals[static_cast<size_t>(c)] += n;
        }
    for (Vec3& n : normals) {
        const float len = glm::length(n);
        // A vertex used by no triangle, or whose normals cancel out, gets −z instead of a division
        // by zero.
        n = len > 1e-12f ? n / len : Vec3(0.f, 0.f, -1.f);
    }
    Touch();
}

void Mesh::RecalculateBounds() {
    if (m_vertices.empty()) {
        m_bounds = {};
        return;
    }
    // Starting from the first vertex rather than zero keeps the origin out of the box when the
    // mesh lies away from it.
    Vec3 lo = m_vertices[0], hi = m_vertices[0];
    for (const Vec3& v : m_vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    m_bounds = Bounds::MinMax(lo, hi);
}

void Mesh::Clear() {
    m_vertices.clear();
    m_normals.clear();
    m_uv.clear();
    m_colors.clear();
    // The lists are emptied but the number of sub-meshes stays.
    for (auto& s : m_subMeshes) s.clear();
    m_bounds = {};
    Touch();
}

}  // namespace eng
