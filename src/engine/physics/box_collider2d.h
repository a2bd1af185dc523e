#pragma once
// An axis-aligned box in the object's local space, centred on `offset`.

#include "engine/physics/collider2d.h"

namespace eng {

class BoxCollider2D final : public Collider2D {
public:
    Vec2 size() const { return m_size; }  ///< m, local space
    /// Both sides > 0; anything else is refused with a logged error.
    void SetSize(Vec2 size);

protected:
    void BuildShapes(internal::ShapeSink& sink) const override;
    const char* TypeLabel() const override { return "BoxCollider2D"; }

private:
    Vec2 m_size{1.f, 1.f};
};

}  // namespace eng
