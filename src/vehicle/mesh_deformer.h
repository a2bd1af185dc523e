#pragma once
// A soft mesh: where nearby ground (a ring of short rays against the game's
// ground layers) comes close, its vertices are pushed away from the contact
// and spring back towards their rest positions. Attached to authored
// objects; nothing calls it. Rays and pushes run in the physics step, the
// springs and the mesh write-back each frame. Owns its mesh copy.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class Mesh;
class MeshFilter;
}  // namespace eng

namespace game {

class MeshDeformer : public eng::Component {
  public:
    int numRay =
        8;  ///< ground probes around the object (360 / numRay degrees apart, integer division)

    /// The mesh to deform (authored; defaults to the filter on this object at start).
    void SetMeshFilter(eng::MeshFilter* filter);
    /// The authored spring: pull back towards rest (1/s²), velocity damping
    /// (1/s), push point offset along the ground normal (world units) and
    /// push strength per second.
    void Configure(float springForce, float damping, float forceOffset, float forceOnCollision);
    /// Length of each ground probe, world units.
    static constexpr float kRayLength = 1.5f;

    /// Pushes every vertex away from a world-space point.
    void AddDeformingForce(eng::Vec3 point, float force);
    /// Pushes vertex i away from a point in the mesh's local space.
    void AddForceToVertex(int i, eng::Vec3 point, float force);
    /// Integrates vertex i's spring over the frame time.
    void UpdateVertex(int i);

    /// Probe directions in degrees for `numRay` probes (empty for 0 or less).
    static std::vector<int> ProbeAngles(int numRay);

    const std::vector<eng::Vec3>& displacedVertices() const { return m_displacedVertices; }
    const std::vector<eng::Vec3>& originalVertices() const { return m_originalVertices; }
    const std::vector<eng::Vec3>& vertexVelocities() const { return m_vertexVelocities; }
    const std::shared_ptr<eng::Mesh>& deformingMesh() const { return m_deformingMesh; }

    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDestroy() override;

  private:
    eng::Handle<eng::MeshFilter> m_meshFilter;
    std::shared_ptr<eng::Mesh> m_deformingMesh;
    std::vector<eng::Vec3> m_originalVertices;
    std::vector<eng::Vec3> m_displacedVertices;
    std::vector<eng::Vec3> m_vertexVelocities;
    float m_uniformScale = 1.f;
    float m_springForce = 20.f;
    float m_damping = 5.f;
    float m_forceOffset = 0.1f;
    float m_forceOnCollision = 10.f;
};

}  // namespace game
