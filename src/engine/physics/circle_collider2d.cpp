/*
 * Describes a circle by offset and radius, rebuilding its shape only when a valid radius differs
 * from the current one.
 */
#include "engine/physics/circle_collider2d.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/internal/shape_sink.h"

namespace eng {

void CircleCollider2D::SetRadius(float radius) {
    // Zero, negative, NaN and infinite radii return before m_radius is touched.
    if (!std::isfinite(radius) || !(radius > 0.f)) {
        LogError(Str(Describe(TypeLabel()), ": radius ", radius,
                     " is refused; it must be positive. The circle keeps its radius."));
        return;
    }
    if (radius == m_radius) return;
    m_radius = radius;
    RebuildShapes();
}

void CircleCollider2D::BuildShapes(internal::ShapeSink& sink) const { sink.AddCircle(offset(), m_radius); }

}  // namespace eng
