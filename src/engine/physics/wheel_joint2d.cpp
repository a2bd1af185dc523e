/*
 * Builds a Box2D wheel joint between two bodies and keeps its suspension spring, motor and travel
 * limits in step with the component's settings. Setters store their values first, so those made
 * without a live joint are picked up by CreateB2Joint. Changes reach a live joint through Box2D's
 * setters, except the axis, which needs a rebuild. Angular speeds are in degrees here and radians
 * in Box2D.
 */
#include "engine/physics/wheel_joint2d.h"

#include <algorithm>

#include <box2d/box2d.h>

#include "engine/core/log.h"
#include "engine/physics/internal/pose.h"

namespace eng {

using internal::ToB2;

b2Joint* WheelJoint2D::CreateB2Joint(b2World& world, b2Body& own, b2Body& other) {
    Vec2 worldA, worldB;
    ResolveAnchors(own, other, worldA, worldB);
    b2WheelJointDef def;
    def.bodyA = &own;
    def.bodyB = &other;
    def.localAnchorA = ToB2(m_anchor);
    // The spring is left out of the definition, so the joint starts with zero stiffness until
    // ApplySpring runs.
    def.localAnchorB = other.GetLocalPoint(ToB2(worldB));
    def.localAxisA = ToB2(m_axis);
    def.collideConnected = enableCollision();
    def.enableMotor = m_useMotor;
    def.motorSpeed = m_motor.motorSpeed * kDeg2Rad;
    def.maxMotorTorque = m_motor.maxMotorTorque;
    def.enableLimit = m_useLimits;
    def.lowerTranslation = m_lower;
    def.upperTranslation = m_upper;
    return world.CreateJoint(&def);
}

void WheelJoint2D::ApplySpring() {
    if (!m_joint) return;
    float stiffness = 0.f, damping = 0.f;
    // Stiffness depends on both bodies' masses, hence the recalculation in PreStep. Two 1 kg
    // bodies at 2 Hz have an effective mass of 0.5 kg, giving 0.5·(2π·2)² ≈ 79 N/m. Zero frequency
    // leaves no spring.
    if (m_suspension.frequency > 0.f)
        b2LinearStiffness(stiffness, damping, m_suspension.frequency, m_suspension.dampingRatio, m_joint->GetBodyA(),
                          m_joint->GetBodyB());
    auto* j = static_cast<b2WheelJoint*>(m_joint);
    j->SetStiffness(stiffness);
    j->SetDamping(damping);
}

void WheelJoint2D::PreStep() { ApplySpring(); }

void WheelJoint2D::SetAxis(Vec2 axis) {
    const float len = glm::length(axis);
    // The negated comparison also rejects a NaN length.
    if (!IsFinite(axis) || !(len > 1e-6f)) {
        LogError(Describe("WheelJoint2D") + ": the suspension axis must be a non-zero direction; it is unchanged");
        return;
    }
    m_axis = axis / len;
    // Box2D fixes the local axis at creation.
    Recreate();
}

void WheelJoint2D::SetSuspension(JointSuspension2D suspension) {
    // With 0 as the first argument, std::max turns NaN into 0 too.
    suspension.frequency = std::max(0.f, suspension.frequency);
    suspension.dampingRatio = std::max(0.f, suspension.dampingRatio);
    m_suspension = suspension;
    ApplySpring();
}

void WheelJoint2D::SetUseMotor(bool use) {
    m_useMotor = use;
    if (m_joint) static_cast<b2WheelJoint*>(m_joint)->EnableMotor(use);
}

void WheelJoint2D::SetMotor(JointMotor2D motor) {
    m_motor = motor;
    if (!m_joint) return;
    auto* j = static_cast<b2WheelJoint*>(m_joint);
    j->SetMotorSpeed(motor.motorSpeed * kDeg2Rad);
    j->SetMaxMotorTorque(motor.maxMotorTorque);
}

void WheelJoint2D::SetTranslationLimits(bool use, float lower, float upper) {
    // Box2D asserts lower <= upper, so (0.5, -0.2) becomes -0.2 to 0.5.
    if (lower > upper) std::swap(lower, upper);
    m_useLimits = use;
    m_lower = lower;
    m_upper = upper;
    if (!m_joint) return;
    auto* j = static_cast<b2WheelJoint*>(m_joint);
    j->EnableLimit(use);
    j->SetLimits(lower, upper);
}

float WheelJoint2D::jointTranslation() const {
    return m_joint ? static_cast<b2WheelJoint*>(m_joint)->GetJointTranslation() : 0.f;
}

float WheelJoint2D::jointSpeed() const {
    // Relative spin of the bodies in deg/s, or 0 without a joint.
    return m_joint ? static_cast<b2WheelJoint*>(m_joint)->GetJointAngularSpeed() * kRad2Deg : 0.f;
}

}  // namespace eng
