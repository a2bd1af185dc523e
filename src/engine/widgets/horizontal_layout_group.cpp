/*
 * Places the active children that have a RectTransform side by side: it sums their widths and
 * gaps, works out the free width, then steps x from slot to slot. SetLayoutHorizontal uses the
 * group's current rect and refreshes the children afterwards; ArrangeChildren only places them, in
 * the rect its caller supplies.
 */
#include "engine/widgets/horizontal_layout_group.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/widgets/internal/ui_walk.h"
#include "engine/widgets/rect_transform.h"

namespace eng {

void HorizontalLayoutGroup::Awake() { EnsureRectTransform(*gameObject()); }

void HorizontalLayoutGroup::SetLayoutHorizontal() {
    RectTransform* own = gameObject()->GetComponent<RectTransform>();
    if (!own) return;
    ArrangeChildren(own->rect());
    for (Transform* child : transform()->children())
        if (RectTransform* rt = child->gameObject()->GetComponent<RectTransform>()) rt->Refresh();
}

void HorizontalLayoutGroup::ArrangeChildren(const Rect& ownRect) {
    std::vector<RectTransform*> children;
    for (Transform* child : transform()->children()) {
        GameObject* go = child->gameObject();
        if (!go->activeSelf()) continue;
        if (RectTransform* rt = go->GetComponent<RectTransform>()) children.push_back(rt);
    }
    if (reverseArrangement) std::reverse(children.begin(), children.end());
    if (children.empty()) return;

    const float n = static_cast<float>(children.size());
    float contentWidth = 0.f;
    for (RectTransform* rt : children) contentWidth += rt->sizeDelta().x;
    contentWidth += spacing * (n - 1.f);

    const float innerWidth = ownRect.width - padding.left - padding.right;
    const float innerHeight = ownRect.height - padding.top - padding.bottom;
    const float alignX = HorizontalFraction(childAlignment);
    const float alignY = VerticalFraction(childAlignment);
    // Negative when the row is too wide; the start then moves left by that share, so an alignX of
    // 0.5 overflows both sides equally.
    const float surplus = innerWidth - contentWidth;
    const bool expand = childForceExpandWidth && surplus > 0.f;
    // With 300 px inside and three 80 px children without spacing, surplus is 60 and each slot is
    // 80 + 20 = 100.
    const float extraPerSlot = expand ? surplus / n : 0.f;

    // Distances are measured from the group's top-left corner: x to the
    // right, y downwards.
    float x = padding.left + (expand ? 0.f : surplus * alignX);
    for (RectTransform* rt : children) {
        const Vec2 size = rt->sizeDelta();
        const Vec2 pivot = rt->pivot();
        const float slot = size.x + extraPerSlot;
        const float left = x + (slot - size.x) * alignX;
        const float top = padding.top + (innerHeight - size.y) * alignY;
        // The position given is the pivot's, with y upwards, hence the minus: top 10, height 40
        // and pivot.y 0.5 give y = -30.
        internal::LayoutAccess::Place(*rt, {0.f, 1.f}, {0.f, 1.f},
                                      {left + size.x * pivot.x, -(top + size.y * (1.f - pivot.y))});
        x += slot + spacing;
    }
}

}  // namespace eng
