#pragma once
// An outline made of line segments (a Box2D chain), for long ground profiles.
// As a loop it is solid from outside and wheels roll across its vertices
// without ghost bumps; use loops for terrain. As an open chain it collides on
// the left of its point order (the top of a ground profile listed left to
// right); the optional adjacent points say how the outline continues past
// each end so bodies slide smoothly over the end vertices too.
// Chains have no inside: a point query finds nothing and a ray that starts
// within meets the outline itself (rays see chain segments from both sides;
// only collisions are one-sided).

#include <optional>
#include <vector>

#include "engine/physics/collider2d.h"

namespace eng {

class EdgeCollider2D final : public Collider2D {
public:
    const std::vector<Vec2>& points() const { return m_points; }
    /// Replaces the points (local space). A loop needs 3 distinct points, an
    /// open chain 2; fewer are refused with a logged error. Returns false then.
    bool SetPoints(std::vector<Vec2> points);
    bool loop() const { return m_loop; }
    void SetLoop(bool loop);
    /// Neighbours beyond the first and last point of an open chain.
    void SetAdjacentPoints(std::optional<Vec2> beforeStart, std::optional<Vec2> afterEnd);
    /// Segments in the outline.
    int edgeCount() const;

protected:
    void BuildShapes(internal::ShapeSink& sink) const override;
    const char* TypeLabel() const override { return "EdgeCollider2D"; }

private:
    bool Validate(const std::vector<Vec2>& points, bool loop) const;

    std::vector<Vec2> m_points;
    bool m_loop = false;
    std::optional<Vec2> m_adjacentStart;
    std::optional<Vec2> m_adjacentEnd;
};

}  // namespace eng
