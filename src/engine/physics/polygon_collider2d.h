#pragma once
// Any simple polygon, convex or concave, given as one or more paths (outlines
// in the object's local space, either winding). Concave outlines are split
// into convex pieces of at most 8 vertices. A path with fewer than 3 distinct
// points, zero area or crossing edges is refused with a logged error naming
// the object and adds no shape (never a stand-in box). Paths may be replaced
// at run time. Paths are separate solids (no holes).

#include <vector>

#include "engine/physics/collider2d.h"

namespace eng {

class PolygonCollider2D final : public Collider2D {
public:
    int pathCount() const { return static_cast<int>(m_paths.size()); }
    /// Sets the number of paths (new ones start empty).
    void SetPathCount(int count);
    const std::vector<Vec2>& GetPath(int index) const;
    /// Replaces path `index` (growing the path list when needed). Returns
    /// false when the path was refused.
    bool SetPath(int index, std::vector<Vec2> points);
    /// Path 0 (the common single-outline case).
    const std::vector<Vec2>& points() const { return GetPath(0); }
    bool SetPoints(std::vector<Vec2> points) { return SetPath(0, std::move(points)); }
    /// Convex pieces the valid paths were split into (local space).
    int pieceCount() const;

protected:
    void BuildShapes(internal::ShapeSink& sink) const override;
    const char* TypeLabel() const override { return "PolygonCollider2D"; }

private:
    struct Path {
        std::vector<Vec2> points;                // as given
        std::vector<std::vector<Vec2>> pieces;   // convex, local space; empty when refused
    };
    std::vector<Path> m_paths;
};

}  // namespace eng
