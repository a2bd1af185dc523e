#pragma once
// Templates: named recipes that build an object tree. Instantiating one
// creates the tree (asleep while it is assembled, so every Awake sees the
// whole tree), places it at a world position and rotation under an optional
// parent, then wakes it. Content code registers templates by name in the
// library; records hold TemplateRef and look them up once.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_name.h"

namespace eng {

class Template {
public:
    /// Fills the fresh root object: name, components, children.
    using Build = std::function<void(GameObject& root)>;

    Template(std::string name, Build build) : m_name(std::move(name)), m_build(std::move(build)) {}

    const std::string& name() const { return m_name; }

    GameObject* Instantiate(Transform* parent = nullptr) const;
    /// Places the root at a world position and rotation (under `parent` if given).
    GameObject* Instantiate(Vec3 position, const Quat& rotation, Transform* parent = nullptr) const;

    /// The component T of the new root; nullptr (logged once) if it has none.
    template <class T>
    T* Instantiate(Vec3 position, const Quat& rotation, Transform* parent = nullptr) const {
        GameObject* root = Instantiate(position, rotation, parent);
        T* component = root->GetComponent<T>();
        if (!component) LogOnce(LogLevel::Error, "Template '" + m_name + "' has no " + TypeName<T>() + " on its root");
        return component;
    }
    template <class T>
    T* InstantiateAs(Transform* parent = nullptr) const {
        GameObject* root = Instantiate(parent);
        T* component = root->GetComponent<T>();
        if (!component) LogOnce(LogLevel::Error, "Template '" + m_name + "' has no " + TypeName<T>() + " on its root");
        return component;
    }

private:
    GameObject* Create(Transform* parent, const Vec3* position, const Quat* rotation) const;
    std::string m_name;
    Build m_build;
};

using TemplateRef = std::shared_ptr<const Template>;

/// Every registered template, by name.
class TemplateLibrary {
public:
    static void Register(TemplateRef t);
    static TemplateRef Register(std::string name, Template::Build build);
    /// nullptr (logged once per name) when no template has this name.
    static TemplateRef Find(const std::string& name);
    static bool Has(const std::string& name);
    static void Clear();
};

}  // namespace eng
