#pragma once
// Scenes own root objects (and through them every object). One scene is
// active; a persistent scene holds objects kept across scene loads. Scenes
// are built in code by named builders; loading replaces the active scene at
// the end of the frame, or in the background with a held switch-in (the new
// scene is built but stays asleep until allowSceneActivation).
// Scene systems (the physics world) hang off a scene and step with it.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/type_key.h"

namespace eng {

class Scene;

/// Per-scene service stepped by the engine (physics world, ...).
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    /// Each fixed step, after the FixedUpdate handlers.
    virtual void FixedStep(float dt) { (void)dt; }
};

class Scene {
public:
    explicit Scene(std::string name) : m_name(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return m_name; }
    /// Live scenes run their objects; a scene being loaded is not live yet.
    bool isLive() const { return m_live; }
    std::vector<GameObject*> GetRootGameObjects() const;
    int rootCount() const { return static_cast<int>(m_roots.size()); }

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    /// First object with this name, searching the whole tree.
    GameObject* Find(std::string_view objectName) const;

    /// The scene's system of type S, created on first use.
    template <class S>
    S& GetSystem();
    template <class S>
    S* FindSystem() const;
    const std::vector<SceneSystem*>& systems() const { return m_systemOrder; }

private:
    friend class Transform;
    friend class GameObject;
    friend class SceneManager;
    friend class Engine;

    void DestroyAllObjects();
    void GoLive();

    std::string m_name;
    std::vector<Transform*> m_roots;
    SceneSystem* FindSystem(TypeKey key) const;

    std::vector<std::pair<TypeKey, std::unique_ptr<SceneSystem>>> m_systems;  // a few: searched in order
    std::vector<SceneSystem*> m_systemOrder;
    bool m_live = true;
};

/// Progress of a background scene load.
class AsyncLoad {
public:
    /// 0 → 0.9 while loading; stays 0.9 while the switch-in is held; 1 when done.
    float progress() const { return m_progress; }
    bool isDone() const { return m_done; }
    bool allowSceneActivation = true;
    const std::string& sceneName() const { return m_sceneName; }

private:
    friend class SceneManager;
    std::string m_sceneName;
    float m_progress = 0.f;
    bool m_done = false;
    bool m_built = false;
    int m_framesWaited = 0;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    /// Registers (or replaces) the builder of a named scene.
    static void Register(const std::string& name, Builder builder);
    static bool IsRegistered(const std::string& name);

    static Scene& ActiveScene();
    static Scene& PersistentScene();
    /// The scene new root objects go to (the one being built, else the active).
    static Scene& CreationScene();

    /// Replaces the active scene at the end of this frame.
    static void LoadScene(const std::string& name);
    /// Builds the scene in the background; it replaces the active scene once
    /// built and allowSceneActivation is true.
    static std::shared_ptr<AsyncLoad> LoadSceneAsync(const std::string& name);
    /// Keeps a root object (and its children) across scene loads.
    static void DontDestroyOnLoad(GameObject* object);

    template <class T>
    static T* FindObjectOfType(bool includeInactive = false);
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

    /// End-of-frame work: pending loads and switch-ins (called by the engine).
    static void ProcessPendingLoads();
    static void Reset();
};

template <class T>
T* Scene::FindObjectOfType(bool includeInactive) const {
    for (Transform* root : m_roots)
        if (T* t = root->gameObject()->template GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (Transform* root : m_roots)
        for (T* t : root->gameObject()->template GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

inline SceneSystem* Scene::FindSystem(TypeKey key) const {
    for (const auto& [k, system] : m_systems)
        if (k == key) return system.get();
    return nullptr;
}

template <class S>
S& Scene::GetSystem() {
    if (SceneSystem* found = FindSystem(TypeKeyOf<S>())) return static_cast<S&>(*found);
    auto system = std::make_unique<S>(*this);
    S& ref = *system;
    m_systemOrder.push_back(system.get());
    m_systems.emplace_back(TypeKeyOf<S>(), std::move(system));
    return ref;
}

template <class S>
S* Scene::FindSystem() const {
    return static_cast<S*>(FindSystem(TypeKeyOf<S>()));
}

template <class T>
T* SceneManager::FindObjectOfType(bool includeInactive) {
    if (T* t = ActiveScene().template FindObjectOfType<T>(includeInactive)) return t;
    return PersistentScene().template FindObjectOfType<T>(includeInactive);
}

template <class T>
std::vector<T*> SceneManager::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out = ActiveScene().template FindObjectsOfType<T>(includeInactive);
    for (T* t : PersistentScene().template FindObjectsOfType<T>(includeInactive)) out.push_back(t);
    return out;
}

}  // namespace eng
