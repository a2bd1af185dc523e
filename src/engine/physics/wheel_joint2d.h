#pragma once
// A wheel suspension (Box2D wheel joint): the connected body (the wheel)
// slides along `axis` of the own body (the chassis) on a spring and turns
// freely, optionally driven by a motor. Spring stiffness follows the bodies'
// masses: frequency and damping ratio describe it independently of mass.

#include "engine/physics/joint2d.h"

namespace eng {

struct JointSuspension2D {
    float frequency = 2.f;      ///< Hz; 0 = no spring (the wheel slides freely)
    float dampingRatio = 0.7f; ///< 0 = none, 1 = critical
};

class WheelJoint2D final : public AnchoredJoint2D {
public:
    /// Suspension direction in the own body's frame (unit; default up).
    Vec2 axis() const { return m_axis; }
    void SetAxis(Vec2 axis);
    JointSuspension2D suspension() const { return m_suspension; }
    void SetSuspension(JointSuspension2D suspension);

    bool useMotor() const { return m_useMotor; }
    void SetUseMotor(bool use);
    JointMotor2D motor() const { return m_motor; }
    void SetMotor(JointMotor2D motor);

    /// Optional travel limits along the axis, m.
    bool useLimits() const { return m_useLimits; }
    void SetTranslationLimits(bool use, float lower = 0.f, float upper = 0.f);

    float jointTranslation() const;  ///< m along the axis
    float jointSpeed() const;        ///< deg/s of the wheel relative to the own body

protected:
    b2Joint* CreateB2Joint(b2World& world, b2Body& own, b2Body& other) override;
    void PreStep() override;

private:
    void ApplySpring();

    Vec2 m_axis{0.f, 1.f};
    JointSuspension2D m_suspension;
    bool m_useMotor = false;
    JointMotor2D m_motor;
    bool m_useLimits = false;
    float m_lower = 0.f;
    float m_upper = 0.f;
};

}  // namespace eng
