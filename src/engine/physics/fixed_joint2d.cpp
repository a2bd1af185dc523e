/*
 * Builds a Box2D weld joint between two bodies and keeps its spring values current.
 */
#include "engine/physics/fixed_joint2d.h"

#include <algorithm>

#include <box2d/box2d.h>

#include "engine/physics/internal/pose.h"

namespace eng {

using internal::ToB2;

b2Joint* FixedJoint2D::CreateB2Joint(b2World& world, b2Body& own, b2Body& other) {
    Vec2 worldA, worldB;
    ResolveAnchors(own, other, worldA, worldB);
    b2WeldJointDef def;
    def.bodyA = &own;
    def.bodyB = &other;
    def.localAnchorA = ToB2(m_anchor);
    def.localAnchorB = other.GetLocalPoint(ToB2(worldB));
    // The present angle difference becomes the rest pose: own at 10° and other at 40° are held 30°
    // apart.
    def.referenceAngle = other.GetAngle() - own.GetAngle();
    def.collideConnected = enableCollision();
    return world.CreateJoint(&def);
}

void FixedJoint2D::PreStep() {
    if (!m_joint) return;
    // Zero stiffness means rigid to Box2D. Otherwise it is derived from the bodies' inertia, so
    // repeating this picks up mass changes.
    float stiffness = 0.f, damping = 0.f;
    if (m_frequency > 0.f)
        b2AngularStiffness(stiffness, damping, m_frequency, m_dampingRatio, m_joint->GetBodyA(), m_joint->GetBodyB());
    auto* j = static_cast<b2WeldJoint*>(m_joint);
    j->SetStiffness(stiffness);
    j->SetDamping(damping);
}

void FixedJoint2D::SetFrequency(float hz) {
    // Negative values and NaN both become 0, which is rigid.
    m_frequency = std::max(0.f, hz);
    PreStep();
}

void FixedJoint2D::SetDampingRatio(float ratio) {
    m_dampingRatio = std::max(0.f, ratio);
    PreStep();
}

}  // namespace eng
