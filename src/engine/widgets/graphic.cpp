/*
 * Gives drawable elements their default behaviour: a flat quad over the RectTransform's rect and a
 * hit test against that same rect, both open to overriding. Awake ensures the RectTransform
 * exists; the other methods look it up on each call and fall back to null, false or no triangles
 * without one.
 */
#include "engine/widgets/graphic.h"

#include "engine/core/game_object.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/rect_transform.h"

namespace eng {

void Graphic::Awake() { EnsureRectTransform(*gameObject()); }

RectTransform* Graphic::rectTransform() const { return gameObject() ? gameObject()->GetComponent<RectTransform>() : nullptr; }

Canvas* Graphic::canvas() const {
    RectTransform* rt = rectTransform();
    return rt ? rt->rootCanvas() : nullptr;
}

void Graphic::PopulateMesh(std::vector<UiVertex>& out) const {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    AddQuad(out, rt->rect(), Rect(0.f, 0.f, 1.f, 1.f), color);
}

bool Graphic::IsRaycastLocationValid(Vec2 localPoint) const {
    RectTransform* rt = rectTransform();
    if (!rt) return false;
    const Rect r = rt->rect();
    // Edges count as inside, so neighbours that touch both accept a point on their shared edge.
    return localPoint.x >= r.xMin() && localPoint.x <= r.xMax() && localPoint.y >= r.yMin() && localPoint.y <= r.yMax();
}

void Graphic::AddQuad(std::vector<UiVertex>& out, const Rect& p, const Rect& uv, Color c) {
    const UiVertex bl{{p.xMin(), p.yMin()}, {uv.xMin(), uv.yMin()}, c};
    const UiVertex tl{{p.xMin(), p.yMax()}, {uv.xMin(), uv.yMax()}, c};
    const UiVertex tr{{p.xMax(), p.yMax()}, {uv.xMax(), uv.yMax()}, c};
    const UiVertex br{{p.xMax(), p.yMin()}, {uv.xMax(), uv.yMin()}, c};
    // Both triangles share the bl-tr diagonal and run clockwise with y up.
    out.insert(out.end(), {bl, tl, tr, bl, tr, br});
}

}  // namespace eng
