/*
 * Keeps a program-wide table of templates by name and turns them into live object trees. Both
 * plain Instantiate overloads end in Create, which builds, places and only then activates the
 * tree. Lookups hand out shared ownership of the stored template.
 */
#include "engine/core/template.h"

namespace eng {
namespace {
std::unordered_map<std::string, TemplateRef>& Library() {
    // Built on the first call, so code that registers during static initialization finds it ready.
    static std::unordered_map<std::string, TemplateRef> library;
    return library;
}
}  // namespace

GameObject* Template::Create(Transform* parent, const Vec3* position, const Quat* rotation) const {
    GameObject* root = GameObject::Create(m_name, parent);
    root->m_constructing = true;
    if (m_build) m_build(*root);
    // `rotation` is dereferenced as well, so callers pass both pointers or neither.
    if (position) {
        root->transform()->SetPositionAndRotation(*position, *rotation);
    }
    root->m_constructing = false;
    if (root->activeInHierarchy()) root->Activate();
    return root;
}

GameObject* Template::Instantiate(Transform* parent) const { return Create(parent, nullptr, nullptr); }

GameObject* Template::Instantiate(Vec3 position, const Quat& rotation, Transform* parent) const {
    return Create(parent, &position, &rotation);
}

void TemplateLibrary::Register(TemplateRef t) {
    if (!t) return;
    Library()[t->name()] = std::move(t);
}

TemplateRef TemplateLibrary::Register(std::string name, Template::Build build) {
    auto t = std::make_shared<const Template>(name, std::move(build));
    // Replaces an entry of the same name; whoever holds the old reference keeps that template
    // alive.
    Library()[name] = t;
    return t;
}

TemplateRef TemplateLibrary::Find(const std::string& name) {
    auto it = Library().find(name);
    if (it == Library().end()) {
        LogOnce(LogLevel::Error, "No template named '" + name + "'");
        return nullptr;
    }
    return it->second;
}

bool TemplateLibrary::Has(const std::string& name) { return Library().count(name) > 0; }

void TemplateLibrary::Clear() { Library().clear(); }

}  // namespace eng
