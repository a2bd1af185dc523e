#pragma once
// Base of every behaviour. A component sits on one game object and reacts to
// lifecycle moments, all virtual and empty by default (declare overrides
// public). Order per frame is the engine's (see engine.h):
//   Awake       on creation (when added, or when its object first becomes active)
//   OnEnable    when shown (enabled and active in the hierarchy)
//   Start       when first active, before its first FixedUpdate/Update
//   FixedUpdate each physics step; Update each frame; LateUpdate after each frame
//   OnTrigger*2D / OnCollision*2D after a physics step (never inside Box2D);
//               Stay comes once per step for every pair touching since an earlier step
//   OnDisable   when hidden; OnDestroy at teardown (once, if Awake ran)
//   OnApplicationPause(bool), OnApplicationQuit
// Timed sequences (coroutines) are owned by a component: see sequence.h.

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/core/type_key.h"

namespace eng {

class GameObject;
class Transform;
class Collider2D;
struct Collision2D;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject() const { return m_gameObject; }
    Transform* transform() const;
    const std::string& name() const;
    bool CompareTag(std::string_view tag) const;

    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    /// Enabled, on an object active in the hierarchy, and created (Awake ran).
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    /// Runs `sequence` now until its first wait; it then resumes between frames.
    /// Refused (logged, returns an empty handle) when the object is inactive.
    SequenceHandle StartSequence(Sequence sequence);
    void StopSequence(SequenceHandle& handle);
    void StopAllSequences();

    // Lifecycle moments.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter2D(Collider2D& other) { (void)other; }
    virtual void OnTriggerStay2D(Collider2D& other) { (void)other; }
    virtual void OnTriggerExit2D(Collider2D& other) { (void)other; }
    virtual void OnCollisionEnter2D(const Collision2D& collision) { (void)collision; }
    virtual void OnCollisionStay2D(const Collision2D& collision) { (void)collision; }
    virtual void OnCollisionExit2D(const Collision2D& collision) { (void)collision; }

    bool isDestroying() const { return m_destroying; }
    /// This type overrides OnCollisionStay2D (physics skips building the
    /// per-step collision data for everyone else).
    bool wantsCollisionStay() const { return m_hasCollisionStay; }
    /// This type overrides OnTriggerStay2D (the per-step trigger stays reach
    /// only such components).
    bool wantsTriggerStay() const { return m_hasTriggerStay; }

protected:
    /// An idle component can leave the per-frame Update calls and come back
    /// when it has work again; it stays shown and keeps every other moment.
    /// Back in, it is called after the components already in the list.
    /// Hiding and showing it again does not undo a `false`.
    void SetReceivesUpdate(bool receives);
    /// A type whose OnCollisionStay2D answers only some of its instances says
    /// whether this one does: physics builds no per-step collision data for
    /// an instance that ignores lasting contacts (its handler is not called).
    void SetReceivesCollisionStay(bool receives) { m_hasCollisionStay = receives; }

    /// Engine-private hooks for base classes such as singletons: run right
    /// before Awake and right after OnDestroy, so subclasses need not chain.
    virtual void OnBeforeAwakeInternal() {}
    virtual void OnAfterDestroyInternal() {}

private:
    friend class GameObject;
    friend class Engine;
    friend class SequenceScheduler;
    friend void Destroy(Component*);
    friend void DestroyImmediate(Component*);

    GameObject* m_gameObject = nullptr;
    TypeKey m_typeKey = nullptr;  // the exact type it was added as (AddComponent)
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_shown = false;
    bool m_started = false;
    bool m_startQueued = false;
    bool m_destroying = false;
    bool m_tornDown = false;
    // Which per-frame moments this type overrides (set by AddComponent).
    bool m_hasUpdate = false;
    bool m_hasLateUpdate = false;
    bool m_hasFixedUpdate = false;
    bool m_hasCollisionStay = false;
    bool m_hasTriggerStay = false;
    bool m_updateParked = false;  // out of the Update list by SetReceivesUpdate(false)
    int m_updateIndex = -1;
    int m_lateUpdateIndex = -1;
    int m_fixedUpdateIndex = -1;
    int m_sequenceCount = 0;
};

}  // namespace eng

#include "engine/core/game_object.h"

namespace eng {

// Called for every component many times a frame: defined here to inline.
inline Transform* Component::transform() const { return m_gameObject->transform(); }
inline bool Component::CompareTag(std::string_view tag) const { return m_gameObject->CompareTag(tag); }

template <class T>
T* Component::GetComponent() const {
    return m_gameObject->template GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return m_gameObject->template GetComponentInParent<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_gameObject->template GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return m_gameObject->template GetComponentsInChildren<T>(includeInactive);
}

}  // namespace eng
