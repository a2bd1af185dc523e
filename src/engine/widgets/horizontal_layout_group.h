#pragma once
// Lays its active children out in a row, left to right in sibling order (or
// reversed), inside its own rect minus the padding. Children keep their own
// size (the group never resizes them); each child is anchored to the group's
// top-left corner and placed by childAlignment: horizontally the whole row is
// aligned in the free width, vertically each child in the inner height. With
// childForceExpandWidth the free width is shared out as equal extra slot
// width, and each child is aligned inside its slot.
// Runs in the canvas pass (before each draw and each pointer pass) and on
// SetLayoutHorizontal; a hidden child takes no room.

#include "engine/core/component.h"
#include "engine/render/rect.h"
#include "engine/widgets/ui_types.h"

namespace eng {

class HorizontalLayoutGroup final : public Component {
public:
    static constexpr bool kDisallowMultiple = true;

    RectOffset padding;                            ///< reference px
    float spacing = 0.f;                           ///< reference px between neighbours
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool reverseArrangement = false;               ///< last sibling leftmost
    bool childForceExpandWidth = false;            ///< share the free width between slots

    /// Arranges the children now (the canvas pass does it before drawing).
    void SetLayoutHorizontal();
    /// Arranges the children in `ownRect`, the group's local rect.
    void ArrangeChildren(const Rect& ownRect);

    void Awake() override;
};

}  // namespace eng
