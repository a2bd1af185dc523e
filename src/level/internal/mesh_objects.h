#pragma once
// Small helpers of the level's procedural models: a child object drawing a
// mesh with a material, and flat-shaded colour materials shared by name.

#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace eng {
class GameObject;
}

namespace game::internal {

/// A lit, flat-shaded material of one colour, shared per name (made once).
std::shared_ptr<eng::Material> FlatColor(const std::string& name, eng::Color color);
/// An unlit material of one colour, shared per name.
std::shared_ptr<eng::Material> UnlitColor(const std::string& name, eng::Color color);
/// Drops the shared materials (tests, a content reload).
void ClearSharedMaterials();

/// A child of `parent` at a local pose that draws `mesh` with `material`.
eng::GameObject* MeshChild(eng::GameObject& parent, const std::string& name,
                           std::shared_ptr<eng::Mesh> mesh, std::shared_ptr<eng::Material> material,
                           eng::Vec3 localPosition, eng::Vec3 localEulerDegrees = eng::Vec3(0.f));

/// "#RRGGBB" to a colour; false for any other text.
bool ParseHexColor(const std::string& text, eng::Color& out);

}  // namespace game::internal
