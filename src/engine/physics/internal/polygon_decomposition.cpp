/*
 * Checks polygon outlines and cuts them into convex pieces with a limited number of vertices.
 * CleanOutline welds repeats, drops straight points, rejects crossings and turns the result
 * counter-clockwise, which is the form DecomposeConvex relies on. DecomposeConvex returns a small
 * convex outline as it is; otherwise it clips ears into triangles and merges neighbours while they
 * stay convex. The arithmetic runs in double, while input and output are float.
 */
#include "engine/physics/internal/polygon_decomposition.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <unordered_map>

namespace eng::internal {
namespace {

struct P {
    double x, y;
};

P ToP(Vec2 v) { return {static_cast<double>(v.x), static_cast<double>(v.y)}; }

// Twice the signed area of triangle o, a, b: positive for a left turn. For (0, 0), (1, 0), (0, 1)
// it is 1.
double Cross(P o, P a, P b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

double Dist2(P a, P b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

int Sign(double v, double eps) { return v > eps ? 1 : (v < -eps ? -1 : 0); }

// A plain box test, which is enough only because callers have already found p to lie on the line
// through a and b.
bool OnSegment(P a, P b, P p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

// Do the closed segments ab and cd share a point? `eps` scales the
// orientation tolerance with the coordinates.
bool SegmentsTouch(P a, P b, P c, P d, double eps) {
    // Each sign tells on which side of one segment an end of the other lies. For (0, 0)-(2, 2) and
    // (0, 2)-(2, 0), o1 is 1 and o2 is -1, so the ends lie on opposite sides. Zeros mean an end on
    // the other line, which the OnSegment tests settle.
    const int o1 = Sign(Cross(a, b, c), eps);
    const int o2 = Sign(Cross(a, b, d), eps);
    const int o3 = Sign(Cross(c, d, a), eps);
    const int o4 = Sign(Cross(c, d, b), eps);
    if (o1 != o2 && o3 != o4 && o1 * o2 <= 0 && o3 * o4 <= 0) {
        if (o1 != 0 || o2 != 0) return true;
    }
    if (o1 == 0 && OnSegment(a, b, c)) return true;
    if (o2 == 0 && OnSegment(a, b, d)) return true;
    if (o3 == 0 && OnSegment(c, d, a)) return true;
    if (o4 == 0 && OnSegment(c, d, b)) return true;
    return false;
}

// Sweep over x: only segments whose x ranges overlap are tested, so long
// terrain-like outlines cost about n log n.
bool HasSelfIntersection(const std::vector<P>& p, double eps) {
    const size_t n = p.size();
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    auto minX = [&](size_t i) { return std::min(p[i].x, p[(i + 1) % n].x); };
    auto maxX = [&](size_t i) { return std::max(p[i].x, p[(i + 1) % n].x); };
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return minX(a) < minX(b); });
    for (size_t oi = 0; oi < n; ++oi) {
        const size_t i = order[oi];
        const double hi = maxX(i);
        const P a = p[i], b = p[(i + 1) % n];
        const double ylo = std::min(a.y, b.y), yhi = std::max(a.y, b.y);
        for (size_t oj = oi + 1; oj < n; ++oj) {
            const size_t j = order[oj];
            // The order is by left end, so all later segments start beyond this one too.
            if (minX(j) > hi) break;
            if (j == (i + 1) % n || i == (j + 1) % n) continue;  // neighbours share a vertex
            const P c = p[j], d = p[(j + 1) % n];
            if (std::max(c.y, d.y) < ylo || std::min(c.y, d.y) > yhi) continue;
            if (SegmentsTouch(a, b, c, d, eps)) return true;
        }
    }
    return false;
}

double Scale(const std::vector<P>& p) {
    // Starting at 1 keeps the tolerances built on it from vanishing for tiny outlines.
    double s = 1.0;
    for (const P& q : p) s = std::max({s, std::abs(q.x), std::abs(q.y)});
    return s;
}

}  // namespace

const char* DescribeIssue(PolygonIssue issue) {
    switch (issue) {
        case PolygonIssue::None: return "is valid";
        case PolygonIssue::NotFinite: return "has a NaN or infinite coordinate";
        case PolygonIssue::TooFewPoints: return "has fewer than 3 distinct points";
        case PolygonIssue::ZeroArea: return "has zero area (all points on one line)";
        case PolygonIssue::SelfIntersecting: return "intersects itself";
    }
    return "is invalid";
}

// Shoelace sum, twice the area: positive for counter-clockwise order, 2 for a unit square, 0 for
// an empty list.
double SignedArea2(const std::vector<Vec2>& points) {
    double a = 0.0;
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        const P p = ToP(points[i]), q = ToP(points[(i + 1) % n]);
        a += p.x * q.y - q.x * p.y;
    }
    return a;
}

bool IsConvex(const std::vector<Vec2>& ccw) {
    const size_t n = ccw.size();
    if (n < 3) return false;
    for (size_t i = 0; i < n; ++i)
        if (Cross(ToP(ccw[i]), ToP(ccw[(i + 1) % n]), ToP(ccw[(i + 2) % n])) < 0.0) return false;
    return true;
}

// On failure the caller's points stay as they were; they are replaced only once every check has
// passed.
PolygonIssue CleanOutline(std::vector<Vec2>& points) {
    for (Vec2 v : points)
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) return PolygonIssue::NotFinite;

    // 1. Weld repeated points (including a closing copy of the first).
    const double weld2 = kWeldDistance * kWeldDistance;
    std::vector<P> p;
    p.reserve(points.size());
    for (Vec2 v : points) {
        const P q = ToP(v);
        // Compared with the last kept point, not the last read one, so a chain of tiny steps is
        // not welded away entirely.
        if (!p.empty() && Dist2(p.back(), q) < weld2) continue;
        p.push_back(q);
    }
    while (p.size() > 1 && Dist2(p.back(), p.front()) < weld2) p.pop_back();
    if (p.size() < 3) return PolygonIssue::TooFewPoints;

    // 2. Drop collinear points (straight runs and zero-width spikes).
    const double scale = Scale(p);
    bool removed = true;
    // Repeated until a pass removes nothing, since taking out one point can straighten the corner
    // before it. In (0, 0), (4, 0), (2, 0), (2, 2) the spike tip (4, 0) goes and a triangle
    // remains.
    while (removed && p.size() >= 3) {
        removed = false;
        for (size_t i = 0; i < p.size() && p.size() >= 3;) {
            const size_t n = p.size();
            const P a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
            const double len = std::sqrt(Dist2(a, b) * Dist2(b, c));
            // The first term bounds the sine of the turn, whatever the edge lengths; the second
            // allows for rounding at large coordinates. Equal neighbours left by a removed spike
            // give 0 and go as well.
            if (std::abs(Cross(a, b, c)) <= 1e-9 * len + 1e-15 * scale * scale) {
                p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
                removed = true;
                // The next point has moved into slot i, so i must not advance.
                continue;
            }
            ++i;
        }
    }
    if (p.size() < 3) return PolygonIssue::ZeroArea;

    // Crossings first: a bow tie's lobes cancel to zero signed area.
    if (HasSelfIntersection(p, 1e-12 * scale * scale)) return PolygonIssue::SelfIntersecting;
    double area2 = 0.0;
    for (size_t i = 0; i < p.size(); ++i) {
        const P a = p[i], b = p[(i + 1) % p.size()];
        area2 += a.x * b.y - b.x * a.y;
    }
    if (std::abs(area2) < weld2) return PolygonIssue::ZeroArea;

    // A negative sum means clockwise, while the convexity and ear tests expect left turns.
    if (area2 < 0.0) std::reverse(p.begin(), p.end());
    points.clear();
    for (const P& q : p) points.emplace_back(static_cast<float>(q.x), static_cast<float>(q.y));
    return PolygonIssue::None;
}

namespace {

// Ear clipping of a simple counter-clockwise polygon into triangles (indices).
std::vector<std::array<int, 3>> Triangulate(const std::vector<P>& p) {
    const int n = static_cast<int>(p.size());
    std::vector<std::array<int, 3>> tris;
    tris.reserve(static_cast<size_t>(n));
    // The remaining outline is a ring linked through prev and next, so a corner is cut without
    // moving the others. For n corners the result has n - 2 triangles: 6 give 3 clips plus the
    // final one.
    std::vector<int> prev(static_cast<size_t>(n)), next(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        prev[static_cast<size_t>(i)] = (i + n - 1) % n;
        next[static_cast<size_t>(i)] = (i + 1) % n;
    }
    std::vector<char> reflex(static_cast<size_t>(n), 0);
    auto updateReflex = [&](int i) {
        // Straight corners count as reflex too, which keeps triangles without area from being
        // picked as ears.
        reflex[static_cast<size_t>(i)] =
            Cross(p[static_cast<size_t>(prev[static_cast<size_t>(i)])], p[static_cast<size_t>(i)],
                  p[static_cast<size_t>(next[static_cast<size_t>(i)])]) <= 0.0;
    };
    std::vector<int> reflexList;
    for (int i = 0; i < n; ++i) {
        updateReflex(i);
        if (reflex[static_cast<size_t>(i)]) reflexList.push_back(i);
    }
    std::vector<char> removed(static_cast<size_t>(n), 0);

    auto isEar = [&](int i) {
        if (reflex[static_cast<size_t>(i)]) return false;
        const int ia = prev[static_cast<size_t>(i)], ic = next[static_cast<size_t>(i)];
        const P a = p[static_cast<size_t>(ia)], b = p[static_cast<size_t>(i)], c = p[static_cast<size_t>(ic)];
        // Only reflex vertices can lie inside a convex corner's triangle.
        for (int r : reflexList) {
            if (removed[static_cast<size_t>(r)] || !reflex[static_cast<size_t>(r)]) continue;
            if (r == ia || r == i || r == ic) continue;
            const P q = p[static_cast<size_t>(r)];
            // A different vertex at the same place as a or c lies on the triangle's border and
            // would block the ear for no reason.
            if ((q.x == a.x && q.y == a.y) || (q.x == c.x && q.y == c.y)) continue;
            if (Cross(a, b, q) >= 0.0 && Cross(b, c, q) >= 0.0 && Cross(c, a, q) >= 0.0) return false;
        }
        return true;
    };

    int remaining = n;
    int i = 0;
    int sinceLastClip = 0;
    while (remaining > 3) {
        if (isEar(i) || sinceLastClip > remaining) {
            // sinceLastClip > remaining: rounding left no clean ear; clip the
            // current corner anyway so the loop always ends.
            const int ia = prev[static_cast<size_t>(i)], ic = next[static_cast<size_t>(i)];
            tris.push_back({ia, i, ic});
            removed[static_cast<size_t>(i)] = 1;
            next[static_cast<size_t>(ia)] = ic;
            prev[static_cast<size_t>(ic)] = ia;
            --remaining;
            // Clipping an ear only ever makes its neighbours more convex.
            updateReflex(ia);
            updateReflex(ic);
            if (reflexList.size() > 64 && reflexList.size() > static_cast<size_t>(remaining) / 2) {
                // Shortens the list that isEar scans. Stale entries are skipped there anyway, so
                // this affects speed and not the result.
                std::erase_if(reflexList, [&](int r) { return removed[static_cast<size_t>(r)] || !reflex[static_cast<size_t>(r)]; });
            }
            // Steps back to the corner whose shape just changed, as it may have become an ear.
            i = ia;
            sinceLastClip = 0;
        } else {
            i = next[static_cast<size_t>(i)];
            ++sinceLastClip;
        }
    }
    // Three corners are left, and they form the last triangle.
    tris.push_back({prev[static_cast<size_t>(i)], i, next[static_cast<size_t>(i)]});
    return tris;
}

uint64_t EdgeKey(int from, int to) {
    // Direction matters: (1, 2) and (2, 1) give different keys, so the two sides of a shared edge
    // have separate entries.
    return (static_cast<uint64_t>(static_cast<uint32_t>(from)) << 32) | static_cast<uint32_t>(to);
}

}  // namespace

// Expects a simple counter-clockwise outline. Fewer than 3 points give no pieces.
std::vector<std::vector<Vec2>> DecomposeConvex(const std::vector<Vec2>& ccw, int maxVertices) {
    std::vector<std::vector<Vec2>> out;
    const size_t n = ccw.size();
    if (n < 3) return out;
    std::vector<P> p;
    p.reserve(n);
    for (Vec2 v : ccw) p.push_back(ToP(v));
    if (n <= static_cast<size_t>(maxVertices) && IsConvex(ccw)) {
        out.push_back(ccw);
        return out;
    }

    // Triangles, then greedy merging across shared diagonals.
    std::vector<std::vector<int>> polys;
    for (const auto& t : Triangulate(p)) polys.push_back({t[0], t[1], t[2]});
    std::vector<char> alive(polys.size(), 1);
    std::unordered_map<uint64_t, int> edgeOwner;
    edgeOwner.reserve(polys.size() * 3);
    for (int k = 0; k < static_cast<int>(polys.size()); ++k) {
        const auto& poly = polys[static_cast<size_t>(k)];
        // A diagonal is entered once in each direction, by the triangles on its two sides; an
        // outline edge has one direction only. Looking up the reverse edge therefore finds the
        // neighbour, or nothing at the border.
        for (size_t e = 0; e < 3; ++e) edgeOwner[EdgeKey(poly[e], poly[(e + 1) % 3])] = k;
    }
    const double eps = 1e-12 * Scale(p) * Scale(p);
    auto convexAt = [&](const std::vector<int>& poly, size_t at) {
        const size_t m = poly.size();
        return Cross(p[static_cast<size_t>(poly[(at + m - 1) % m])], p[static_cast<size_t>(poly[at])],
                     p[static_cast<size_t>(poly[(at + 1) % m])]) >= -eps;
    };

    bool merged = true;
    // Ends because each merge retires one piece. Another pass is needed after a merge, since a
    // grown piece may fit a neighbour that was turned down before.
    while (merged) {
        merged = false;
        for (int k = 0; k < static_cast<int>(polys.size()); ++k) {
            if (!alive[static_cast<size_t>(k)]) continue;
            for (size_t e = 0; e < polys[static_cast<size_t>(k)].size(); ++e) {
                std::vector<int>& a = polys[static_cast<size_t>(k)];
                const int u = a[e], v = a[(e + 1) % a.size()];
                auto it = edgeOwner.find(EdgeKey(v, u));
                if (it == edgeOwner.end()) continue;
                const int q = it->second;
                if (q == k || !alive[static_cast<size_t>(q)]) continue;
                const std::vector<int>& b = polys[static_cast<size_t>(q)];
                // The two shared vertices are counted once: two triangles make 3 + 3 - 2 = 4.
                if (a.size() + b.size() - 2 > static_cast<size_t>(maxVertices)) continue;
                // a = [.., u, v, ..]; b = [.., v, u, ..]. Merged: a from v round
                // to u, then b strictly between u and v.
                std::vector<int> m;
                // Example: a = [0, 1, 2] with u = 2, v = 0 and b = [0, 2, 3]. Going round a from v
                // gives 0, 1, 2, and b adds 3, so m = [0, 1, 2, 3].
                m.reserve(a.size() + b.size() - 2);
                const size_t sa = (e + 1) % a.size();
                for (size_t s = 0; s < a.size(); ++s) m.push_back(a[(sa + s) % a.size()]);
                const size_t ub = static_cast<size_t>(std::find(b.begin(), b.end(), u) - b.begin());
                for (size_t s = 1; s + 1 < b.size(); ++s) m.push_back(b[(ub + s) % b.size()]);
                // Only the corners at u and v changed.
                const size_t at_u = a.size() - 1;  // m[0] = v, m[a.size()-1] = u
                if (!convexAt(m, 0) || !convexAt(m, at_u)) continue;
                // The shared edge is now inside the piece, so both directions leave the map. The
                // edges taken over from b are then pointed at k, or later lookups would end at the
                // retired piece.
                edgeOwner.erase(EdgeKey(u, v));
                edgeOwner.erase(EdgeKey(v, u));
                for (size_t s = 0; s < m.size(); ++s) {
                    const uint64_t key = EdgeKey(m[s], m[(s + 1) % m.size()]);
                    auto owner = edgeOwner.find(key);
                    if (owner != edgeOwner.end()) owner->second = k;
                }
                alive[static_cast<size_t>(q)] = 0;
                a = std::move(m);
                merged = true;
                // The loop's ++e wraps this round to 0.
                e = static_cast<size_t>(-1);  // restart this piece's edges
            }
        }
    }

    for (size_t k = 0; k < polys.size(); ++k) {
        if (!alive[k]) continue;
        std::vector<Vec2> piece;
        piece.reserve(polys[k].size());
        // Uses the caller's own float points, so neighbouring pieces share exactly equal corners.
        for (int idx : polys[k]) piece.push_back(ccw[static_cast<size_t>(idx)]);
        out.push_back(std::move(piece));
    }
    return out;
}

}  // namespace eng::internal
