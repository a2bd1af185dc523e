/*
 * Checks an outline and splits it into convex pieces once, when a path is set, so building shapes
 * later means just shifting the stored pieces by the offset and handing them to the sink.
 */
#include "engine/physics/polygon_collider2d.h"

#include "engine/core/log.h"
#include "engine/physics/internal/polygon_decomposition.h"
#include "engine/physics/internal/shape_sink.h"

namespace eng {

namespace {
// Lives as long as the program, so GetPath can return a reference to it for a bad index.
const std::vector<Vec2> kNoPoints;
}

void PolygonCollider2D::SetPathCount(int count) {
    if (count < 0) count = 0;
    if (count == pathCount()) return;
    m_paths.resize(static_cast<size_t>(count));
    RebuildShapes();
}

const std::vector<Vec2>& PolygonCollider2D::GetPath(int index) const {
    if (index < 0 || index >= pathCount()) return kNoPoints;
    return m_paths[static_cast<size_t>(index)].points;
}

bool PolygonCollider2D::SetPath(int index, std::vector<Vec2> points) {
    ENG_ASSERT(index >= 0, "PolygonCollider2D::SetPath needs a path index ≥ 0");
    if (index < 0) return false;
    // Setting index 3 on an empty list makes four paths, with 0 to 2 left empty.
    if (index >= pathCount()) m_paths.resize(static_cast<size_t>(index) + 1);
    Path& path = m_paths[static_cast<size_t>(index)];
    path.points = points;
    path.pieces.clear();
    std::vector<Vec2> clean = std::move(points);
    const internal::PolygonIssue issue = internal::CleanOutline(clean);
    bool ok = issue == internal::PolygonIssue::None;
    if (ok) {
        path.pieces = internal::DecomposeConvex(clean, 8);
    } else {
        LogError(Str(Describe(TypeLabel()), ": path ", index, " (", path.points.size(), " points) ",
                     internal::DescribeIssue(issue), "; it is refused and adds no shape. Fix the outline."));
    }
    // Runs after a refusal too: the pieces were cleared above, so the shapes of the previous
    // outline must go.
    RebuildShapes();
    return ok;
}

int PolygonCollider2D::pieceCount() const {
    int n = 0;
    for (const Path& p : m_paths) n += static_cast<int>(p.pieces.size());
    return n;
}

void PolygonCollider2D::BuildShapes(internal::ShapeSink& sink) const {
    const Vec2 o = offset();
    std::vector<Vec2> moved;
    for (const Path& path : m_paths)
        for (const auto& piece : path.pieces) {
            // One buffer serves each piece in turn; the stored pieces stay free of the offset.
            moved.clear();
            for (Vec2 p : piece) moved.push_back(p + o);
            sink.AddConvex(moved);
        }
}

}  // namespace eng
