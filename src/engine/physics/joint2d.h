#pragma once
// Base of the 2D joints. A joint sits on an object with a Rigidbody2D (the
// own body, Box2D's body A) and links it to `connectedBody` (body B), or to
// a fixed point of the world when that is empty. Enabled = joined: disabling
// the component destroys the Box2D joint (the link breaks), enabling it again
// makes a new one from the current poses. A joint whose bodies do not exist
// yet is created as soon as they do (checked every physics step).
// Anchors are in each body's own frame, in metres (unscaled).

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

class b2Joint;
class b2Body;
class b2World;

namespace eng {

class PhysicsWorld;
class Rigidbody2D;

namespace internal {
class WorldListeners;
}

class Joint2D : public Component {
public:
    ~Joint2D() override;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Other body; nullptr = the world.
    Rigidbody2D* connectedBody() const;
    void SetConnectedBody(Rigidbody2D* body);
    /// Whether the two joined bodies collide with each other (default no).
    bool enableCollision() const { return m_enableCollision; }
    void SetEnableCollision(bool enable);

    /// The own body (the Rigidbody2D on this object).
    Rigidbody2D* attachedRigidbody() const;
    /// A Box2D joint exists now.
    bool isJoined() const { return m_joint != nullptr; }
    /// Force the joint applied to the own body in the last step, N.
    Vec2 reactionForce() const;
    /// Torque the joint applied in the last step, N·m.
    float reactionTorque() const;

    b2Joint* joint() const { return m_joint; }

protected:
    /// Makes the Box2D joint between `own` (A) and `other` (B, the world's
    /// ground body when no body is connected).
    virtual b2Joint* CreateB2Joint(b2World& world, b2Body& own, b2Body& other) = 0;
    /// Called each step while joined, before Box2D steps (springs follow masses).
    virtual void PreStep() {}
    /// Destroys and re-creates the Box2D joint (settings that Box2D cannot change in place).
    void Recreate();
    /// "<Type> on 'name'" for messages.
    std::string Describe(const char* type) const;

    b2Joint* m_joint = nullptr;
    float m_lastDt = 1.f / 90.f;

private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;
    friend class internal::WorldListeners;

    /// Creates the Box2D joint when both bodies exist; true when joined.
    bool TryCreate();
    void DestroyB2Joint();
    void OnB2JointDestroyed(b2Joint* joint);

    PhysicsWorld* m_world = nullptr;
    Handle<Rigidbody2D> m_connectedBody;
    bool m_hasConnectedBody = false;
    bool m_enableCollision = false;
    bool m_pending = false;
    bool m_warnedMissingBody = false;
};

/// Joints with an anchor on each body.
class AnchoredJoint2D : public Joint2D {
public:
    /// Anchor in the own body's frame, m.
    Vec2 anchor() const { return m_anchor; }
    void SetAnchor(Vec2 anchor);
    /// Anchor in the connected body's frame (world coordinates without a
    /// connected body), m. Computed at creation to meet `anchor` while
    /// autoConfigureConnectedAnchor is on (the default).
    Vec2 connectedAnchor() const { return m_connectedAnchor; }
    void SetConnectedAnchor(Vec2 anchor);
    bool autoConfigureConnectedAnchor() const { return m_autoConnectedAnchor; }
    void SetAutoConfigureConnectedAnchor(bool on);

protected:
    /// World positions of both anchors for a new joint (updates the
    /// connected anchor when auto-configured).
    void ResolveAnchors(b2Body& own, b2Body& other, Vec2& worldA, Vec2& worldB);

    Vec2 m_anchor{0.f};
    Vec2 m_connectedAnchor{0.f};
    bool m_autoConnectedAnchor = true;
};

/// Motor of hinge and wheel joints: `motorSpeed` deg/s (counter-clockwise
/// positive, of the connected body relative to the own body), torque N·m.
struct JointMotor2D {
    float motorSpeed = 0.f;        ///< deg/s
    float maxMotorTorque = 10000.f; ///< N·m
};

}  // namespace eng
