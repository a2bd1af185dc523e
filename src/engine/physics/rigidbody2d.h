#pragma once
// A 2D rigid body: a Box2D body that follows, and is followed by, its game
// object's transform. Units at this API: metres, kilograms, seconds, degrees
// and degrees per second (Box2D works in radians; this class converts).
// Forces and torques are in Box2D's units (N, N·m with the torque in radian
// measure): an impulse torque τ changes the angular velocity by τ/inertia
// rad/s. Every property may be set before the body exists (object inactive);
// it is applied when the body is created.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_material2d.h"

class b2Body;
class b2Joint;

namespace eng {

class PhysicsWorld;
class Collider2D;

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };

enum class ForceMode2D { Force = 0, Impulse = 1 };

/// Bit set; any combination of the freezes is allowed.
enum class RigidbodyConstraints2D : unsigned {
    None = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    FreezeRotation = 4,
    FreezePosition = 3,
    FreezeAll = 7,
};
constexpr RigidbodyConstraints2D operator|(RigidbodyConstraints2D a, RigidbodyConstraints2D b) {
    return static_cast<RigidbodyConstraints2D>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr RigidbodyConstraints2D operator&(RigidbodyConstraints2D a, RigidbodyConstraints2D b) {
    return static_cast<RigidbodyConstraints2D>(static_cast<unsigned>(a) & static_cast<unsigned>(b));
}
constexpr bool HasFlag(RigidbodyConstraints2D set, RigidbodyConstraints2D flag) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(flag)) == static_cast<unsigned>(flag) &&
           static_cast<unsigned>(flag) != 0;
}

class Rigidbody2D final : public Component {
public:
    static constexpr bool kDisallowMultiple = true;

    Rigidbody2D() = default;
    ~Rigidbody2D() override;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Body type and simulation.
    RigidbodyType2D bodyType() const { return m_type; }
    /// Switches at run time; contacts survive (no spurious exit/enter pairs).
    void SetBodyType(RigidbodyType2D type);
    bool isKinematic() const { return m_type == RigidbodyType2D::Kinematic; }
    /// true → Kinematic, false → Dynamic.
    void SetKinematic(bool kinematic);
    /// Off takes the body and its colliders out of the simulation (their
    /// overlaps end with exits); on puts them back. A disabled component acts
    /// the same.
    bool simulated() const { return m_simulated; }
    void SetSimulated(bool simulated);

    // Mass. Colliders give the shape of the mass distribution (trigger
    // colliders count only when the body has no solid one); the mass itself
    // is set here and the inertia scales with it.
    float mass() const { return m_mass; }  ///< kg
    void SetMass(float kg);                ///< > 0
    /// Centre of mass in the body's frame (m, unscaled); computed from the
    /// colliders unless set.
    Vec2 centerOfMass() const;
    void SetCenterOfMass(Vec2 local);
    void ResetCenterOfMass();
    Vec2 worldCenterOfMass() const;
    /// Rotational inertia about the centre of mass, kg·m².
    float inertia() const;
    void SetInertia(float inertia);
    void ResetInertia();

    float drag() const { return m_drag; }  ///< linear damping, 1/s: v ← v / (1 + dt·drag)
    void SetDrag(float drag);
    float angularDrag() const { return m_angularDrag; }  ///< 1/s
    void SetAngularDrag(float drag);
    float gravityScale() const { return m_gravityScale; }
    void SetGravityScale(float scale);

    RigidbodyConstraints2D constraints() const { return m_constraints; }
    void SetConstraints(RigidbodyConstraints2D constraints);
    bool freezeRotation() const { return HasFlag(m_constraints, RigidbodyConstraints2D::FreezeRotation); }
    void SetFreezeRotation(bool freeze);

    // State.
    Vec2 velocity() const;  ///< m/s
    void SetVelocity(Vec2 velocity);
    float angularVelocity() const;  ///< deg/s, counter-clockwise positive
    void SetAngularVelocity(float degreesPerSecond);
    Vec2 position() const;  ///< world position of the body origin, m
    /// Teleports the body now (its transform follows after the next step).
    void SetPosition(Vec2 position);
    float rotation() const;  ///< deg, counter-clockwise; not wrapped
    void SetRotation(float degrees);
    /// Moves to `position` during the next step through velocity, so contacts
    /// and joints see the motion (kinematic "move to"). The last call wins.
    /// Box2D caps motion at 2 m per step: longer moves take several steps.
    void MovePosition(Vec2 position);
    void MoveRotation(float degrees);

    // Forces: Force acts over the next step, Impulse changes momentum now.
    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    /// `force` given in the body's own axes.
    void AddRelativeForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
    /// Velocity of the body at a world point, m/s.
    Vec2 GetPointVelocity(Vec2 worldPoint) const;
    /// A local point of the body's frame in world space, and back.
    Vec2 GetRelativePoint(Vec2 localPoint) const;
    Vec2 GetPoint(Vec2 worldPoint) const;

    // Sleeping.
    bool IsSleeping() const;
    bool IsAwake() const { return !IsSleeping(); }
    void Sleep();
    void WakeUp();
    bool sleepingAllowed() const { return m_sleepingAllowed; }
    void SetSleepingAllowed(bool allowed);

    /// Material of colliders on this body that have none of their own.
    const PhysicsMaterial2DPtr& sharedMaterial() const { return m_material; }
    void SetSharedMaterial(PhysicsMaterial2DPtr material);

    /// Colliders whose fixtures sit on this body now.
    const std::vector<Collider2D*>& attachedColliders() const { return m_colliders; }

    /// The Box2D body (nullptr until the component was first enabled).
    b2Body* body() const { return m_body; }

private:
    friend class PhysicsWorld;
    friend class Collider2D;
    friend class Joint2D;

    /// Creates the Box2D body if it does not exist yet (disabled unless shown).
    b2Body* EnsureBody();
    void DestroyBody();
    void ApplyEnabledState();
    /// Mass, centre and inertia from the colliders and the settings above.
    void ApplyMass();
    void RebuildConstraintJoint();
    void DestroyConstraintJoint();
    /// Adopts colliders below this object whose nearest body is this one.
    void AdoptColliders();
    void AttachCollider(Collider2D* collider);
    void DetachCollider(Collider2D* collider);
    /// Teleport from the transform (pose read there) if it moved.
    void SyncFromTransform();
    void WriteToTransform();
    /// MovePosition/MoveRotation: velocities for this step, restored after it.
    void StartMoves(float dt);
    void EndMoves();
    int HierarchyDepth() const;
    /// Logs (once) and refuses a NaN or infinite argument; asserts in debug.
    bool CheckFinite(bool finite, const char* what) const;

    PhysicsWorld* m_world = nullptr;
    b2Body* m_body = nullptr;
    b2Joint* m_constraintJoint = nullptr;
    std::vector<Collider2D*> m_colliders;
    PhysicsMaterial2DPtr m_material;

    RigidbodyType2D m_type = RigidbodyType2D::Dynamic;
    RigidbodyConstraints2D m_constraints = RigidbodyConstraints2D::None;
    float m_mass = 1.f;
    Vec2 m_centerOfMass{0.f};
    bool m_autoCenterOfMass = true;
    float m_inertia = 0.f;
    bool m_autoInertia = true;
    float m_drag = 0.f;
    float m_angularDrag = 0.05f;
    float m_gravityScale = 1.f;
    bool m_simulated = true;
    bool m_sleepingAllowed = true;
    // State kept while no body exists.
    Vec2 m_velocity{0.f};
    float m_angularVelocityRad = 0.f;
    // Pending MovePosition / MoveRotation for the next step.
    bool m_hasMovePosition = false;
    bool m_hasMoveRotation = false;
    Vec2 m_movePosition{0.f};
    float m_moveRotationRad = 0.f;
    Vec2 m_savedVelocity{0.f};
    float m_savedAngularVelocity = 0.f;
    bool m_restoreVelocity = false;
    bool m_restoreAngularVelocity = false;
    bool m_moveContinues = false;
    // Pose last written into (or read from) the transform.
    Vec2 m_syncedPosition{0.f};
    float m_syncedAngle = 0.f;  // rad
    int m_depth = 0;
    bool m_shown = false;  // between OnEnable and OnDisable
};

}  // namespace eng
