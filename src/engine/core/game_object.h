#pragma once
// A scene object: name, tag, layer (0–31), active flag, a Transform and its
// components. Active in the hierarchy = it and all its ancestors are active
// (and its scene is live). Components are added with AddComponent and run
// their lifecycle as described in component.h. Destroy is deferred to the end
// of the frame; DestroyImmediate is immediate.

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/type_name.h"

namespace eng {

class Component;
class Scene;

class GameObject final : public Object {
public:
    /// Creates an object under `parent` (in the parent's scene), or as a root
    /// of the scene currently receiving new objects (normally the active one).
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);

    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";

    int layer() const { return m_layer; }
    /// Layer 0–31; other values assert and are ignored.
    void SetLayer(int layer);
    /// Sets the layer of this object and all its descendants.
    void SetLayerRecursive(int layer);
    /// Layer changes of any object so far: code that caches layers compares
    /// this instead of every object's layer.
    static uint64_t layerChangeCount() { return s_layerChanges; }
    bool CompareTag(std::string_view t) const { return tag == t; }

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    Transform* transform() { return &m_transform; }
    const Transform* transform() const { return &m_transform; }
    Scene* scene() const { return m_scene; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

    bool isDestroying() const { return m_destroying; }

private:
    friend class Transform;
    friend class Scene;
    friend class SceneManager;
    friend class Engine;
    friend class Component;
    friend class Template;
    friend void Destroy(GameObject*, float);
    friend void DestroyImmediate(GameObject*);
    friend void Destroy(Component*);
    friend void DestroyImmediate(Component*);

    explicit GameObject(std::string objectName);
    void AttachComponent(Component* component, bool hasUpdate, bool hasLateUpdate, bool hasFixedUpdate);
    void SetSceneRecursive(Scene* scene);
    /// Called after a change that may flip activeInHierarchy (SetActive,
    /// re-parenting, a scene going live).
    void OnHierarchyActiveMaybeChanged(bool wasActive);
    void Activate();
    void Deactivate();
    void TearDownComponents();
    void DestroyNow();

    // The fields read every step (layer, activity, the transform's change
    // flag and parent) sit together at the front.
    Scene* m_scene = nullptr;
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_constructing = false;  // inside a template build: nothing awakes yet
    bool m_destroying = false;
    bool m_tearingDown = false;  // inside DestroyNow: no longer active
    Transform m_transform;
    std::vector<std::unique_ptr<Component>> m_components;
    static inline uint64_t s_layerChanges = 0;
};

/// Destroys at the end of the frame (after `delay` seconds of scaled time).
void Destroy(GameObject* object, float delay = 0.f);
void Destroy(Component* component);
void DestroyImmediate(GameObject* object);
void DestroyImmediate(Component* component);

}  // namespace eng

#include "engine/core/component.h"

namespace eng {

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    ENG_ASSERT(!m_destroying, "AddComponent on an object being destroyed; keep a handle and check it first");
    if constexpr (requires { T::kDisallowMultiple; }) {
        if (T::kDisallowMultiple && GetComponent<T>() != nullptr) {
            ENG_ASSERT(false, "A " + TypeName<T>() + " is already on '" + name +
                                  "' and only one is allowed; use GetComponent instead");
            return GetComponent<T>();
        }
    }
    T* component = new T(std::forward<Args>(args)...);
    component->m_typeKey = TypeKeyOf<T>();
    // A type that does not override a per-frame moment gets &Component::X,
    // whose member-pointer type names Component: such types are never called.
    constexpr bool hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    constexpr bool hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    constexpr bool hasFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
    component->m_hasCollisionStay =
        !std::is_same_v<decltype(&T::OnCollisionStay2D), void (Component::*)(const Collision2D&)>;
    component->m_hasTriggerStay = !std::is_same_v<decltype(&T::OnTriggerStay2D), void (Component::*)(Collider2D&)>;
    AttachComponent(component, hasUpdate, hasLateUpdate, hasFixedUpdate);
    return component;
}

template <class T>
T* GameObject::GetComponent() const {
    if constexpr (std::is_final_v<T>) {
        // Nothing derives from T: the exact type decides, without RTTI.
        for (const auto& c : m_components)
            if (c->m_typeKey == TypeKeyOf<T>() && !c->isDestroying()) return static_cast<T*>(c.get());
        return nullptr;
    } else {
        for (const auto& c : m_components)
            if (!c->isDestroying())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : m_components) {
        if (c->isDestroying()) continue;
        if constexpr (std::is_final_v<T>) {
            if (c->m_typeKey == TypeKeyOf<T>()) out.push_back(static_cast<T*>(c.get()));
        } else if (auto* t = dynamic_cast<T*>(c.get())) {
            out.push_back(t);
        }
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : m_transform.children())
        if (T* t = child->gameObject()->template GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* child : m_transform.children())
        for (T* t : child->gameObject()->template GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = &m_transform; t; t = t->parent()) {
        const GameObject* go = t->gameObject();
        if (!includeInactive && !go->activeInHierarchy()) continue;
        if (T* c = go->template GetComponent<T>()) return c;
    }
    return nullptr;
}

}  // namespace eng
