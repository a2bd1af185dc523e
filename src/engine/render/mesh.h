#pragma once
// A triangle mesh: vertices with optional normals, UVs and colours, and one
// or more sub-meshes, each a list of triangle indices (three per triangle,
// clockwise seen from the front; a triangle's normal is cross(b − a, c − a)).
// Meshes are plain data shared through std::shared_ptr and usable headless;
// every change bumps version(), and the renderer re-uploads a changed mesh
// before it next draws it (a deforming tire rewrites its vertices each frame).
// Bad index data is refused with one logged error naming the mesh.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/bounds.h"

namespace eng {

namespace internal {
class GpuMeshes;
}

class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string meshName) : name(std::move(meshName)) {}
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    static std::shared_ptr<Mesh> Create(std::string name = "Mesh") { return std::make_shared<Mesh>(std::move(name)); }
    /// A new mesh with the same data (and name); never shares GL buffers.
    std::shared_ptr<Mesh> Clone() const;

    std::string name;

    int vertexCount() const { return static_cast<int>(m_vertices.size()); }
    const std::vector<Vec3>& vertices() const { return m_vertices; }
    const std::vector<Vec3>& normals() const { return m_normals; }
    const std::vector<Vec2>& uv() const { return m_uv; }
    const std::vector<Color>& colors() const { return m_colors; }

    /// Setting vertices keeps the other channels only when their length
    /// still matches; shrinking below an index in use clears the triangles.
    void SetVertices(std::vector<Vec3>&& vertices);
    /// Copies into the mesh's own storage: no allocation once it is large
    /// enough (meshes rewritten every frame, such as a deforming tire).
    void SetVertices(const std::vector<Vec3>& vertices);
    /// Each channel must be empty or as long as the vertices (else refused).
    void SetNormals(std::vector<Vec3> normals);
    void SetUVs(std::vector<Vec2> uv);
    void SetColors(std::vector<Color> colors);

    int subMeshCount() const { return static_cast<int>(m_subMeshes.size()); }
    /// Grows with empty sub-meshes or drops the last ones; at least 1.
    void SetSubMeshCount(int count);
    /// Indices of sub-mesh `subMesh` (count a multiple of 3, each < vertexCount).
    void SetTriangles(std::vector<int> triangles, int subMesh = 0);
    const std::vector<int>& GetTriangles(int subMesh) const;
    /// All sub-meshes' indices, in sub-mesh order.
    std::vector<int> triangles() const;
    int triangleCount() const;

    /// Smooth normals: each vertex gets the normalised sum of the
    /// (area-weighted) normals of the triangles using it. Reuses the normal
    /// storage, so a per-frame recalculation does not allocate.
    void RecalculateNormals();
    void RecalculateBounds();
    /// Mesh-space box around the vertices (as of the last RecalculateBounds;
    /// SetVertices recalculates it too).
    const Bounds& bounds() const { return m_bounds; }

    /// Hint that the vertices change often (streamed GL buffers).
    void MarkDynamic() { m_dynamic = true; }
    bool isDynamic() const { return m_dynamic; }
    void Clear();

    /// Increases on every change of the data.
    uint64_t version() const { return m_version; }

private:
    friend class internal::GpuMeshes;
    void Touch() { ++m_version; }
    /// Channel lengths, triangle bounds and the box after the vertices changed.
    void AfterVerticesSet();

    std::vector<Vec3> m_vertices;
    std::vector<Vec3> m_normals;
    std::vector<Vec2> m_uv;
    std::vector<Color> m_colors;
    std::vector<std::vector<int>> m_subMeshes{std::vector<int>{}};
    Bounds m_bounds;
    bool m_dynamic = false;
    uint64_t m_version = 1;
    // GL side, handled by the renderer.
    uint32_t m_gpuContext = 0;  // context the names below belong to
    uint32_t m_vao = 0, m_vbo = 0, m_ibo = 0;
    uint64_t m_uploadedVersion = 0;
    size_t m_vboBytes = 0, m_iboBytes = 0;
};

}  // namespace eng
