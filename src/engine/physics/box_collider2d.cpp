/*
 * Describes a box as a four-corner convex shape and rebuilds it only when a valid, different size
 * is set.
 */
#include "engine/physics/box_collider2d.h"

#include <array>

#include "engine/core/log.h"
#include "engine/physics/internal/shape_sink.h"

namespace eng {

void BoxCollider2D::SetSize(Vec2 size) {
    // Zero, negative, NaN and infinite sides all stop here.
    if (!IsFinite(size) || !(size.x > 0.f) || !(size.y > 0.f)) {
        LogError(Str(Describe(TypeLabel()), ": size (", size.x, ", ", size.y,
                     ") is refused; both sides must be positive. The box keeps its size."));
        return;
    }
    if (size == m_size) return;
    m_size = size;
    RebuildShapes();
}

void BoxCollider2D::BuildShapes(internal::ShapeSink& sink) const {
    const Vec2 h = m_size * 0.5f, o = offset();
    // Size (2, 1) at offset (0, 0) gives corners from (-1, -0.5) round to (-1, 0.5).
    const std::array<Vec2, 4> corners = {o + Vec2(-h.x, -h.y), o + Vec2(h.x, -h.y), o + Vec2(h.x, h.y),
                                         o + Vec2(-h.x, h.y)};
    sink.AddConvex(corners);
}

}  // namespace eng
