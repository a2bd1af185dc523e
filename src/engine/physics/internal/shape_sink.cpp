/*
 * Turns mapped points into Box2D polygon, circle and chain shapes, and screens out geometry that
 * Box2D would alter or assert on. The three Add methods follow one path: map the input through the
 * placement, weld or measure it, then either append a shape to m_shapes or raise m_dropped. Checks
 * run after mapping, since a small scale can push a sound local outline below Box2D's limits.
 * Sizes and windings are therefore judged in the body's frame.
 */
#include "engine/physics/internal/shape_sink.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace eng::internal {
namespace {

// Positive when o→a→b turns left, zero when the points are collinear. Coordinates widen to double
// before subtracting, so nearly flat corners keep their sign better than in float.
double Cross(b2Vec2 o, b2Vec2 a, b2Vec2 b) {
    return (static_cast<double>(a.x) - o.x) * (static_cast<double>(b.y) - o.y) -
           (static_cast<double>(a.y) - o.y) * (static_cast<double>(b.x) - o.x);
}

// Convex hull (monotone chain), counter-clockwise, after welding points the
// way b2PolygonShape::Set does. Returns fewer than 3 points when degenerate.
std::vector<b2Vec2> WeldedHull(std::vector<b2Vec2> pts) {
    const float weld2 = (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);
    std::vector<b2Vec2> unique;
    for (const b2Vec2& v : pts) {
        // Welding is greedy: a point is compared with the points kept so far, so the earlier one
        // of a close pair survives.
        bool keep = true;
        for (const b2Vec2& u : unique)
            if (b2DistanceSquared(u, v) < weld2) keep = false;
        if (keep) unique.push_back(v);
    }
    if (unique.size() < 3) return unique;
    // The chain passes below rely on this order, by x and then by y.
    std::sort(unique.begin(), unique.end(), [](const b2Vec2& a, const b2Vec2& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    std::vector<b2Vec2> hull(unique.size() * 2);
    size_t k = 0;
    // Lower hull, left to right. Popping on zero as well as on right turns removes collinear
    // points, so points on one line end as 2 and the caller drops them.
    for (size_t i = 0; i < unique.size(); ++i) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], unique[i]) <= 0.0) --k;
        hull[k++] = unique[i];
    }
    // Upper hull, right to left. The bound t keeps the finished lower hull from being popped, and
    // the walk starts at the second-last point because the last is already stored.
    for (size_t i = unique.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && Cross(hull[k - 2], hull[k - 1], unique[i]) <= 0.0) --k;
        hull[k++] = unique[i];
    }
    // The upper pass ends on the starting point again; cut that repeat.
    hull.resize(k - 1);
    return hull;
}

}  // namespace

void ShapeSink::AddConvex(std::span<const Vec2> localPoints) {
    std::vector<b2Vec2> pts;
    pts.reserve(localPoints.size());
    for (Vec2 p : localPoints) {
        const Vec2 q = Map(p);
        pts.emplace_back(q.x, q.y);
    }
    std::vector<b2Vec2> hull = WeldedHull(std::move(pts));
    // Shoelace sum, twice the hull's area: a 1 × 1 square gives 2.
    double area2 = 0.0;
    for (size_t i = 0; i < hull.size(); ++i) {
        const b2Vec2 a = hull[i], b = hull[(i + 1) % hull.size()];
        area2 += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    // Box2D turns anything smaller into a 2 × 2 box (or asserts): drop it.
    if (hull.size() < 3 || hull.size() > b2_maxPolygonVertices || area2 < 8.0 * b2_epsilon) {
        ++m_dropped;
        return;
    }
    auto shape = std::make_unique<b2PolygonShape>();
    shape->Set(hull.data(), static_cast<int32>(hull.size()));
    m_shapes.push_back(std::move(shape));
}

void ShapeSink::AddCircle(Vec2 localCenter, float localRadius) {
    // A circle cannot become an ellipse: with axis scales 2 and 1, radius 0.5 becomes 1.
    const float scale = std::max(glm::length(m_c0), glm::length(m_c1));
    const float radius = localRadius * scale;
    // Written as a negated comparison so that a NaN radius is dropped too.
    if (!(radius > b2_linearSlop) || !std::isfinite(radius)) {
        ++m_dropped;
        return;
    }
    auto shape = std::make_unique<b2CircleShape>();
    const Vec2 c = Map(localCenter);
    shape->m_p.Set(c.x, c.y);
    shape->m_radius = radius;
    m_shapes.push_back(std::move(shape));
}

void ShapeSink::AddChain(std::span<const Vec2> localPoints, bool loop, std::optional<Vec2> ghostStart,
                         std::optional<Vec2> ghostEnd) {
    // Box2D asserts on chain vertices closer than its linear slop: weld them.
    const float minDist2 = (1.05f * b2_linearSlop) * (1.05f * b2_linearSlop);
    std::vector<b2Vec2> pts;
    pts.reserve(localPoints.size());
    int welded = 0;
    for (Vec2 p : localPoints) {
        const Vec2 q = Map(p);
        const b2Vec2 v(q.x, q.y);
        // Compares with the last kept point, not the last input. With a 5 mm slop and points 3 mm
        // apart, the second is merged but the third, 6 mm away, stays.
        if (!pts.empty() && b2DistanceSquared(pts.back(), v) < minDist2) {
            ++welded;
            continue;
        }
        pts.push_back(v);
    }
    // CreateLoop joins the last point to the first itself, so a repeated closing point must go.
    if (loop)
        while (pts.size() > 1 && b2DistanceSquared(pts.back(), pts.front()) < minDist2) {
            pts.pop_back();
            ++welded;
        }
    if (welded > 0)
        LogOnce(LogLevel::Warning, Str(m_owner, ": ", welded,
                                       " chain points closer than 5 mm to their neighbour were merged"));
    const size_t need = loop ? 3 : 2;
    if (pts.size() < need) {
        ++m_dropped;
        return;
    }
    b2Vec2 prev, next;
    if (!loop) {
        // A missing ghost mirrors the neighbour through the end: points (0,0), (1,0) give (-1,0).
        prev = ghostStart ? b2Vec2(Map(*ghostStart).x, Map(*ghostStart).y) : pts[0] + (pts[0] - pts[1]);
        const size_t n = pts.size();
        next = ghostEnd ? b2Vec2(Map(*ghostEnd).x, Map(*ghostEnd).y) : pts[n - 1] + (pts[n - 1] - pts[n - 2]);
    }
    // Box2D chains collide on the right of their direction. A loop must run
    // counter-clockwise to be solid outside; an open chain is reversed so its
    // solid side is the left of the caller's order (a mirror flips sides).
    bool reverse = false;
    if (loop) {
        double area2 = 0.0;
        for (size_t i = 0; i < pts.size(); ++i) {
            const b2Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
            area2 += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
        }
        reverse = area2 < 0.0;
    } else {
        // Without a mirror, a left-to-right ground line is reversed so its right side faces up; a
        // mirrored map has already swapped the sides.
        reverse = Determinant() > 0.f;
    }
    if (reverse) {
        std::reverse(pts.begin(), pts.end());
        // Each ghost must stay beside its own end once the order flips.
        std::swap(prev, next);
    }
    auto shape = std::make_unique<b2ChainShape>();
    if (loop)
        shape->CreateLoop(pts.data(), static_cast<int32>(pts.size()));
    else
        shape->CreateChain(pts.data(), static_cast<int32>(pts.size()), prev, next);
    m_shapes.push_back(std::move(shape));
}

}  // namespace eng::internal
