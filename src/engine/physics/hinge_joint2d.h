#pragma once
// A hinge (Box2D revolute joint): the two bodies share the anchor point and
// turn freely about it, within optional angle limits and with an optional
// motor. The joint angle is the connected body's rotation relative to the
// own body since the joint was made, in degrees.

#include "engine/physics/joint2d.h"

namespace eng {

/// Angle limits in degrees; min ≤ max (swapped with a warning otherwise).
struct JointAngleLimits2D {
    float min = 0.f;  ///< deg
    float max = 0.f;  ///< deg
};

class HingeJoint2D final : public AnchoredJoint2D {
public:
    bool useLimits() const { return m_useLimits; }
    void SetUseLimits(bool use);
    JointAngleLimits2D limits() const { return m_limits; }
    void SetLimits(JointAngleLimits2D limits);

    bool useMotor() const { return m_useMotor; }
    void SetUseMotor(bool use);
    JointMotor2D motor() const { return m_motor; }
    void SetMotor(JointMotor2D motor);

    float jointAngle() const;  ///< deg
    float jointSpeed() const;  ///< deg/s

protected:
    b2Joint* CreateB2Joint(b2World& world, b2Body& own, b2Body& other) override;

private:
    bool m_useLimits = false;
    JointAngleLimits2D m_limits;
    bool m_useMotor = false;
    JointMotor2D m_motor;
};

}  // namespace eng
