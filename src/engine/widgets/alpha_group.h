#pragma once
// Group opacity and input switch over a subtree of UI elements. The alpha of
// every group from an element up to the canvas multiplies the element's
// colour; any group that is not interactable makes the buttons and fields
// below it ignore input; any group that does not block raycasts lets pointer
// hits pass through its graphics to what lies below. A group with
// ignoreParentGroups stops the walk up: groups above it have no effect on its
// subtree. Disabled groups count for nothing.

#include "engine/core/component.h"

namespace eng {

class AlphaGroup final : public Component {
public:
    float alpha = 1.f;               ///< 0..1, multiplies the subtree's colours
    bool interactable = true;        ///< false: selectables below ignore input
    bool blocksRaycasts = true;      ///< false: graphics below are not hit
    bool ignoreParentGroups = false;  ///< true: groups above do not apply below this one

    /// What the groups from `object` up to the canvas make of it.
    struct State {
        float alpha = 1.f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static State Evaluate(const GameObject& object);
};

}  // namespace eng
