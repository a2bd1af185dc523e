/*
 * Looks up the MeshFilter's mesh on each call and derives the world bounds from it.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/game_object.h"

namespace eng {

Mesh* MeshRenderer::drawnMesh() const {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    // Reads sharedMesh() because mesh() would clone a shared mesh.
    return filter ? filter->sharedMesh().get() : nullptr;
}

Bounds MeshRenderer::worldBounds() const {
    const Mesh* mesh = drawnMesh();
    const Bounds local = mesh ? mesh->bounds() : Bounds{};
    return local.Transformed(transform()->localToWorldMatrix());
}

}  // namespace eng
