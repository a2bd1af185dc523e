/*
 * Folds the enabled groups from an object up through its ancestors into one state, nearest first.
 */
#include "engine/widgets/alpha_group.h"

#include "engine/core/game_object.h"
#include "engine/widgets/internal/ui_walk.h"

namespace eng {

AlphaGroup::State AlphaGroup::Evaluate(const GameObject& object) {
    State state;
    for (const Transform* t = object.transform(); t; t = t->parent()) {
        bool stop = false;
        for (AlphaGroup* g : t->gameObject()->GetComponents<AlphaGroup>()) {
            if (!g->enabled()) continue;
            internal::ApplyGroup(state, *g);
            // The walk stops only after this object's remaining groups have been applied as well.
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) break;
    }
    return state;
}

}  // namespace eng
