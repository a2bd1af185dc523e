/*
 * Keeps a Box2D joint in step with its component. Enabling registers with the world and tries to
 * build the joint; when that fails, the component is marked pending there. Setters that change the
 * joint go through Recreate, which destroys and builds anew, so anchors are resolved again from
 * the current poses. Box2D can also remove the joint along with a body, in which case
 * OnB2JointDestroyed clears the pointer and queues another attempt.
 */
#include "engine/physics/joint2d.h"

#include <box2d/box2d.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/internal/pose.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"

namespace eng {

using internal::FromB2;
using internal::ToB2;

Joint2D::~Joint2D() {
    if (m_joint && m_world) DestroyB2Joint();
    if (m_world) m_world->RemoveJoint(this);
}

std::string Joint2D::Describe(const char* type) const { return Str(type, " on '", gameObject()->name, "'"); }

void Joint2D::OnEnable() {
    m_world = &PhysicsWorld::Of(*gameObject());
    m_world->AddJoint(this);
    if (!TryCreate()) m_world->MarkJointPending(this);
}

void Joint2D::OnDisable() {
    if (!m_world) return;
    DestroyB2Joint();
    m_world->RemoveJoint(this);
}

void Joint2D::OnDestroy() {
    if (!m_world) return;
    DestroyB2Joint();
    m_world->RemoveJoint(this);
}

Rigidbody2D* Joint2D::connectedBody() const { return m_connectedBody.get(); }

Rigidbody2D* Joint2D::attachedRigidbody() const { return GetComponent<Rigidbody2D>(); }

void Joint2D::SetConnectedBody(Rigidbody2D* body) {
    m_connectedBody = body;
    // Remembers that a body was asked for, so a handle that later goes empty is not mistaken for a
    // joint to the world.
    m_hasConnectedBody = body != nullptr;
    m_warnedMissingBody = false;
    Recreate();
}

void Joint2D::SetEnableCollision(bool enable) {
    if (enable == m_enableCollision) return;
    m_enableCollision = enable;
    Recreate();
}

void Joint2D::Recreate() {
    if (!m_world) return;
    if (m_joint) DestroyB2Joint();
    if (!TryCreate()) m_world->MarkJointPending(this);
}

// Returns true when a joint already exists, so repeated attempts are harmless. A false result
// leaves m_joint null, and the callers here then mark the joint pending.
bool Joint2D::TryCreate() {
    if (m_joint) return true;
    if (!m_world || !m_world->b2world()) return false;
    if (m_world->RefuseIfLocked("Creating a joint")) return false;
    Rigidbody2D* own = attachedRigidbody();
    if (!own) {
        if (!m_warnedMissingBody)
            LogError(Describe("Joint2D") + " needs a Rigidbody2D on the same object; the joint waits for one");
        // Attempts can repeat while the body is missing; the flag limits the message to one until
        // a joint is made or another body is set.
        m_warnedMissingBody = true;
        return false;
    }
    b2Body* a = own->EnsureBody();
    // The ground body is the partner unless a connected body was set.
    b2Body* b = m_world->groundBody();
    if (m_hasConnectedBody) {
        Rigidbody2D* other = m_connectedBody.get();
        if (!other || other->isDestroying()) {
            if (!m_warnedMissingBody)
                LogWarning(Describe("Joint2D") + ": its connected body was destroyed; the joint stays broken");
            m_warnedMissingBody = true;
            return false;
        }
        b = other->EnsureBody();
        if (other->m_world != m_world) {
            LogError(Describe("Joint2D") + ": the connected body lives in another scene; the joint is not made");
            m_warnedMissingBody = true;
            return false;
        }
    }
    if (!a || !b) return false;
    if (a == b) {
        LogError(Describe("Joint2D") + ": a joint cannot connect a body to itself");
        m_warnedMissingBody = true;
        return false;
    }
    m_joint = CreateB2Joint(*m_world->b2world(), *a, *b);
    if (!m_joint) return false;
    // WorldListeners::SayGoodbye reads this pointer back to find the component.
    m_joint->GetUserData().pointer = reinterpret_cast<uintptr_t>(this);
    m_warnedMissingBody = false;
    // Runs once straight away, so per-step settings are in place before the new joint is first
    // stepped.
    PreStep();
    return true;
}

void Joint2D::DestroyB2Joint() {
    if (!m_joint) return;
    // Without a b2World there is nothing to destroy through, so only the pointer is cleared.
    if (m_world && m_world->b2world()) {
        if (m_world->RefuseIfLocked("Destroying a joint")) return;
        m_world->b2world()->DestroyJoint(m_joint);
    }
    m_joint = nullptr;
}

void Joint2D::OnB2JointDestroyed(b2Joint* joint) {
    // A notice about a joint this component no longer holds must not clear the current one.
    if (joint != m_joint) return;
    m_joint = nullptr;
    // One of the bodies went away; join again when it is back.
    if (m_world && isActiveAndEnabled()) m_world->MarkJointPending(this);
}

Vec2 Joint2D::reactionForce() const {
    // Box2D wants the inverse time step to turn the stored impulse into a force: a step of 1/90 s
    // passes 90.
    return m_joint ? FromB2(m_joint->GetReactionForce(1.f / m_lastDt)) : Vec2(0.f);
}

float Joint2D::reactionTorque() const { return m_joint ? m_joint->GetReactionTorque(1.f / m_lastDt) : 0.f; }

// ---------------------------------------------------------------- anchored

void AnchoredJoint2D::SetAnchor(Vec2 anchor) {
    if (!IsFinite(anchor)) return;
    m_anchor = anchor;
    Recreate();
}

void AnchoredJoint2D::SetConnectedAnchor(Vec2 anchor) {
    if (!IsFinite(anchor)) return;
    m_connectedAnchor = anchor;
    // An explicit anchor would be overwritten by ResolveAnchors if auto-configuration stayed on.
    m_autoConnectedAnchor = false;
    Recreate();
}

void AnchoredJoint2D::SetAutoConfigureConnectedAnchor(bool on) {
    // Switching off keeps the last computed anchor as the fixed one.
    m_autoConnectedAnchor = on;
    Recreate();
}

void AnchoredJoint2D::ResolveAnchors(b2Body& own, b2Body& other, Vec2& worldA, Vec2& worldB) {
    worldA = FromB2(own.GetWorldPoint(ToB2(m_anchor)));
    if (m_autoConnectedAnchor) {
        // Expresses the own anchor's world point in the other body's frame, so both anchors
        // coincide at creation. With unrotated bodies at (2,0) and (5,0), anchor (1,0) lies at
        // (3,0) and the connected anchor becomes (-2,0).
        m_connectedAnchor = FromB2(other.GetLocalPoint(ToB2(worldA)));
        worldB = worldA;
    } else {
        worldB = FromB2(other.GetWorldPoint(ToB2(m_connectedAnchor)));
    }
}

}  // namespace eng
