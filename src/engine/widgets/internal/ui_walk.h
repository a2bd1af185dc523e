#pragma once
// Depth-first walks over the elements of a root canvas, shared by the layout
// pass, the pointer ray casts and the draw-list builder. Pre-order: a parent
// before its children, siblings in order, so the visit order is draw order.

#include <functional>

#include "engine/render/rect.h"
#include "engine/widgets/alpha_group.h"

namespace eng {
class Canvas;
class GameObject;
class RectTransform;
}  // namespace eng

namespace eng::internal {

/// Access to RectTransform internals for the layout pass and layout groups.
struct LayoutAccess {
    static Rect UpdateFromParent(const RectTransform& rt, const Rect& parentRect);
    /// Sets anchors and anchored position without refreshing the chain (the
    /// pass refreshes the child right after its parent).
    static void Place(RectTransform& rt, Vec2 anchorMin, Vec2 anchorMax, Vec2 anchoredPosition);
};

/// Folds one enabled group into the state of its subtree.
inline void ApplyGroup(AlphaGroup::State& state, const AlphaGroup& group) {
    state.alpha *= Clamp01(group.alpha);
    state.interactable = state.interactable && group.interactable;
    state.blocksRaycasts = state.blocksRaycasts && group.blocksRaycasts;
}

struct UiVisit {
    GameObject* object = nullptr;
    RectTransform* rect = nullptr;  ///< null for an object without one
    AlphaGroup::State group;        ///< groups from the canvas down to here
};

/// Visits every active object of the canvas's subtree (the canvas first).
void WalkCanvas(Canvas& canvas, const std::function<void(const UiVisit&)>& visit);

/// Refreshes every rect of the canvas top-down and runs its layout groups.
void UpdateCanvasLayout(Canvas& canvas);

}  // namespace eng::internal
