#pragma once
// Draws the mesh of the MeshFilter on its object, sub-mesh k with material
// slot k (a sub-mesh without a material is not drawn; extra materials are
// ignored). Opaque materials draw in the opaque pass grouped by material;
// transparent ones (queue > 2500) back to front.

#include "engine/render/mesh_filter.h"
#include "engine/render/renderer_component.h"

namespace eng {

class MeshRenderer final : public RendererComponent {
public:
    /// The mesh drawn (the filter's current mesh), or null.
    Mesh* drawnMesh() const;
    Bounds worldBounds() const override;
    bool castShadows = false;  ///< kept for content; no shadows are drawn
};

}  // namespace eng
