/*
 * Keeps a list of local points and hands it to Box2D as a chain. Changes of the points or the loop
 * flag pass through Validate, and an outline that fails is emptied, so BuildShapes never sees one
 * that was refused. Each setter that changes something ends in RebuildShapes, which calls
 * BuildShapes again if the collider is attached.
 */
#include "engine/physics/edge_collider2d.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/internal/polygon_decomposition.h"
#include "engine/physics/internal/shape_sink.h"

namespace eng {

bool EdgeCollider2D::Validate(const std::vector<Vec2>& points, bool loop) const {
    size_t distinct = 0;
    Vec2 last(0.f);
    for (size_t i = 0; i < points.size(); ++i) {
        const Vec2 p = points[i];
        if (!IsFinite(p)) {
            LogError(Str(Describe(TypeLabel()), ": point ", i, " is NaN or infinite; the points are refused"));
            return false;
        }
        // Measured from the last counted point, so a run of repeats counts once and many tiny
        // steps count when they add up.
        if (distinct == 0 || glm::length(p - last) >= static_cast<float>(internal::kWeldDistance)) {
            ++distinct;
            last = p;
        }
    }
    const size_t need = loop ? 3 : 2;
    if (distinct < need) {
        LogError(Str(Describe(TypeLabel()), ": ", loop ? "a loop" : "an open chain", " needs ", need,
                     " distinct points, got ", distinct, "; the points are refused and add no shape"));
        return false;
    }
    return true;
}

bool EdgeCollider2D::SetPoints(std::vector<Vec2> points) {
    if (!Validate(points, m_loop)) {
        // A refused list also drops the previous outline, leaving the collider without a shape.
        m_points.clear();
        RebuildShapes();
        return false;
    }
    m_points = std::move(points);
    RebuildShapes();
    return true;
}

void EdgeCollider2D::SetLoop(bool loop) {
    if (loop == m_loop) return;
    m_loop = loop;
    // Closing a two-point chain fails, as a loop needs three; the points are then gone and
    // reopening does not restore them.
    if (!m_points.empty() && !Validate(m_points, loop)) m_points.clear();
    RebuildShapes();
}

void EdgeCollider2D::SetAdjacentPoints(std::optional<Vec2> beforeStart, std::optional<Vec2> afterEnd) {
    m_adjacentStart = beforeStart;
    m_adjacentEnd = afterEnd;
    RebuildShapes();
}

int EdgeCollider2D::edgeCount() const {
    if (m_points.size() < 2) return 0;
    // A loop has one more segment, from last point back to first: 4 points give 4 segments, or 3
    // when open.
    return static_cast<int>(m_loop ? m_points.size() : m_points.size() - 1);
}

void EdgeCollider2D::BuildShapes(internal::ShapeSink& sink) const {
    if (m_points.empty()) return;
    const Vec2 o = offset();
    std::vector<Vec2> moved;
    moved.reserve(m_points.size());
    for (Vec2 p : m_points) moved.push_back(p + o);
    std::optional<Vec2> start = m_adjacentStart, end = m_adjacentEnd;
    // The neighbours shift with the outline, which keeps the directions at its ends.
    if (start) *start += o;
    if (end) *end += o;
    sink.AddChain(moved, m_loop, start, end);
}

}  // namespace eng
