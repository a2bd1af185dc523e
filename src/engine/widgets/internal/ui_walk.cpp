/*
 * Runs two recursive passes over a canvas, parents before children. The visiting pass hands down
 * the folded alpha-group state by value, so a group affects its own subtree and not its siblings.
 * The layout pass hands each child the rect its parent has just produced.
 */
#include "engine/widgets/internal/ui_walk.h"

#include "engine/core/game_object.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/horizontal_layout_group.h"
#include "engine/widgets/rect_transform.h"

namespace eng::internal {

Rect LayoutAccess::UpdateFromParent(const RectTransform& rt, const Rect& parentRect) {
    return rt.UpdateFromParent(parentRect);
}

void LayoutAccess::Place(RectTransform& rt, Vec2 anchorMin, Vec2 anchorMax, Vec2 anchoredPosition) {
    rt.anchoredPosition();  // adopt Transform moves before overwriting
    rt.m_anchorMin = anchorMin;
    rt.m_anchorMax = anchorMax;
    rt.m_anchoredPosition = anchoredPosition;
}

namespace {

AlphaGroup::State GroupsOf(const GameObject& go, AlphaGroup::State inherited) {
    AlphaGroup::State state = inherited;
    bool first = true;
    for (const auto& c : go.components()) {  // no list built: this runs for every element, every frame
        auto* g = dynamic_cast<AlphaGroup*>(c.get());
        if (!g || c->isDestroying() || !g->enabled()) continue;
        // Only the first enabled group on an object may drop the inherited state; a later one
        // doing so would also discard what its neighbours on the same object had folded in.
        if (g->ignoreParentGroups && first) state = AlphaGroup::State{};
        first = false;
        ApplyGroup(state, *g);
    }
    return state;
}

void Walk(GameObject& go, AlphaGroup::State inherited, const std::function<void(const UiVisit&)>& visit) {
    if (!go.activeInHierarchy()) return;
    UiVisit v;
    v.object = &go;
    v.rect = go.GetComponent<RectTransform>();
    v.group = GroupsOf(go, inherited);
    visit(v);
    // Visitors do not change the hierarchy; indices stay safe even if one did.
    const std::vector<Transform*>& children = go.transform()->children();
    for (size_t i = 0; i < children.size(); ++i) Walk(*children[i]->gameObject(), v.group, visit);
}

void Layout(GameObject& go, const Rect& parentRect) {
    // The object's own flag is enough below the root, since an inactive parent has already stopped
    // the descent.
    if (!go.activeSelf()) return;
    RectTransform* rt = go.GetComponent<RectTransform>();
    const Rect own = rt ? LayoutAccess::UpdateFromParent(*rt, parentRect) : Rect{};
    // Children are arranged before the recursion, which then turns their new anchors and positions
    // into rects.
    if (HorizontalLayoutGroup* group = go.GetComponent<HorizontalLayoutGroup>())
        if (group->enabled()) group->ArrangeChildren(own);
    for (Transform* child : go.transform()->children()) Layout(*child->gameObject(), own);
}

}  // namespace

void WalkCanvas(Canvas& canvas, const std::function<void(const UiVisit&)>& visit) {
    if (!canvas.gameObject()) return;
    Walk(*canvas.gameObject(), AlphaGroup::State{}, visit);
}

void UpdateCanvasLayout(Canvas& canvas) {
    if (!canvas.gameObject()) return;
    Layout(*canvas.gameObject(), Rect{});
}

}  // namespace eng::internal
