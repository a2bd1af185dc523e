#pragma once
// Finding a part of a built screen by its object name (the layouts name
// every object), for a builder that needs a widget a shared look builder
// made inside a button.

#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace game {

/// The object named `name` under `root` (itself included), depth first; nullptr when none.
inline eng::GameObject* FindObjectNamed(eng::GameObject* root, std::string_view name) {
    if (!root) return nullptr;
    if (root->name == name) return root;
    eng::Transform* t = root->transform();
    for (int i = 0; i < t->childCount(); ++i)
        if (eng::GameObject* found = FindObjectNamed(t->GetChild(i)->gameObject(), name))
            return found;
    return nullptr;
}

/// The component T of the object named `name` under `root`; nullptr when none.
template <class T>
T* FindComponentNamed(eng::GameObject* root, std::string_view name) {
    eng::GameObject* go = FindObjectNamed(root, name);
    return go ? go->GetComponent<T>() : nullptr;
}

}  // namespace game
