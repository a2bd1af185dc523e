#pragma once
// References from authored records to assets that other modules own:
// templates (built and registered by the content code, possibly after the
// catalogue was loaded), materials and pictures (resolved by the renderer and
// the widgets by name). Records keep names only; a template is looked up in
// eng::TemplateLibrary each time it is asked for, so registering, replacing
// or clearing templates at any moment is always seen.

#include <string>
#include <utility>

#include "engine/core/template.h"

namespace game {

/// A template by name. Empty means "none".
class NamedTemplate {
public:
    NamedTemplate() = default;
    explicit NamedTemplate(std::string name) : m_name(std::move(name)) {}

    const std::string& name() const { return m_name; }
    bool empty() const { return m_name.empty(); }
    explicit operator bool() const { return !m_name.empty(); }

    /// The registered template; nullptr when empty or when no template has the
    /// name yet (the library logs each missing name once).
    eng::TemplateRef Get() const { return m_name.empty() ? nullptr : eng::TemplateLibrary::Find(m_name); }
    bool IsRegistered() const { return !m_name.empty() && eng::TemplateLibrary::Has(m_name); }

    bool operator==(const NamedTemplate&) const = default;

private:
    std::string m_name;
};

/// A material by name (the renderer's material library resolves it). Empty = none.
struct MaterialName {
    std::string name;
    bool empty() const { return name.empty(); }
    explicit operator bool() const { return !name.empty(); }
    bool operator==(const MaterialName&) const = default;
};

/// A picture (sprite) by name (the widgets resolve it). Empty = none.
struct SpriteName {
    std::string name;
    bool empty() const { return name.empty(); }
    explicit operator bool() const { return !name.empty(); }
    bool operator==(const SpriteName&) const = default;
};

}  // namespace game
