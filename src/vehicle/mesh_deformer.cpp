/*
 * Three arrays share one index per vertex: the rest position, the displaced position and the
 * velocity. The physics step turns ray hits into velocity changes only; the frame update then
 * applies spring and damping, moves the displaced positions and writes them to the mesh with fresh
 * normals. Start has to fill the arrays first, and without a mesh both passes return at once.
 */
#include "vehicle/mesh_deformer.h"

#include "engine/core/application.h"

#include "app/application_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/raycast_hit2d.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"

namespace game {

void MeshDeformer::SetMeshFilter(eng::MeshFilter* filter) {
    m_meshFilter = filter;
}

void MeshDeformer::Configure(float springForce, float damping, float forceOffset,
                             float forceOnCollision) {
    m_springForce = springForce;
    m_damping = damping;
    m_forceOffset = forceOffset;
    m_forceOnCollision = forceOnCollision;
}

std::vector<int> MeshDeformer::ProbeAngles(int numRay) {
    std::vector<int> angles;
    if (numRay <= 0) return angles;
    // Integer division drops the remainder, so the last gap can be wider: 7 rays give a step of
    // 51, a last angle of 306 and 54 degrees back to the start.
    const int step = 360 / numRay;
    for (int i = 0; i < numRay; ++i) angles.push_back(step * i);
    return angles;
}

void MeshDeformer::Start() {
    // Read once and from x alone: the springs take the scale as equal on all axes, and a later
    // change of scale does not reach them.
    m_uniformScale = transform()->localScale().x;
    if (!m_meshFilter) m_meshFilter = GetComponent<eng::MeshFilter>();
    eng::MeshFilter* filter = m_meshFilter.get();
    if (!filter || !filter->sharedMesh()) {
        eng::LogOnce(eng::LogLevel::Error,
                     "MeshDeformer on '" + gameObject()->name +
                         "': no mesh to deform; give it a MeshFilter with a mesh");
        return;
    }
    m_deformingMesh = filter->mesh();
    m_deformingMesh->MarkDynamic();
    m_originalVertices = m_deformingMesh->vertices();
    m_displacedVertices = m_originalVertices;
    // The vertex methods index all three arrays with no bounds check, so the sizes must stay
    // equal.
    m_vertexVelocities.assign(m_originalVertices.size(), eng::Vec3(0.f));
}

void MeshDeformer::FixedUpdate() {
    // The ray count is tested here because it divides 360 below.
    if (numRay <= 0 || !m_deformingMesh) return;
    if (eng::Application::skipsInvisibleWork()) return;  // the dents are only seen
    const GameConfig* config = ApplicationManager::config();
    const int mask =
        static_cast<int>(config ? config->game.groundLayerMask : GameSettings{}.groundLayerMask);
    const float dt = eng::Time::deltaTime();
    const eng::Vec3 position = transform()->position();
    const eng::Vec2 origin = eng::ToVec2(position);
    const eng::PhysicsWorld& world = eng::PhysicsWorld::Of(*gameObject());
    const int step = 360 / numRay;
    for (int i = 0; i < numRay; ++i) {
        const float theta = static_cast<float>(step * i) * eng::kDeg2Rad;
        const eng::RaycastHit2D hit =
            world.Raycast(origin, {std::cos(theta), std::sin(theta)}, kRayLength, mask);
        if (!hit) continue;
        // The push starts slightly off the ground: with an offset of 0.1, a hit at y = 0 with
        // normal (0, 1) pushes from y = 0.1.
        const eng::Vec2 p = hit.point + hit.normal * m_forceOffset;
        const float force = m_forceOnCollision * dt;
        // The hit is 2D but the mesh has depth, so the same push is repeated half a unit to either
        // side in z.
        AddDeformingForce({p.x, p.y, position.z}, force);
        AddDeformingForce({p.x, p.y, position.z + 0.5f}, force);
        AddDeformingForce({p.x, p.y, position.z - 0.5f}, force);
    }
}

void MeshDeformer::AddDeformingForce(eng::Vec3 point, float force) {
    const eng::Vec3 local = transform()->InverseTransformPoint(point);
    for (int i = 0; i < static_cast<int>(m_displacedVertices.size()); ++i)
        AddForceToVertex(i, local, force);
}

void MeshDeformer::AddForceToVertex(int i, eng::Vec3 point, float force) {
    const size_t k = static_cast<size_t>(i);
    const eng::Vec3 v = (m_displacedVertices[k] - point) * m_uniformScale;
    // The push fades with the squared distance: full at 0, half at 1, a fifth at 2.
    const float attenuated = force / (1.f + glm::dot(v, v));
    const float length = glm::length(v);
    // A vertex exactly on the point has no direction; zero leaves it alone and avoids dividing by
    // zero.
    const eng::Vec3 direction = length > 0.f ? v / length : eng::Vec3(0.f);
    m_vertexVelocities[k] += direction * attenuated * eng::Time::deltaTime();
}

void MeshDeformer::UpdateVertex(int i) {
    const size_t k = static_cast<size_t>(i);
    const float dt = eng::Time::deltaTime();
    const eng::Vec3 displacement =
        (m_displacedVertices[k] - m_originalVertices[k]) * m_uniformScale;
    // Velocity changes before position. With spring 20, damping 5, a step of 0.02 and a resting
    // vertex displaced by 0.1, velocity becomes -0.04, damped to -0.036.
    eng::Vec3 velocity = m_vertexVelocities[k] - displacement * m_springForce * dt;
    velocity *= 1.f - m_damping * dt;
    m_vertexVelocities[k] = velocity;
    // Velocity is in scaled units, so it is divided back into mesh space; a zero scale skips the
    // move.
    if (m_uniformScale != 0.f) m_displacedVertices[k] += velocity * (dt / m_uniformScale);
}

void MeshDeformer::Update() {
    if (!m_deformingMesh) return;
    if (eng::Application::skipsInvisibleWork()) return;
    for (int i = 0; i < static_cast<int>(m_displacedVertices.size()); ++i) UpdateVertex(i);
    m_deformingMesh->SetVertices(m_displacedVertices);
    m_deformingMesh->RecalculateNormals();
}

void MeshDeformer::OnDestroy() {
    // Both passes test this pointer first, so they do nothing from here on.
    m_deformingMesh.reset();
}

}  // namespace game
