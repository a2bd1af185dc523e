#pragma once
// Ear-clipping triangulation of a simple polygon (convex or concave, either
// winding, no holes). Returns index triples into `outline`, each triangle
// counter-clockwise in the xy plane. Collinear points are allowed.
// A polygon that is not simple (crossing edges) or has under 3 points leaves
// what could not be clipped untriangulated and returns false.

#include <vector>

#include "engine/core/math.h"

namespace eng::internal {

bool Triangulate(const std::vector<Vec2>& outline, std::vector<int>& triangles);
/// Signed area, positive for counter-clockwise outlines.
float SignedArea(const std::vector<Vec2>& outline);

}  // namespace eng::internal
