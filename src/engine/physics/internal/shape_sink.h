#pragma once
// Collects a collider's Box2D shapes. Colliders hand in geometry in their
// object's local space; the sink maps it into the host body's frame (the
// placement: rotation, scale and offset of the collider relative to the
// body), validates it the way Box2D would silently "fix" it, and keeps the
// resulting shapes for the fixtures.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "engine/core/math.h"

namespace eng::internal {

class ShapeSink {
public:
    /// `c0`, `c1`, `t`: columns and translation of the local → body map.
    ShapeSink(Vec2 c0, Vec2 c1, Vec2 t, std::string owner) : m_c0(c0), m_c1(c1), m_t(t), m_owner(std::move(owner)) {}

    Vec2 Map(Vec2 p) const { return m_c0 * p.x + m_c1 * p.y + m_t; }
    /// Determinant of the map: negative when the collider is mirrored.
    float Determinant() const { return m_c0.x * m_c1.y - m_c0.y * m_c1.x; }

    /// A convex piece of at most 8 points (any winding).
    void AddConvex(std::span<const Vec2> localPoints);
    /// A circle; the radius scales by the larger axis scale.
    void AddCircle(Vec2 localCenter, float localRadius);
    /// A chain. A loop collides on its outside; an open chain collides on
    /// the left of its point order (the top of a ground profile listed left
    /// to right). Ghost points give the neighbours beyond the ends; without
    /// them the ends continue straight.
    void AddChain(std::span<const Vec2> localPoints, bool loop, std::optional<Vec2> ghostStart,
                  std::optional<Vec2> ghostEnd);

    std::vector<std::unique_ptr<b2Shape>>& shapes() { return m_shapes; }
    /// Pieces dropped because they were too small for Box2D after scaling.
    int droppedPieces() const { return m_dropped; }
    const std::string& owner() const { return m_owner; }

private:
    Vec2 m_c0, m_c1, m_t;
    std::string m_owner;
    std::vector<std::unique_ptr<b2Shape>> m_shapes;
    int m_dropped = 0;
};

}  // namespace eng::internal
