#pragma once
// Polygon outlines → convex pieces for Box2D (at most 8 vertices each).
// CleanOutline validates and normalises an outline; DecomposeConvex splits a
// clean counter-clockwise simple polygon by ear clipping and then merges the
// triangles back into convex pieces (Hertel–Mehlhorn: drop a diagonal when
// both sides stay convex and the piece stays within the vertex limit).
// Geometry runs in double precision; no Box2D here.

#include <vector>

#include "engine/core/math.h"

namespace eng::internal {

enum class PolygonIssue {
    None,
    NotFinite,         ///< a NaN or infinite coordinate
    TooFewPoints,      ///< fewer than 3 distinct points
    ZeroArea,          ///< all points on one line (or an area below the weld tolerance)
    SelfIntersecting,  ///< two edges cross or touch
};

/// Words for log messages ("has fewer than 3 distinct points", ...).
const char* DescribeIssue(PolygonIssue issue);

/// Points closer than this are one point (Box2D welds at half its linear slop).
inline constexpr double kWeldDistance = 0.0025;

/// Drops repeated points (closer than kWeldDistance, the closing duplicate
/// included) and collinear points, rejects degenerate or self-intersecting
/// outlines, and turns the rest counter-clockwise.
PolygonIssue CleanOutline(std::vector<Vec2>& points);

/// Convex pieces, each counter-clockwise with 3..maxVertices points, covering
/// the clean polygon `ccw` exactly.
std::vector<std::vector<Vec2>> DecomposeConvex(const std::vector<Vec2>& ccw, int maxVertices = 8);

/// Twice the signed area (positive counter-clockwise).
double SignedArea2(const std::vector<Vec2>& points);
bool IsConvex(const std::vector<Vec2>& ccw);

}  // namespace eng::internal
