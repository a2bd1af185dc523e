#pragma once
// GL copies of meshes and textures, made or refreshed on first use after a
// change. Only the renderer calls these, with its context current.

#include <cstdint>

#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace eng::internal {

/// Interleaved vertex of every mesh buffer: 36 bytes.
struct GpuVertex {
    float position[3];
    float normal[3];
    float uv[2];
    uint8_t color[4];
};

class GpuMeshes {
public:
    /// Uploads the mesh if it changed and binds its vertex array. The
    /// vertex array reads per-instance model matrices from `instanceBuffer`.
    /// False for a mesh with nothing to draw.
    static bool Bind(Mesh& mesh, uint32_t instanceBuffer);
    /// Byte offset and index count of a sub-mesh in the bound index buffer.
    static void SubMeshRange(const Mesh& mesh, int subMesh, uintptr_t& byteOffset, int& count);
    /// Points the instance matrices of the bound vertex array at byte
    /// `offset` of `instanceBuffer` (left bound as the array buffer).
    static void SetInstanceOffset(uintptr_t offset, uint32_t instanceBuffer);
    /// Describes attributes 0..3 of the GpuVertex layout for the bound buffer.
    static void DescribeVertexLayout();
};

class GpuTextures {
public:
    /// Uploads changes and binds the texture on unit 0.
    static void Bind(Texture& texture);
};

}  // namespace eng::internal
