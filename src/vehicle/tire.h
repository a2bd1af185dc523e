#pragma once
// One wheel of a car: sets up the wheel model and the wheel body's own
// physics material from the equipped wheel item (opponents get a faded,
// desaturated model), counts the wheel's contacts and remembers the tag of
// the latest, and deforms the wheel mesh every frame where the ground comes
// within the tire's ring: 20 sectors of 18°, one outward ray per sector,
// each sector's vertices pulled towards the hub by how near the ground is.
// The sector table is built once per wheel model; the frame pass walks it.
// Frame handler (deformation) and contact callbacks; main thread only.

#include <memory>
#include <string>
#include <vector>

#include "app/unlockable_content.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/physics/physics_material2d.h"

namespace eng {
class GameObject;
class Mesh;
class MeshFilter;
class Rigidbody2D;
}  // namespace eng

namespace game {

class Tire : public eng::Component {
  public:
    /// One vertex of a sector and its undeformed position in mesh space.
    struct VertexInfo {
        VertexInfo(int id, eng::Vec3 base) : idVertex(id), basePos(base) {}
        int idVertex;
        eng::Vec3 basePos;
    };
    /// The vertices of one sector.
    struct Beam {
        std::vector<VertexInfo> angleVerticesInfos;
    };

    /// Sectors of the table (the authored subdivision must match).
    static constexpr int kSectorCount = 20;
    /// Half the width of a sector, degrees.
    static constexpr float kSectorHalfWidth = 9.f;
    /// Share of the way to the target a vertex moves each frame.
    static constexpr float kEaseFactor = 0.3f;

    // --- read by the car controllers ----------------------------------------------
    eng::Handle<eng::Rigidbody2D> rigidBody;  ///< the wheel body (authored)
    int contactCount = 0;                     ///< colliders the wheel touches now
    std::string contactType;                  ///< tag of the latest contact; "" once none is left
    eng::PhysicsMaterial2DPtr
        tirePhysicsMaterial;  ///< the wheel's own material (friction from the car stats)

    // --- authored ------------------------------------------------------------------
    /// Hub and undeformed tire radius, world units; inner < outer.
    void SetRadii(float innerRadius, float outerRadius);
    float innerRadius() const { return m_innerRadius; }
    float outerRadius() const { return m_outerRadius; }
    /// Sectors cast each frame; must be kSectorCount (other values are logged once and clamped).
    void SetSubdivisions(int nbSubdiv);
    int subdivisions() const { return m_nbSubdiv; }
    /// Ground layers the rays hit (set by Init from the game settings).
    int ownLayerMask() const { return m_ownLayerMask; }
    void SetOwnLayerMask(int mask) { m_ownLayerMask = mask; }
    bool isOpponent() const { return m_isOpponent; }

    // --- operations ------------------------------------------------------------------
    /// Replaces the wheel model by the wheel item's, gives the wheel body a
    /// material of its own (copying the current friction and bounciness),
    /// picks the ray mask, fades an opponent's model, then SetupVertices.
    /// An item without a registered template logs an error and keeps the
    /// body set-up without a model.
    void Init(const UnlockableContentPtr& wheel, bool isOpponent);
    /// Rebuilds the sector table from the current wheel model's own mesh.
    void SetupVertices();
    /// Every vertex of the current mesh whose direction lies in the sector centred on `angle`.
    Beam GetAngleVertices(float angle) const;
    /// The frame's deformation pass (rays, sectors, mesh write-back).
    void UpdateVertices();
    /// Eases the vertices of sector `beamID` towards their rest positions scaled by `percentMove`.
    void ReplaceVertex(int beamID, float percentMove);

    // --- the sector maths on plain arrays (used above; tests and benchmarks call them) --
    /// Signed angle from up (0, 1) to the vertex's (x, y), in (−180, 180]; 0 at the hub centre.
    static float VertexAngle(eng::Vec3 vertex);
    /// angle − 9 ≤ s < angle + 9, or the same sector one turn lower (centres above 180°).
    static bool InSector(float sectorAngle, float s);
    static Beam CollectSector(const std::vector<eng::Vec3>& vertices, float sectorAngle);
    static void MoveSector(const Beam& beam, float percentMove, std::vector<eng::Vec3>& vertices);

    // --- state read by tests ---------------------------------------------------------
    eng::GameObject* wheelModel() const { return m_mesh.get(); }
    const std::shared_ptr<eng::Mesh>& tireMesh() const { return m_tireMesh; }
    const std::vector<eng::Vec3>& workingVertices() const { return m_vertices; }
    const std::vector<Beam>& sectors() const { return m_listVertexInfos; }

    // --- lifecycle -------------------------------------------------------------------
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnCollisionEnter2D(const eng::Collision2D& collision) override;
    void OnCollisionExit2D(const eng::Collision2D& collision) override;

  private:
    void FadeOpponentModel();

    eng::Handle<eng::GameObject> m_mesh;
    eng::Handle<eng::MeshFilter> m_meshFilter;
    int m_nbSubdiv = kSectorCount;
    std::shared_ptr<eng::Mesh> m_tireMesh;
    std::vector<eng::Vec3> m_vertices;
    float m_angleOffset = 360.f / kSectorCount;
    float m_innerRadius = 0.2f;
    float m_outerRadius = 0.5f;
    std::vector<Beam> m_listVertexInfos;
    int m_ownLayerMask = 0;
    bool m_isOpponent = false;
};

}  // namespace game
