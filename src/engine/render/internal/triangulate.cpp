/*
 * Cuts a polygon into triangles by repeatedly removing a corner whose triangle holds no other
 * outline point. Triangulate first rejects crossing edges, then uses SignedArea to put the indices
 * in counter-clockwise order, so that a positive Cross means a convex corner in every later test.
 */
#include "engine/render/internal/triangulate.h"

namespace eng::internal {

// Shoelace sum, kept in double to limit rounding. For the square (0,0), (1,0), (1,1), (0,1) the
// terms are 0, 1, 1, 0, giving area 1. An empty outline gives 0.
float SignedArea(const std::vector<Vec2>& outline) {
    double a = 0.0;
    const size_t n = outline.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec2 p = outline[i], q = outline[(i + 1) % n];
        a += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    return static_cast<float>(a * 0.5);
}

namespace {
// Twice the signed area of abc: positive for a left turn at b, negative for a right turn, zero
// when collinear.
double Cross(Vec2 a, Vec2 b, Vec2 c) {
    return (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
           (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - a.x);
}
// p inside or on the edge of the counter-clockwise triangle abc.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return Cross(a, b, p) >= 0.0 && Cross(b, c, p) >= 0.0 && Cross(c, a, p) >= 0.0;
}
// Segments pq and rs cross at a point inside both (touching ends do not count).
bool ProperlyCross(Vec2 p, Vec2 q, Vec2 r, Vec2 s) {
    const double d1 = Cross(p, q, r), d2 = Cross(p, q, s), d3 = Cross(r, s, p), d4 = Cross(r, s, q);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Tests each pair of edges that share no corner, so the cost grows with the square of the point
// count.
bool IsSimple(const std::vector<Vec2>& outline) {
    const size_t n = outline.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
            if (ProperlyCross(outline[i], outline[(i + 1) % n], outline[j], outline[(j + 1) % n])) return false;
        }
    return true;
}
}  // namespace

// Appends to `triangles` without clearing it. If clipping gets stuck, the triangles found so far
// stay in the list although the result is false.
bool Triangulate(const std::vector<Vec2>& outline, std::vector<int>& triangles) {
    const int n = static_cast<int>(outline.size());
    if (n < 3 || !IsSimple(outline)) return false;
    std::vector<int> ring(static_cast<size_t>(n));
    const bool ccw = SignedArea(outline) >= 0.f;
    // A clockwise outline is walked backwards, 3, 2, 1, 0 for four points, while the stored values
    // remain indices into the caller's outline.
    for (int i = 0; i < n; ++i) ring[static_cast<size_t>(i)] = ccw ? i : n - 1 - i;

    auto at = [&](int k) { return outline[static_cast<size_t>(ring[static_cast<size_t>(k)])]; };
    // Counts corners refused in a row. Up to one full round only true ears are taken; after that
    // collinear points may go too, and beyond two rounds the loop gives up, which guarantees that
    // it ends.
    int misses = 0;
    int k = 0;
    while (ring.size() > 3) {
        const int m = static_cast<int>(ring.size());
        const int i0 = (k + m - 1) % m, i1 = k % m, i2 = (k + 1) % m;
        const Vec2 a = at(i0), b = at(i1), c = at(i2);
        const double turn = Cross(a, b, c);
        bool ear = turn > 0.0;
        if (ear) {
            for (int j = 0; j < m && ear; ++j) {
                if (j == i0 || j == i1 || j == i2) continue;
                const Vec2 p = at(j);
                // Points equal to a corner (touching outlines) do not block.
                if (p == a || p == b || p == c) continue;
                if (InTriangle(p, a, b, c)) ear = false;
            }
        } else if (turn == 0.0 && misses >= m) {
            // Only collinear runs are left in a spot: drop the middle point.
            ear = true;
        }
        if (ear) {
            // A collinear corner leaves the ring without adding a triangle of zero area.
            if (turn != 0.0) {
                triangles.push_back(ring[static_cast<size_t>(i0)]);
                triangles.push_back(ring[static_cast<size_t>(i1)]);
                triangles.push_back(ring[static_cast<size_t>(i2)]);
            }
            ring.erase(ring.begin() + i1);
            misses = 0;
            // After the erase, index i1 holds the next corner; the modulo wraps to 0 when the last
            // one was removed.
            k = i1 % static_cast<int>(ring.size());
            continue;
        }
        if (++misses > 2 * m) return false;  // not a simple polygon
        k = (k + 1) % m;
    }
    // The last three points may be collinear; then nothing is added and the result is still true.
    if (Cross(at(0), at(1), at(2)) > 0.0)
        triangles.insert(triangles.end(), {ring[0], ring[1], ring[2]});
    return true;
}

}  // namespace eng::internal
