#pragma once
// A ribbon laid in world space behind a moving object. After each frame's
// updates, while `emitting`, it drops a point where the object is once it has
// moved at least minVertexDistance from the last point; every point lives
// `time` seconds of scaled game time and is then removed, so a trail that
// stops emitting fades out by its own lifetime. Width and colour run from
// start (newest, at the object) to end (a point about to expire). The
// renderer draws it as a camera-facing strip; the points are plain data, so
// trails work headless.

#include <vector>

#include "engine/render/renderer_component.h"

namespace eng {

class TrailRenderer final : public RendererComponent {
public:
    struct Point {
        Vec3 position{0.f};
        float birthTime = 0.f;  ///< s, scaled game time
    };

    float time = 5.f;               ///< s, lifetime of a point
    float startWidth = 1.f;         ///< world units at the newest point
    float endWidth = 0.f;           ///< world units at an expiring point
    Color startColor = Color::White();
    Color endColor{1.f, 1.f, 1.f, 0.f};
    float minVertexDistance = 0.1f;  ///< world units between dropped points
    bool emitting = true;

    /// Removes every point.
    void Clear();
    int positionCount() const { return static_cast<int>(m_points.size()); }
    Vec3 GetPosition(int index) const;
    const std::vector<Point>& points() const { return m_points; }
    /// Age fraction of a point now: 0 just dropped, 1 expiring.
    float AgeFraction(const Point& p) const;

    Color ColorAt(float ageFraction) const { return Lerp(startColor, endColor, ageFraction); }
    float WidthAt(float ageFraction) const { return Lerp(startWidth, endWidth, ageFraction); }

    Bounds worldBounds() const override;

    void OnEnable() override;
    void LateUpdate() override;

private:
    void RemoveExpired(float now);

    std::vector<Point> m_points;  // oldest first
};

}  // namespace eng
