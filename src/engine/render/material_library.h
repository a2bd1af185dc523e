#pragma once
// Materials by name, for data that names them: an environment's road strips,
// trees and water, a body skin from the shop. Content code fills it at
// start-up; the components that read such names look them up here. Names
// are unique across all content; registering a name again (content set up
// anew) replaces its material.

#include <memory>
#include <string>
#include <string_view>

#include "engine/render/material.h"

namespace eng {

class MaterialLibrary {
public:
    static void Register(const std::string& name, std::shared_ptr<Material> material);
    /// The material of that name, or nullptr.
    static std::shared_ptr<Material> Find(std::string_view name);
    static bool Has(std::string_view name) { return Find(name) != nullptr; }
    /// Forgets every material (tests).
    static void Clear();
};

}  // namespace eng
