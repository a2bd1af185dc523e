/*
 * Searches, wakes and tears down the object trees of scenes, and swaps the active scene. LoadScene
 * and LoadSceneAsync only record a request in the Engine. ProcessPendingLoads later runs the
 * registered builder on a scene that is not live, with m_creationOverride steering new root
 * objects into it, then makes that scene active and calls GoLive.
 */
#include "engine/core/scene.h"

#include "engine/core/engine.h"

namespace eng {

Scene::~Scene() { DestroyAllObjects(); }

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(m_roots.size());
    for (Transform* t : m_roots) out.push_back(t->gameObject());
    return out;
}

// Depth first: an object is tested before its children, and one root's whole tree before the next
// root. Inactive objects are found too.
GameObject* Scene::Find(std::string_view objectName) const {
    std::function<GameObject*(Transform*)> search = [&](Transform* t) -> GameObject* {
        if (t->gameObject()->name == objectName) return t->gameObject();
        for (Transform* c : t->children())
            if (GameObject* g = search(c)) return g;
        return nullptr;
    };
    for (Transform* root : m_roots)
        if (GameObject* g = search(root)) return g;
    return nullptr;
}

void Scene::DestroyAllObjects() {
    // In root order; each DestroyNow unlinks itself from m_roots.
    while (!m_roots.empty()) m_roots.front()->gameObject()->DestroyNow();
}

void Scene::GoLive() {
    if (m_live) return;
    m_live = true;
    // Walks a copy, since activating an object may add or remove roots and so invalidate iterators
    // into m_roots.
    std::vector<Transform*> roots = m_roots;
    for (Transform* root : roots) {
        GameObject* go = root->gameObject();
        // Tested when each root's turn comes, because an earlier activation may have switched it
        // off or moved it to another scene.
        if (go->m_activeSelf && !go->m_constructing && go->scene() == this) go->Activate();
    }
}

void SceneManager::Register(const std::string& name, Builder builder) {
    Engine::Get().m_builders[name] = std::move(builder);
}

bool SceneManager::IsRegistered(const std::string& name) {
    return Engine::Get().m_builders.count(name) > 0;
}

Scene& SceneManager::ActiveScene() { return *Engine::Get().m_activeScene; }
Scene& SceneManager::PersistentScene() { return *Engine::Get().m_persistentScene; }

Scene& SceneManager::CreationScene() {
    Engine& e = Engine::Get();
    return e.m_creationOverride ? *e.m_creationOverride : *e.m_activeScene;
}

void SceneManager::LoadScene(const std::string& name) {
    Engine& e = Engine::Get();
    if (!e.m_builders.count(name)) {
        LogError("Scene '" + name + "' couldn't be loaded because it is not registered");
        return;
    }
    // A later request before the load is processed overwrites this one, so only the last name is
    // loaded.
    e.m_pendingLoad = name;
}

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(const std::string& name) {
    Engine& e = Engine::Get();
    if (!e.m_builders.count(name)) {
        LogError("Scene '" + name + "' couldn't be loaded because it is not registered");
        return nullptr;
    }
    if (e.m_asyncLoad) {
        LogWarning("A background scene load is already running; '" + name + "' is ignored");
        return nullptr;
    }
    // Shared with the caller, who can hold the switch-in through allowSceneActivation and still
    // read the result after the engine drops its reference.
    e.m_asyncLoad = std::make_shared<AsyncLoad>();
    e.m_asyncLoad->m_sceneName = name;
    return e.m_asyncLoad;
}

void SceneManager::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    Transform* t = object->transform();
    if (t->parent()) {
        LogWarning("DontDestroyOnLoad only works for root objects; '" + object->name + "' is a child");
        return;
    }
    Scene* from = object->scene();
    Scene& to = PersistentScene();
    if (from == &to) return;
    // The root list and the scene pointers must change together: tearing down the old scene
    // destroys whatever is still in its m_roots.
    auto& roots = from->m_roots;
    roots.erase(std::remove(roots.begin(), roots.end(), t), roots.end());
    to.m_roots.push_back(t);
    object->SetSceneRecursive(&to);
}

void SceneManager::ProcessPendingLoads() {
    Engine& e = Engine::Get();
    auto SwitchTo = [](Engine&, std::unique_ptr<Scene>& active, std::unique_ptr<Scene> next) {
        // The new scene is already active while the old one is torn down, so teardown code that
        // asks for ActiveScene gets the new one.
        std::unique_ptr<Scene> old = std::move(active);
        active = std::move(next);
        old.reset();  // tears down every object of the old scene, then its systems
        active->GoLive();
    };
    if (!e.m_pendingLoad.empty()) {
        // Emptied before the builder runs, so a LoadScene called by the builder is kept for the
        // next pass.
        std::string name = std::exchange(e.m_pendingLoad, {});
        auto next = std::make_unique<Scene>(name);
        next->m_live = false;
        e.m_creationOverride = next.get();
        e.m_builders[name](*next);
        e.m_creationOverride = nullptr;
        SwitchTo(e, e.m_activeScene, std::move(next));
    }
    // The local copy keeps the operation alive after m_asyncLoad is reset below, so its final
    // progress and done flag can still be set.
    if (auto op = e.m_asyncLoad) {
        // Building and switching in take separate calls, so a load that is not held still becomes
        // active one call after it was built.
        if (!op->m_built) {
            // Built one frame after the request, asleep until the switch-in.
            auto next = std::make_unique<Scene>(op->m_sceneName);
            next->m_live = false;
            e.m_creationOverride = next.get();
            e.m_builders[op->m_sceneName](*next);
            e.m_creationOverride = nullptr;
            e.m_loadingScene = std::move(next);
            op->m_built = true;
            op->m_progress = 0.9f;
        } else if (op->allowSceneActivation) {
            // Cleared before the switch, so that objects waking in the new scene can request
            // another background load.
            e.m_asyncLoad.reset();
            SwitchTo(e, e.m_activeScene, std::move(e.m_loadingScene));
            op->m_progress = 1.f;
            op->m_done = true;
        }
    }
}

// Drops outstanding requests and a scene built but not switched in; the registered builders and
// the active scene stay.
void SceneManager::Reset() {
    Engine& e = Engine::Get();
    e.m_pendingLoad.clear();
    e.m_asyncLoad.reset();
    e.m_loadingScene.reset();
}

}  // namespace eng
