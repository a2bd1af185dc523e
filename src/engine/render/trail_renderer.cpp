#include "engine/render/trail_renderer.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace eng {

void TrailRenderer::Clear() { m_points.clear(); }

Vec3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return Vec3(0.f);
    return m_points[static_cast<size_t>(index)].position;
}

float TrailRenderer::AgeFraction(const Point& p) const {
    if (time <= 0.f) return 1.f;
    return Clamp01((Time::time() - p.birthTime) / time);
}

void TrailRenderer::RemoveExpired(float now) {
    size_t firstAlive = 0;
    while (firstAlive < m_points.size() && now - m_points[firstAlive].birthTime >= time) ++firstAlive;
    if (firstAlive > 0) m_points.erase(m_points.begin(), m_points.begin() + static_cast<std::ptrdiff_t>(firstAlive));
}

void TrailRenderer::OnEnable() {
    // Start from where the object is now rather than drawing a jump across
    // the time it was hidden.
    RemoveExpired(Time::time());
    // At most one point a frame lives `time` seconds: room for them at up
    // to 120 frames a second, so a trail in play does not allocate.
    const size_t room = static_cast<size_t>(std::max(time, 0.f) * 120.f) + 2;
    if (m_points.capacity() < room && room <= 4096) m_points.reserve(room);
}

void TrailRenderer::LateUpdate() {
    const float now = Time::time();
    RemoveExpired(now);
    if (!emitting) return;
    const Vec3 here = transform()->position();
    if (m_points.empty() || glm::distance(m_points.back().position, here) >= minVertexDistance)
        m_points.push_back({here, now});
}

Bounds TrailRenderer::worldBounds() const {
    if (m_points.empty()) return {transform()->position(), Vec3(0.f)};
    Bounds b{m_points.front().position, Vec3(0.f)};
    for (const Point& p : m_points) b.Encapsulate(p.position);
    const float w = std::max(startWidth, endWidth) * 0.5f;
    b.extents += Vec3(w);
    return b;
}

}  // namespace eng
