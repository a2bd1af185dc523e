/*
 * Computes where a UI rectangle lies inside its parent's and keeps the Transform's local position
 * in step. A layout setter first adopts a move made through the Transform, then changes its fields
 * and runs Refresh(), which collects the chain of parents and calls UpdateFromParent() from the
 * top down, each rect feeding the next. The last written local position is the baseline: a
 * difference from it counts as an outside move. World and screen queries refresh first, since the
 * world matrix depends on those positions.
 */
#include "engine/widgets/rect_transform.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/widgets/canvas.h"

namespace eng {
namespace {

bool Differs(Vec3 a, Vec3 b) { return a.x != b.x || a.y != b.y || a.z != b.z; }

}  // namespace

GameObject* CreateUiObject(std::string name, Transform* parent) {
    GameObject* go = GameObject::Create(std::move(name), parent);
    go->AddComponent<RectTransform>();
    return go;
}

RectTransform* EnsureRectTransform(GameObject& object) {
    if (RectTransform* rt = object.GetComponent<RectTransform>()) return rt;
    return object.AddComponent<RectTransform>();
}

Vec2 RectTransform::anchoredPosition() const {
    // A move through the Transform (SetPosition, a tween of the local
    // position) is adopted here; no parent rect is needed for that.
    if (m_wroteLocal) {
        const Vec3 local = transform()->localPosition();
        if (Differs(local, m_writtenLocal)) {
            // The baseline moves along with the adopted delta, so a second call adds nothing. With
            // a baseline x of 10 and a local x of 15, the anchored position gains 5 once.
            m_anchoredPosition += Vec2(local.x - m_writtenLocal.x, local.y - m_writtenLocal.y);
            m_writtenLocal = local;
        }
    }
    return m_anchoredPosition;
}

Vec2 RectTransform::offsetMin() const { return anchoredPosition() - m_sizeDelta * m_pivot; }
Vec2 RectTransform::offsetMax() const { return anchoredPosition() + m_sizeDelta * (Vec2(1.f) - m_pivot); }

void RectTransform::MarkChanged() {
    // Write the Transform at once so code that reads positions right after a
    // change sees the new layout.
    if (gameObject()) Refresh();
}

void RectTransform::SetAnchorMin(Vec2 v) {
    anchoredPosition();
    m_anchorMin = v;
    MarkChanged();
}

void RectTransform::SetAnchorMax(Vec2 v) {
    anchoredPosition();
    m_anchorMax = v;
    MarkChanged();
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    anchoredPosition();
    m_anchorMin = min;
    m_anchorMax = max;
    MarkChanged();
}

void RectTransform::SetPivot(Vec2 v) {
    anchoredPosition();
    m_pivot = v;
    MarkChanged();
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
    // Takes in a pending outside move before the value is replaced. Otherwise the refresh below
    // would find that move still open and add it on top of v.
    anchoredPosition();
    m_anchoredPosition = v;
    MarkChanged();
}

void RectTransform::SetAnchoredPositionX(float x) { SetAnchoredPosition({x, anchoredPosition().y}); }
void RectTransform::SetAnchoredPositionY(float y) { SetAnchoredPosition({anchoredPosition().x, y}); }

void RectTransform::SetSizeDelta(Vec2 v) {
    anchoredPosition();
    m_sizeDelta = v;
    MarkChanged();
}

// Moves the lower-left corner while the upper-right one stays. With pivot 0.5, size 100 and
// position 0, offsetMin is -50; setting -70 gives offset -20, size 120 and position -10, so
// offsetMax is still -10 + 60 = 50.
void RectTransform::SetOffsetMin(Vec2 v) {
    const Vec2 offset = v - offsetMin();
    anchoredPosition();
    m_sizeDelta -= offset;
    m_anchoredPosition += offset * (Vec2(1.f) - m_pivot);
    MarkChanged();
}

// The mirror case: the pivot takes its own share of the offset, so offsetMin stays put.
void RectTransform::SetOffsetMax(Vec2 v) {
    const Vec2 offset = v - offsetMax();
    anchoredPosition();
    m_sizeDelta += offset;
    m_anchoredPosition += offset * m_pivot;
    MarkChanged();
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    // Needed first, because the parent rect used below is the one stored by the last refresh.
    Refresh();
    const int i = static_cast<int>(axis);
    const float parentSize = i == 0 ? m_parentRect.width : m_parentRect.height;
    // Solves anchor box plus sizeDelta for sizeDelta: for size 300 in a 1280 wide parent with
    // anchors 0.25 and 0.75 the box is 640, so it becomes -340.
    m_sizeDelta[i] = size - parentSize * (m_anchorMax[i] - m_anchorMin[i]);
    MarkChanged();
}

void RectTransform::SetCentered(Vec2 size, Vec2 position) {
    anchoredPosition();
    m_anchorMin = m_anchorMax = m_pivot = {0.5f, 0.5f};
    m_sizeDelta = size;
    m_anchoredPosition = position;
    MarkChanged();
}

void RectTransform::SetStretchFull() {
    anchoredPosition();
    m_anchorMin = {0.f, 0.f};
    m_anchorMax = {1.f, 1.f};
    m_sizeDelta = {0.f, 0.f};
    m_anchoredPosition = {0.f, 0.f};
    MarkChanged();
}

RectTransform* RectTransform::parentRectTransform() const {
    if (!gameObject()) return nullptr;
    Transform* parent = transform()->parent();
    // Looks at the direct parent alone, so a plain object in between ends the chain and the
    // element below it is laid out as a top one.
    return parent ? parent->gameObject()->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::rootCanvas() const {
    if (!gameObject()) return nullptr;
    Canvas* found = nullptr;
    // Runs to the top without stopping at a hit, so the outermost enabled canvas wins.
    for (Transform* t = transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>())
            if (c->enabled()) found = c;
    return found;
}

Rect RectTransform::UpdateFromParent(const Rect& parentRect) const {
    anchoredPosition();
    m_parentRect = parentRect;
    Transform* t = transform();
    Canvas* canvas = gameObject()->GetComponent<Canvas>();
    if (canvas && canvas->enabled() && canvas->isRootCanvas()) {
        // The canvas covers the screen: its own values are driven.
        const Vec2 screen = Canvas::ScreenSize();
        const float scale = canvas->scaleFactor();
        const Vec2 size = screen / scale;
        m_anchorMin = m_anchorMax = {0.f, 0.f};
        m_pivot = {0.5f, 0.5f};
        m_sizeDelta = size;
        m_rect = Rect(-0.5f * size.x, -0.5f * size.y, size.x, size.y);
        const Vec3 worldCentre{0.5f * screen.x, 0.5f * screen.y, 0.f};
        Vec3 local = worldCentre;
        Vec3 scale3{scale, scale, 1.f};
        if (Transform* parent = t->parent()) {
            // Converts the world target to local values so the parent cancels out: canvas scale
            // 1.5 below a parent scale of 2 becomes 0.75. An axis with zero parent scale takes the
            // undivided value.
            local = parent->InverseTransformPoint(worldCentre);
            const Vec3 ps = parent->lossyScale();
            scale3 = {ps.x != 0.f ? scale / ps.x : scale, ps.y != 0.f ? scale / ps.y : scale, ps.z != 0.f ? 1.f / ps.z : 1.f};
            if (t->rotation() != Quat(1.f, 0.f, 0.f, 0.f)) t->SetRotation(Quat(1.f, 0.f, 0.f, 0.f));
        } else if (t->localRotation() != Quat(1.f, 0.f, 0.f, 0.f)) {
            t->SetLocalRotation(Quat(1.f, 0.f, 0.f, 0.f));
        }
        if (Differs(t->localScale(), scale3)) t->SetLocalScale(scale3);
        if (Differs(t->localPosition(), local)) t->SetLocalPosition(local);
        m_anchoredPosition = {0.f, 0.f};
        m_writtenLocal = t->localPosition();
        m_wroteLocal = true;
        return m_rect;
    }

    const Vec2 pMin = parentRect.min();
    const Vec2 pSize = parentRect.size();
    const Vec2 aMin = pMin + m_anchorMin * pSize;
    const Vec2 aMax = pMin + m_anchorMax * pSize;
    const Vec2 size = (aMax - aMin) + m_sizeDelta;
    const Vec2 reference = aMin + (aMax - aMin) * m_pivot;
    const Vec3 current = t->localPosition();
    // In a parent rect centred on its pivot, centre anchors put the reference at (0, 0), so an
    // anchored position of (10, 20) is also the local one. The layout leaves z as it was.
    const Vec3 local{reference.x + m_anchoredPosition.x, reference.y + m_anchoredPosition.y, current.z};
    // A non-finite result isn't written; the baseline below is then the position still in place,
    // and no false move is seen later.
    if (IsFinite(local) && Differs(current, local)) t->SetLocalPosition(local);
    m_writtenLocal = t->localPosition();
    m_wroteLocal = true;
    m_rect = Rect(-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y);
    return m_rect;
}

void RectTransform::Refresh() const {
    if (!gameObject()) return;
    // Top-down along the chain of RectTransform ancestors. Asked many times
    // a frame (every drawn element): the chain lives on the stack unless
    // the tree is unusually deep.
    constexpr int kShallow = 48;
    const RectTransform* shallow[kShallow];
    int depth = 0;
    const RectTransform* rt = this;
    // Gathers from this element upwards: with 50 levels the nearest 48 go on the stack and the top
    // 2 in the vector. The vector is played back first, as a child needs its parent's finished
    // rect.
    for (; rt && depth < kShallow; rt = rt->parentRectTransform()) shallow[depth++] = rt;
    std::vector<const RectTransform*> deep;
    for (; rt; rt = rt->parentRectTransform()) deep.push_back(rt);
    Rect parentRect{};
    for (auto it = deep.rbegin(); it != deep.rend(); ++it) parentRect = (*it)->UpdateFromParent(parentRect);
    for (int i = depth - 1; i >= 0; --i) parentRect = shallow[i]->UpdateFromParent(parentRect);
}

Rect RectTransform::rect() const {
    Refresh();
    return m_rect;
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const {
    const Rect r = rect();
    const Mat4& m = transform()->localToWorldMatrix();
    const std::array<Vec2, 4> local = {Vec2{r.xMin(), r.yMin()}, Vec2{r.xMin(), r.yMax()}, Vec2{r.xMax(), r.yMax()},
                                       Vec2{r.xMax(), r.yMin()}};
    std::array<Vec3, 4> out;
    for (size_t i = 0; i < 4; ++i) out[i] = Vec3(m * Vec4(local[i], 0.f, 1.f));
    return out;
}

Rect RectTransform::ScreenRect() const {
    const std::array<Vec3, 4> c = GetWorldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec3& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return Rect::MinMax(x0, y0, x1, y1);
}

bool RectTransform::ScreenPointToLocal(Vec2 screenPoint, Vec2& local) const {
    Refresh();
    // Solve the 2D affine part of the world matrix (UI lives in the z = 0 plane).
    const Mat4& m = transform()->localToWorldMatrix();
    // The matrix is indexed by column, then row, with the translation in column 3. With a = d = 2,
    // b = c = 0 and p = (10, 6), det is 4 and the result is (5, 3).
    const float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
    const float det = a * d - b * c;
    if (std::abs(det) < 1e-12f) return false;
    const Vec2 p = screenPoint - Vec2(m[3][0], m[3][1]);
    local = {(d * p.x - b * p.y) / det, (-c * p.x + a * p.y) / det};
    return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPoint) const {
    Vec2 local;
    if (!ScreenPointToLocal(screenPoint, local)) return false;
    // Already current, as the call above refreshed it. Edges count as inside, so a point on a
    // shared border hits both neighbours.
    const Rect r = m_rect;
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

int RectTransform::GetSiblingIndex() const { return transform()->GetSiblingIndex(); }
void RectTransform::SetSiblingIndex(int index) { transform()->SetSiblingIndex(index); }
void RectTransform::SetAsFirstSibling() { transform()->SetAsFirstSibling(); }
void RectTransform::SetAsLastSibling() { transform()->SetAsLastSibling(); }

}  // namespace eng
