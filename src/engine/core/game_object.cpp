/*
 * Creates objects, links them into the scene tree, switches their components on and off, and frees
 * them. Whether an object is active is worked out from its ancestors and scene on demand, so a
 * change takes the answer before and after and runs Activate or Deactivate when it flips. Activate
 * wakes, registers and enables components parent first; Deactivate undoes the registration but
 * leaves them awoken. Destroy puts a request in the engine's queue, while DestroyNow hides, tears
 * down, unlinks and frees the subtree, in that order. Component handlers run in the middle of
 * these walks and may change the tree, hence the flags set before calls and the copied child
 * lists.
 */
#include "engine/core/game_object.h"

#include <algorithm>
#include <deque>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace eng {

namespace {

// A copy of a children list for walks whose handlers may change the
// hierarchy (OnDisable, OnDestroy). Walks nest when a handler destroys or
// hides other objects: one list per depth, kept for its capacity, so a walk
// allocates nothing once lists of its size were used.
class ChildSnapshot {
public:
    // Takes the current depth as its own and raises the counter, so a walk started inside a
    // handler gets the next list. The depth and lists are plain statics without a lock, so walks
    // must stay on one thread.
    explicit ChildSnapshot(const std::vector<Transform*>& children) : m_depth(Depth()++) {
        std::deque<std::vector<Transform*>>& lists = Lists();
        while (lists.size() <= m_depth) lists.emplace_back();  // earlier lists stay where they are
        lists[m_depth].assign(children.begin(), children.end());
    }
    // Snapshots must die in reverse order of creation, which local variables guarantee. clear()
    // keeps the capacity for the next walk at this depth.
    ~ChildSnapshot() {
        Lists()[m_depth].clear();
        --Depth();
    }
    ChildSnapshot(const ChildSnapshot&) = delete;
    ChildSnapshot& operator=(const ChildSnapshot&) = delete;
    const std::vector<Transform*>& list() const { return Lists()[m_depth]; }

private:
    static std::deque<std::vector<Transform*>>& Lists() {
        static std::deque<std::vector<Transform*>> lists;
        return lists;
    }
    static size_t& Depth() {
        static size_t depth = 0;
        return depth;
    }
    size_t m_depth;
};

}  // namespace

GameObject::GameObject(std::string objectName) : name(std::move(objectName)), m_transform(*this) {}

GameObject::~GameObject() = default;

// The tree owns the returned object: it is freed by DestroyNow, not by the caller. A parent must
// already belong to a scene, because that scene is dereferenced here.
GameObject* GameObject::Create(std::string name, Transform* parent) {
    auto* go = new GameObject(std::move(name));
    Scene& scene = parent ? *parent->gameObject()->scene() : SceneManager::CreationScene();
    go->m_scene = &scene;
    if (parent) {
        go->m_transform.m_parent = parent;
        parent->m_children.push_back(&go->m_transform);
        go->m_layer = 0;
    } else {
        scene.m_roots.push_back(&go->m_transform);
    }
    // A new object has no components yet: nothing to activate.
    return go;
}

void GameObject::SetLayer(int layer) {
    ENG_ASSERT(layer >= 0 && layer < 32, "Layers are 0..31; use a named layer from the physics layer table");
    // Needed beside the assert, which in release builds only logs and goes on. An unchanged layer
    // also leaves here, so the change count does not make caches refresh for nothing.
    if (layer < 0 || layer >= 32 || layer == m_layer) return;
    m_layer = layer;
    ++s_layerChanges;
}

void GameObject::SetLayerRecursive(int layer) {
    SetLayer(layer);
    for (Transform* c : m_transform.children()) c->gameObject()->SetLayerRecursive(layer);
}

// Walks up to the root on each call, so the cost grows with depth. A child whose own flag is true
// still gives false under a hidden parent, and an object without a scene is inactive.
bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &m_transform; t; t = t->parent()) {
        const GameObject* go = t->gameObject();
        if (!go->m_activeSelf || go->m_constructing || go->m_tearingDown) return false;
    }
    return m_scene && m_scene->isLive();
}

void GameObject::SetActive(bool active) {
    ENG_ASSERT(!m_destroying || !active, "SetActive(true) on an object being destroyed; check its handle first");
    if (m_activeSelf == active) return;
    // Must be read before the flag changes. Hiding a child of an already hidden parent gives false
    // before and after, so no handler runs.
    const bool was = activeInHierarchy();
    m_activeSelf = active;
    OnHierarchyActiveMaybeChanged(was);
}

void GameObject::OnHierarchyActiveMaybeChanged(bool wasActive) {
    const bool now = activeInHierarchy();
    if (now == wasActive) return;
    if (now) {
        Activate();
    } else {
        Deactivate();
    }
}

void GameObject::Activate() {
    // Parent first, then children in order. A component's Awake may change the
    // hierarchy: re-check before each step.
    Engine& engine = Engine::Get();
    // Goes by index and re-reads the size, because Awake or OnEnable may add components and make
    // the vector reallocate.
    for (size_t i = 0; i < m_components.size(); ++i) {
        if (!activeInHierarchy()) return;
        Component* c = m_components[i].get();
        if (c->m_destroying) continue;
        if (!c->m_awoken) {
            // Set before the calls, so a nested activation started from Awake cannot wake the
            // component a second time.
            c->m_awoken = true;
            c->OnBeforeAwakeInternal();
            c->Awake();
            if (!activeInHierarchy()) return;
        }
        // Tested after Awake, which may have disabled the component, or shown it already by
        // switching the object off and on.
        if (c->m_enabled && !c->m_shown && !c->m_destroying) {
            c->m_shown = true;
            engine.Register(c);
            c->OnEnable();
            // OnEnable runs at each show, but a component with m_started set is not queued for
            // Start again.
            if (!c->m_started) engine.QueueStart(c);
        }
    }
    // Copy: an OnEnable below may re-parent children.
    const ChildSnapshot children(m_transform.children());
    for (Transform* child : children.list()) {
        GameObject* go = child->gameObject();
        // Skips a child that a handler moved elsewhere, and stops going down once a handler has
        // hidden this object.
        if (go->m_activeSelf && !go->m_constructing && child->parent() == &m_transform && activeInHierarchy()) go->Activate();
    }
}

// Does not test activity itself: callers have already changed the flag, so activeInHierarchy is
// false by now. Sequences stop even for components that are not shown.
void GameObject::Deactivate() {
    Engine& engine = Engine::Get();
    for (size_t i = 0; i < m_components.size(); ++i) {
        Component* c = m_components[i].get();
        engine.sequences().StopAllOwnedBy(c);
        if (c->m_shown) {
            // Cleared before OnDisable, so a nested hide from that handler does not run it twice.
            c->m_shown = false;
            engine.Unregister(c);
            c->OnDisable();
        }
    }
    const ChildSnapshot children(m_transform.children());
    for (Transform* child : children.list()) {
        GameObject* go = child->gameObject();
        // A child with its own flag off was not active before this call, so its subtree is left
        // alone.
        if (go->m_activeSelf) go->Deactivate();
    }
}

// Takes ownership of the raw pointer. On an inactive object the component is only stored, and its
// Awake comes from a later Activate.
void GameObject::AttachComponent(Component* component, bool hasUpdate, bool hasLateUpdate, bool hasFixedUpdate) {
    component->m_gameObject = this;
    component->m_hasUpdate = hasUpdate;
    component->m_hasLateUpdate = hasLateUpdate;
    component->m_hasFixedUpdate = hasFixedUpdate;
    m_components.emplace_back(component);
    if (!activeInHierarchy()) return;
    Engine& engine = Engine::Get();
    component->m_awoken = true;
    component->OnBeforeAwakeInternal();
    component->Awake();
    // Awake may have hidden the object, or a nested Activate may have shown this component
    // already; either way the steps below must not run.
    if (component->m_enabled && !component->m_shown && !component->m_destroying && activeInHierarchy()) {
        component->m_shown = true;
        engine.Register(component);
        component->OnEnable();
        if (!component->m_started) engine.QueueStart(component);
    }
}

// Changes the scene pointers only. Root lists and activation are left to the caller.
void GameObject::SetSceneRecursive(Scene* scene) {
    m_scene = scene;
    for (Transform* c : m_transform.children()) c->gameObject()->SetSceneRecursive(scene);
}

void GameObject::TearDownComponents() {
    for (size_t i = 0; i < m_components.size(); ++i) {
        Component* c = m_components[i].get();
        c->m_destroying = true;
        // OnDestroy is paired with Awake: a component that never awoke gets none, and m_tornDown
        // keeps a nested teardown from repeating it.
        if (c->m_awoken && !c->m_tornDown) {
            c->m_tornDown = true;
            c->OnDestroy();
            c->OnAfterDestroyInternal();
        }
    }
    const ChildSnapshot children(m_transform.children());
    for (Transform* child : children.list()) child->gameObject()->TearDownComponents();
}

void GameObject::DestroyNow() {
    // 1. hide (OnDisable, stop sequences) 2. OnDestroy for the subtree
    // 3. unlink and free, children first.
    m_destroying = true;
    // Must come before m_tearingDown is set, since that flag alone makes activeInHierarchy false
    // and Deactivate would be skipped.
    const bool wasActive = activeInHierarchy();
    m_tearingDown = true;  // OnDisable and OnDestroy see the object as inactive
    if (wasActive) Deactivate();
    else {
        // Inactive objects may still own stopped-but-registered sequences.
        Engine& engine = Engine::Get();
        for (auto& c : m_components) engine.sequences().StopAllOwnedBy(c.get());
    }
    TearDownComponents();
    // A second sweep, because OnDisable and OnDestroy handlers may have started sequences or shown
    // components meanwhile. Without it the engine would keep pointers to freed components.
    // OnDisable is not called here.
    std::function<void(GameObject*)> markAll = [&](GameObject* go) {
        go->m_destroying = true;
        Engine& engine = Engine::Get();
        for (auto& c : go->m_components) {
            engine.sequences().StopAllOwnedBy(c.get());
            if (c->m_shown) {
                c->m_shown = false;
                engine.Unregister(c.get());
            }
        }
        for (Transform* child : go->m_transform.children()) markAll(child->gameObject());
    };
    markAll(this);
    // Unlink from the parent or the scene's roots.
    auto& siblings = m_transform.SiblingList();
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &m_transform), siblings.end());
    m_transform.m_parent = nullptr;
    // Children go first, from a copy, as the live list is cleared before the descent. Components
    // are freed before their object, so their destructors still find it whole.
    std::function<void(GameObject*)> freeTree = [&](GameObject* go) {
        const ChildSnapshot children(go->m_transform.children());
        go->m_transform.m_children.clear();
        for (Transform* child : children.list()) freeTree(child->gameObject());
        go->m_components.clear();
        delete go;
    };
    // Deletes this object too, so no member may be touched afterwards.
    freeTree(this);
}

void Destroy(GameObject* object, float delay) {
    if (!object || object->m_destroying) return;
    Engine& engine = Engine::Get();
    // Marking at once makes a second Destroy do nothing. A delayed request leaves the object
    // unmarked and usable until it is due.
    if (delay <= 0.f) object->m_destroying = true;
    // A negative delay counts as zero. At time 12 with a delay of 0.5 the entry is due at 12.5.
    engine.m_destroyQueue.push_back({Handle<GameObject>(object), {}, Time::timeAsDouble() + std::max(0.f, delay)});
}

void Destroy(Component* component) {
    if (!component || component->m_destroying) return;
    Engine::Get().m_destroyQueue.push_back({{}, Handle<Component>(component), Time::timeAsDouble()});
    // Not marked yet: the component keeps running until the end of the frame.
}

// The destroying mark is not tested, so an object already waiting in the queue can still be
// destroyed right now.
void DestroyImmediate(GameObject* object) {
    if (!object) return;
    object->DestroyNow();
}

// Same order as for a whole object: stop sequences, hide, OnDestroy, free. Erasing the unique_ptr
// deletes the component, so the caller's pointer is dead on return.
void DestroyImmediate(Component* component) {
    if (!component) return;
    GameObject* go = component->m_gameObject;
    Engine& engine = Engine::Get();
    engine.sequences().StopAllOwnedBy(component);
    if (component->m_shown) {
        component->m_shown = false;
        engine.Unregister(component);
        component->OnDisable();
    }
    component->m_destroying = true;
    if (component->m_awoken && !component->m_tornDown) {
        component->m_tornDown = true;
        component->OnDestroy();
        component->OnAfterDestroyInternal();
    }
    auto& list = go->m_components;
    // Searched only after the handlers have run, since they may have added or removed components
    // and shifted positions.
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == component) {
            list.erase(it);
            break;
        }
    }
}

}  // namespace eng
