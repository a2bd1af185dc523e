/*
 * Builds a Box2D revolute joint and passes limit and motor settings on to it. Each setter stores
 * its value first and then updates the joint if there is one, so settings made earlier take effect
 * in CreateB2Joint. Degrees are used on this side and radians in Box2D; the conversion happens at
 * each call.
 */
#include "engine/physics/hinge_joint2d.h"

#include <algorithm>

#include <box2d/box2d.h>

#include "engine/core/log.h"
#include "engine/physics/internal/pose.h"

namespace eng {

using internal::ToB2;

b2Joint* HingeJoint2D::CreateB2Joint(b2World& world, b2Body& own, b2Body& other) {
    Vec2 worldA, worldB;
    ResolveAnchors(own, other, worldA, worldB);
    b2RevoluteJointDef def;
    def.bodyA = &own;
    def.bodyB = &other;
    def.localAnchorA = ToB2(m_anchor);
    def.localAnchorB = other.GetLocalPoint(ToB2(worldB));
    // Makes the current relative rotation the zero of the joint angle, from which limits are
    // measured: with limits of -10 and 30 the other body may turn 10° one way and 30° the other.
    def.referenceAngle = other.GetAngle() - own.GetAngle();
    def.collideConnected = enableCollision();
    def.enableLimit = m_useLimits;
    def.lowerAngle = m_limits.min * kDeg2Rad;
    def.upperAngle = m_limits.max * kDeg2Rad;
    def.enableMotor = m_useMotor;
    def.motorSpeed = m_motor.motorSpeed * kDeg2Rad;
    def.maxMotorTorque = m_motor.maxMotorTorque;
    return world.CreateJoint(&def);
}

void HingeJoint2D::SetUseLimits(bool use) {
    m_useLimits = use;
    if (m_joint) static_cast<b2RevoluteJoint*>(m_joint)->EnableLimit(use);
}

void HingeJoint2D::SetLimits(JointAngleLimits2D limits) {
    // Checked before the order, because a comparison with NaN is false and would let it through.
    if (!std::isfinite(limits.min) || !std::isfinite(limits.max)) {
        LogError(Describe("HingeJoint2D") + ": NaN or infinite angle limits are refused");
        return;
    }
    if (limits.min > limits.max) {
        LogWarning(Describe("HingeJoint2D") + ": angle limits given as min > max were swapped");
        // Box2D requires lower ≤ upper; (30, -10) is stored as (-10, 30).
        std::swap(limits.min, limits.max);
    }
    m_limits = limits;
    if (m_joint) static_cast<b2RevoluteJoint*>(m_joint)->SetLimits(limits.min * kDeg2Rad, limits.max * kDeg2Rad);
}

void HingeJoint2D::SetUseMotor(bool use) {
    m_useMotor = use;
    if (m_joint) static_cast<b2RevoluteJoint*>(m_joint)->EnableMotor(use);
}

void HingeJoint2D::SetMotor(JointMotor2D motor) {
    m_motor = motor;
    if (!m_joint) return;
    auto* j = static_cast<b2RevoluteJoint*>(m_joint);
    j->SetMotorSpeed(motor.motorSpeed * kDeg2Rad);
    j->SetMaxMotorTorque(motor.maxMotorTorque);
}

float HingeJoint2D::jointAngle() const {
    // The cast holds because CreateB2Joint makes nothing but revolute joints. Without a joint the
    // angle reads 0.
    return m_joint ? static_cast<b2RevoluteJoint*>(m_joint)->GetJointAngle() * kRad2Deg : 0.f;
}

float HingeJoint2D::jointSpeed() const {
    return m_joint ? static_cast<b2RevoluteJoint*>(m_joint)->GetJointSpeed() * kRad2Deg : 0.f;
}

}  // namespace eng
