#pragma once
// A circle in the object's local space, centred on `offset`. Under a
// non-uniform scale the radius follows the larger axis.

#include "engine/physics/collider2d.h"

namespace eng {

class CircleCollider2D final : public Collider2D {
public:
    float radius() const { return m_radius; }  ///< m, local space
    /// > 0; anything else is refused with a logged error.
    void SetRadius(float radius);

protected:
    void BuildShapes(internal::ShapeSink& sink) const override;
    const char* TypeLabel() const override { return "CircleCollider2D"; }

private:
    float m_radius = 0.5f;
};

}  // namespace eng
