#pragma once
// Singleton component bases.
// Singleton<T>: Instance() returns the registered instance and never creates
// one. On creation a second instance destroys its own object; the first
// registers itself. Not kept across scene loads (it dies with its scene).
// SingletonComponent<T>: Instance() takes the registered instance, else the
// first live T in the loaded scenes, else creates an object named after the
// class with a T added ("Create singleton object: {0}").

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/type_name.h"

namespace eng {

template <class T>
class Singleton : public Component {
public:
    static T* Instance() { return s_instance.get(); }
    /// True when this object was created as a second instance (being destroyed).
    bool isDuplicateSingleton() const { return m_duplicate; }

protected:
    void OnBeforeAwakeInternal() override {
        if (s_instance && s_instance.get() != static_cast<T*>(this)) {
            m_duplicate = true;
            Destroy(gameObject());
            return;
        }
        s_instance = static_cast<T*>(this);
    }
    void OnAfterDestroyInternal() override {
        if (s_instance.get() == static_cast<T*>(this)) s_instance.reset();
    }

private:
    static inline Handle<T> s_instance;
    bool m_duplicate = false;
};

template <class T>
class SingletonComponent : public Component {
public:
    static T* Instance() {
        if (T* registered = s_instance.get()) return registered;
        if (Engine::TryGet() == nullptr) return nullptr;
        if (T* found = SceneManager::FindObjectOfType<T>()) {
            s_instance = found;
            return found;
        }
        const std::string typeName = TypeName<T>();
        GameObject* go = GameObject::Create(typeName);
        T* created = go ? go->AddComponent<T>() : nullptr;
        if (created) {
            LogInfo(Format("Create singleton object: {0}", typeName));
            s_instance = created;
            return created;
        }
        LogWarning("Can't find singleton object: " + typeName);
        LogError("Can't create singleton object: " + typeName);
        return nullptr;
    }
    static bool HasInstance() { return static_cast<bool>(s_instance); }

protected:
    void OnBeforeAwakeInternal() override {
        if (!s_instance) s_instance = static_cast<T*>(this);
    }
    void OnAfterDestroyInternal() override {
        if (s_instance.get() == static_cast<T*>(this)) s_instance.reset();
    }

private:
    static inline Handle<T> s_instance;
};

}  // namespace eng
