#pragma once
// The rectangle of a UI element inside its parent's rectangle. A component on
// the element's GameObject; the object's Transform keeps the hierarchy
// (sibling order = draw order), the local rotation and the local scale, and
// RectTransform writes the Transform's local position from the anchors. So
// under a root Canvas, Transform world space is screen pixels (origin at the
// bottom-left, y up): transform()->SetPosition(screenPoint) places an element
// on a screen point, and the element's anchored position follows.
//
// Layout rule (per axis): the anchor box spans parent.min + anchorMin·size to
// parent.min + anchorMax·size; the element's size is the anchor box size plus
// sizeDelta; the pivot sits at lerp(anchor box, pivot) + anchoredPosition.
// Rects are computed on demand, so reading one right after changing anything
// is exact. The Transform's local position is written by every RectTransform
// setter and by the canvas pass (each frame before input and before drawing);
// after a parent's size changes, call Refresh() before reading Transform
// values in the same frame.

#include <array>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/rect.h"

namespace eng {

class Canvas;
namespace internal {
struct LayoutAccess;
}

enum class RectAxis { Horizontal = 0, Vertical = 1 };

class RectTransform final : public Component {
public:
    static constexpr bool kDisallowMultiple = true;

    Vec2 anchorMin() const { return m_anchorMin; }
    Vec2 anchorMax() const { return m_anchorMax; }
    Vec2 pivot() const { return m_pivot; }
    /// px of the canvas reference space: the pivot relative to the anchor reference point.
    Vec2 anchoredPosition() const;
    /// Added to the anchor box size; with equal anchors it is the size.
    Vec2 sizeDelta() const { return m_sizeDelta; }
    /// Lower-left corner relative to the lower-left anchor.
    Vec2 offsetMin() const;
    /// Upper-right corner relative to the upper-right anchor.
    Vec2 offsetMax() const;

    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v);
    void SetAnchoredPosition(Vec2 v);
    void SetAnchoredPositionX(float x);
    void SetAnchoredPositionY(float y);
    void SetSizeDelta(Vec2 v);
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);
    /// Makes the size along `axis` equal `size` with the anchors as they are.
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);
    /// Fixed size, anchors and pivot at (0.5, 0.5), centred at `anchoredPosition`.
    void SetCentered(Vec2 size, Vec2 anchoredPosition = {0.f, 0.f});
    /// Anchors (0,0)-(1,1) with zero offsets: fills the parent.
    void SetStretchFull();

    /// The element's rectangle in its own local space (origin at the pivot).
    Rect rect() const;
    Vec2 size() const { return rect().size(); }
    /// Corners in world space (screen pixels under a root canvas), in the
    /// order bottom-left, top-left, top-right, bottom-right.
    std::array<Vec3, 4> GetWorldCorners() const;
    /// Axis-aligned screen rectangle around the world corners.
    Rect ScreenRect() const;
    /// Maps a screen point into this element's local space (pivot origin).
    /// False when the element's scale makes it degenerate.
    bool ScreenPointToLocal(Vec2 screenPoint, Vec2& local) const;
    bool ContainsScreenPoint(Vec2 screenPoint) const;

    // Sibling order is draw order: later siblings draw on top.
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling();
    void SetAsLastSibling();

    /// The nearest RectTransform on an ancestor, or nullptr.
    RectTransform* parentRectTransform() const;
    /// The root canvas this element is drawn by, or nullptr.
    Canvas* rootCanvas() const;

    /// Brings this element and its ancestors up to date (rects and the
    /// Transform local positions). Public for the canvas pass and tests.
    void Refresh() const;

private:
    friend class Canvas;
    friend struct internal::LayoutAccess;
    /// Re-reads a local position moved through the Transform, then writes the
    /// local position from `parentRect`; returns the own rect.
    Rect UpdateFromParent(const Rect& parentRect) const;
    void MarkChanged();

    // Mutable: a root canvas drives its own values during a refresh.
    mutable Vec2 m_anchorMin{0.5f, 0.5f};
    mutable Vec2 m_anchorMax{0.5f, 0.5f};
    mutable Vec2 m_pivot{0.5f, 0.5f};
    mutable Vec2 m_sizeDelta{100.f, 100.f};
    mutable Vec2 m_anchoredPosition{0.f, 0.f};
    mutable Rect m_rect{};
    mutable Rect m_parentRect{};
    mutable Vec3 m_writtenLocal{0.f};
    mutable bool m_wroteLocal = false;
};

/// Creates a UI element: a GameObject with a RectTransform, under `parent`.
GameObject* CreateUiObject(std::string name, Transform* parent);

/// The element's RectTransform, added when missing.
RectTransform* EnsureRectTransform(GameObject& object);

}  // namespace eng
