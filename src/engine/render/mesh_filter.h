#pragma once
// Holds the mesh a MeshRenderer on the same object draws. sharedMesh is the
// mesh as given (shared with others); mesh() gives this object its own copy,
// cloned on first access, which it may then deform freely.

#include <memory>

#include "engine/core/component.h"
#include "engine/render/mesh.h"

namespace eng {

class MeshFilter final : public Component {
public:
    const std::shared_ptr<Mesh>& sharedMesh() const { return m_mesh; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) {
        m_mesh = std::move(mesh);
        m_own = false;
    }
    /// This object's own copy (cloned on first access); null without a mesh.
    const std::shared_ptr<Mesh>& mesh() {
        if (m_mesh && !m_own) {
            m_mesh = m_mesh->Clone();
            m_own = true;
        }
        return m_mesh;
    }
    /// Uses `mesh` as this object's own (no copy).
    void SetMesh(std::shared_ptr<Mesh> mesh) {
        m_mesh = std::move(mesh);
        m_own = true;
    }
    bool hasOwnMesh() const { return m_own; }

private:
    std::shared_ptr<Mesh> m_mesh;
    bool m_own = false;
};

}  // namespace eng
