/*
 * Keeps one name table for the whole process, which registering fills and lookups read. Both sides
 * hold shared pointers, so a material found earlier stays alive after its entry is replaced or
 * cleared.
 */
#include "engine/render/material_library.h"

#include <functional>
#include <map>

#include "engine/core/log.h"

namespace eng {
namespace {

// Built on first use, so it exists even if a static initialiser registers a material.
std::map<std::string, std::shared_ptr<Material>, std::less<>>& Table() {
    static std::map<std::string, std::shared_ptr<Material>, std::less<>> table;
    return table;
}

}  // namespace

void MaterialLibrary::Register(const std::string& name, std::shared_ptr<Material> material) {
    if (name.empty() || !material) {
        LogWarning("MaterialLibrary: a material needs a name and a value; '" + name + "' was not registered");
        return;
    }
    Table()[name] = std::move(material);
}

std::shared_ptr<Material> MaterialLibrary::Find(std::string_view name) {
    const auto& table = Table();
    const auto it = table.find(name);
    return it == table.end() ? nullptr : it->second;
}

void MaterialLibrary::Clear() { Table().clear(); }

}  // namespace eng
