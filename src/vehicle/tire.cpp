/*
 * Flattens a tyre mesh where ground cuts into its radius. Set-up sorts the vertices into angular
 * sectors and records their rest positions; each frame casts one ray per sector from hub to tread,
 * turns the hit distance into a scale and eases that sector towards it. Init builds the wheel
 * model, the physics material and the ground mask, and must set the mesh filter before the sectors
 * are collected. The collision callbacks separately keep a contact count and the tag last touched.
 */
#include "vehicle/tire.h"

#include "engine/core/application.h"

#include <algorithm>

#include "app/application_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/raycast_hit2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "vehicle/car_template.h"

namespace game {

namespace {

const GameSettings& Settings() {
    // Static, so that the returned reference stays valid when there is no config.
    static const GameSettings kDefaults;
    const GameConfig* config = ApplicationManager::config();
    return config ? config->game : kDefaults;
}

}  // namespace

// --- sector maths -----------------------------------------------------------------------

float Tire::VertexAngle(eng::Vec3 vertex) {
    // Measured from straight up in the wheel's plane; z, the position across the tyre's width,
    // plays no part.
    return eng::SignedAngle({0.f, 1.f}, {vertex.x, vertex.y});
}

bool Tire::InSector(float sectorAngle, float s) {
    // Sector angles run from 0 up towards 360 while vertex angles are signed, so the sector is
    // also tried one turn lower: a vertex at -90 belongs to sector 270. The lower edge is included
    // and the upper is not, so neighbours sharing an edge do not both claim a vertex on it.
    return (sectorAngle - kSectorHalfWidth <= s && s < sectorAngle + kSectorHalfWidth) ||
           (sectorAngle - 360.f - kSectorHalfWidth <= s &&
            s < sectorAngle - 360.f + kSectorHalfWidth);
}

Tire::Beam Tire::CollectSector(const std::vector<eng::Vec3>& vertices, float sectorAngle) {
    Beam beam;
    for (size_t i = 0; i < vertices.size(); ++i)
        if (InSector(sectorAngle, VertexAngle(vertices[i])))
            beam.angleVerticesInfos.emplace_back(static_cast<int>(i), vertices[i]);
    return beam;
}

void Tire::MoveSector(const Beam& beam, float percentMove, std::vector<eng::Vec3>& vertices) {
    for (const VertexInfo& info : beam.angleVerticesInfos) {
        // The target comes from the rest position, not the current one, so repeated calls do not
        // shrink the tyre further and further. A percentMove of 1 leads back to the round shape; z
        // is kept, so the width does not change.
        const eng::Vec3 target(info.basePos.x * percentMove, info.basePos.y * percentMove,
                               info.basePos.z);
        eng::Vec3& v = vertices[static_cast<size_t>(info.idVertex)];
        // Covers a fixed share of the remaining way per call, so dents form and recover gradually.
        v = eng::Lerp(v, target, kEaseFactor);
    }
}

// --- authored values --------------------------------------------------------------------

void Tire::SetRadii(float innerRadius, float outerRadius) {
    // The strict upper bound keeps the ray length above zero and the outer radius, used as a
    // divisor, non-zero.
    ENG_ASSERT(
        innerRadius >= 0.f && innerRadius < outerRadius,
        "Tire radii need 0 <= inner < outer; pass the hub and the tread radius in world units");
    m_innerRadius = innerRadius;
    m_outerRadius = outerRadius;
}

void Tire::SetSubdivisions(int nbSubdiv) {
    m_nbSubdiv = nbSubdiv;
    // 20 subdivisions give 18 degrees each; zero or less falls back to the spacing of the sector
    // table instead of dividing by it.
    m_angleOffset = nbSubdiv > 0 ? 360.f / static_cast<float>(nbSubdiv) : 360.f / kSectorCount;
}

// --- lifecycle --------------------------------------------------------------------------

void Tire::Awake() {
    // Derives the angle offset from the stored subdivision, even if no one has called the setter.
    SetSubdivisions(m_nbSubdiv);
}

void Tire::Start() {
    // The flattened tyre mesh is all a frame of a tire does: nothing to do
    // in a run without a picture.
    if (eng::Application::skipsInvisibleWork()) SetReceivesUpdate(false);
    // Without a model yet this leaves the tables empty, and the frame pass idles until Init fills
    // them.
    SetupVertices();
}

void Tire::Update() {
    UpdateVertices();
}

void Tire::OnDestroy() {
    m_tireMesh.reset();
    m_vertices.clear();
    m_listVertexInfos.clear();
}

void Tire::OnCollisionEnter2D(const eng::Collision2D& collision) {
    ++contactCount;
    // With several contacts the newest tag wins; a contact without an object stores an empty one.
    contactType = collision.gameObject ? collision.gameObject->tag : std::string();
}

void Tire::OnCollisionExit2D(const eng::Collision2D& collision) {
    (void)collision;
    // Tested before the count drops: 1 means this exit ends the last contact. Going from 2 to 1
    // keeps the tag, whichever contact ended.
    if (contactCount == 1) contactType.clear();
    if (contactCount > 0) --contactCount;  // never below "touching nothing"
}

// --- set-up -----------------------------------------------------------------------------

void Tire::Init(const UnlockableContentPtr& wheel, bool isOpponent) {
    // Calling Init again replaces the model, so the old one goes at once, before its successor is
    // created. The handles are cleared too, so that a failed load leaves no filter behind for
    // SetupVertices.
    if (eng::GameObject* old = m_mesh.get()) eng::DestroyImmediate(old);
    m_mesh.reset();
    m_meshFilter.reset();

    if (wheel) {
        if (eng::TemplateRef model = wheel->contentToLoadGO()) {
            eng::GameObject* created = model->Instantiate(transform());
            created->transform()->SetLocalPosition({0.f, 0.f, 0.f});
            created->transform()->SetLocalRotation(eng::Quat(1.f, 0.f, 0.f, 0.f));
            // Wheel models are built at one radius: the model grows to this tire's.
            const float scale = m_outerRadius / kWheelModelRadius;
            created->transform()->SetLocalScale({scale, scale, scale});
            m_mesh = created;
            m_meshFilter = created->GetComponentInChildren<eng::MeshFilter>(true);
        } else {
            eng::LogError("Tire on '" + gameObject()->name + "': wheel item '" + wheel->name +
                          "' has no registered model template; the wheel is not drawn");
        }
    } else {
        eng::LogError("Tire on '" + gameObject()->name +
                      "': Init without a wheel item; the wheel is not drawn");
    }

    if (eng::Rigidbody2D* body = rigidBody.get()) {
        const eng::PhysicsMaterial2DPtr& current = body->sharedMaterial();
        // Each tire gets its own material with the friction and bounciness its body had, so
        // changing this one does not touch a material shared with other bodies. Both values are
        // read before the body's material is replaced.
        tirePhysicsMaterial = eng::PhysicsMaterial2D::Create(
            "Tire", current ? current->friction : eng::PhysicsMaterial2D::kDefaultFriction,
            current ? current->bounciness : eng::PhysicsMaterial2D::kDefaultBounciness);
        body->SetSharedMaterial(tirePhysicsMaterial);
    } else {
        eng::LogError("Tire on '" + gameObject()->name +
                      "': no wheel body; the car template must set rigidBody");
    }

    m_isOpponent = isOpponent;
    // The mask chosen here decides which ground the rays of the frame pass can hit.
    const GameSettings& settings = Settings();
    if (isOpponent) {
        m_ownLayerMask = static_cast<int>(settings.aIGroundLayerMask);
        FadeOpponentModel();
    } else {
        m_ownLayerMask = static_cast<int>(settings.groundLayerMask);
    }
    // Runs after the filter is set, and also when no model was made: it then clears the tables of
    // the previous wheel.
    SetupVertices();
}

void Tire::FadeOpponentModel() {
    eng::MeshFilter* filter = m_meshFilter.get();
    if (!filter) return;
    const GameSettings& settings = Settings();
    const float s = settings.opponentSaturation;
    for (eng::MeshRenderer* renderer : filter->GetComponentsInChildren<eng::MeshRenderer>(true)) {
        const std::shared_ptr<eng::Material> material = renderer->material();
        if (!material) continue;
        // These settings work as one set: blending goes on, alpha test, premultiply and depth
        // writes go off. The opacity put into _Color below depends on the blending.
        material->SetFloat("_Mode", 2.f);
        material->SetInt("_SrcBlend", 5);
        material->SetInt("_DstBlend", 10);
        material->SetInt("_ZWrite", 0);
        material->DisableKeyword("_ALPHATEST_ON");
        material->EnableKeyword("_ALPHABLEND_ON");
        material->DisableKeyword("_ALPHAPREMULTIPLY_ON");
        material->SetRenderQueue(3000);
        // One value fills red, green and blue, giving a neutral grey tint; the alpha carries the
        // opacity.
        material->SetColor("_Color", eng::Color(s, s, s, settings.opponentOpacity));
    }
}

void Tire::SetupVertices() {
    if (eng::Application::skipsInvisibleWork()) return;
    eng::MeshFilter* filter = m_meshFilter.get();
    if (!filter || !filter->sharedMesh()) {
        // All three go together: sector entries are indices into the old mesh and mean nothing
        // without it.
        m_tireMesh.reset();
        m_vertices.clear();
        m_listVertexInfos.clear();
        return;
    }
    m_tireMesh = filter->mesh();
    m_tireMesh->MarkDynamic();
    // Holds every vertex, including those in no sector, because the whole array is written back
    // each frame.
    m_vertices = m_tireMesh->vertices();
    m_listVertexInfos.clear();
    m_listVertexInfos.reserve(kSectorCount);
    // Sector i is centred at i times the offset: 0, 18, 36 and so on up to 342 with 20
    // subdivisions.
    for (int i = 0; i < kSectorCount; ++i)
        m_listVertexInfos.push_back(GetAngleVertices(m_angleOffset * static_cast<float>(i)));
}

Tire::Beam Tire::GetAngleVertices(float angle) const {
    if (!m_tireMesh) return {};
    return CollectSector(m_tireMesh->vertices(), angle);
}

// --- the frame pass ---------------------------------------------------------------------

void Tire::ReplaceVertex(int beamID, float percentMove) {
    // An id outside the table is ignored; before set-up that means any id.
    if (beamID < 0 || beamID >= static_cast<int>(m_listVertexInfos.size())) return;
    MoveSector(m_listVertexInfos[static_cast<size_t>(beamID)], percentMove, m_vertices);
}

void Tire::UpdateVertices() {
    if (!m_tireMesh || m_listVertexInfos.empty()) return;
    // The flattening is only seen on screen; contacts are counted elsewhere.
    if (eng::Application::skipsInvisibleWork()) return;
    if (m_nbSubdiv != kSectorCount)
        eng::LogOnce(eng::LogLevel::Error,
                     "Tire on '" + gameObject()->name +
                         "': the subdivision must be 20 (the sector table has 20 sectors)");
    // A mismatch is logged but does not stop the pass; the smaller count keeps the loop inside the
    // table, and a count of zero or less casts no rays.
    const int sectors = std::min(m_nbSubdiv, static_cast<int>(m_listVertexInfos.size()));

    const eng::Transform* t = transform();
    const float a0 = t->eulerAngles().z;
    const eng::Vec2 c = eng::ToVec2(t->position());
    const eng::PhysicsWorld& world = eng::PhysicsWorld::Of(*gameObject());
    const float length = m_outerRadius - m_innerRadius;

    for (int k = 0; k < sectors; ++k) {
        // Adding the wheel's own rotation keeps ray k on sector k as the wheel rolls: turned by 90
        // degrees, sector 1 is probed at 108.
        const eng::Vec2 d = eng::Rotate({0.f, 1.f}, a0 + m_angleOffset * static_cast<float>(k));
        const eng::RaycastHit2D hit =
            world.Raycast(c + d * m_innerRadius, d, length, m_ownLayerMask);
        // The ray starts at the hub, but the distance is taken from the centre, because vertices
        // scale about the centre: with an outer radius of 0.5, a hit 0.4 away gives 0.8. No hit
        // gives 1, so the sector returns to round.
        const float percentMove = hit ? glm::length(hit.point - c) / m_outerRadius : 1.f;
        ReplaceVertex(k, percentMove);
    }
    // Written once after all sectors have moved, so the normals are computed from the finished
    // shape.
    m_tireMesh->SetVertices(m_vertices);
    m_tireMesh->RecalculateNormals();
}

}  // namespace game
