#pragma once
// A weld (Box2D weld joint): holds the two bodies at their relative pose
// from when the joint was made; a non-zero frequency makes the hold springy.

#include "engine/physics/joint2d.h"

namespace eng {

class FixedJoint2D final : public AnchoredJoint2D {
public:
    float frequency() const { return m_frequency; }  ///< Hz; 0 = rigid
    void SetFrequency(float hz);
    float dampingRatio() const { return m_dampingRatio; }
    void SetDampingRatio(float ratio);

protected:
    b2Joint* CreateB2Joint(b2World& world, b2Body& own, b2Body& other) override;
    void PreStep() override;

private:
    float m_frequency = 0.f;
    float m_dampingRatio = 0.f;
};

}  // namespace eng
