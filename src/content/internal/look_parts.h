#pragma once
// Small pieces the vehicle looks are assembled from: a lit flat-shaded
// material, extruded silhouettes moved into place, meshes merged into one
// (one renderer, one material), and a named child object drawing a mesh.
// Used only by the vehicle-look builders at registration time.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace eng {
class GameObject;
class Material;
class Mesh;
class MeshRenderer;
}  // namespace eng

namespace game::looks {

/// A lit, flat-shaded material of one colour.
std::shared_ptr<eng::Material> LitMaterial(const std::string& name, eng::Color color);

/// `outline` (xy, either winding) extruded to `depth` and centred on z = `z`.
std::shared_ptr<eng::Mesh> ExtrudeAt(const std::vector<eng::Vec2>& outline, float depth, float z,
                                     std::string name);

/// `mesh` turned by `rotation` about its origin, then moved by `offset`
/// (vertices and normals; changes and returns `mesh`).
std::shared_ptr<eng::Mesh> Placed(std::shared_ptr<eng::Mesh> mesh, eng::Vec3 offset,
                                  const eng::Quat& rotation = eng::Quat(1.f, 0.f, 0.f, 0.f));

/// A box of `size` centred on `centre`.
std::shared_ptr<eng::Mesh> BoxAt(eng::Vec3 centre, eng::Vec3 size, std::string name);

/// One mesh holding every triangle of `parts` in sub-mesh 0 (normals and
/// UVs kept when every part has them).
std::shared_ptr<eng::Mesh> Merge(const std::vector<std::shared_ptr<eng::Mesh>>& parts,
                                 std::string name);

/// A child of `parent` named `name` at `localPosition` (and `localEuler`
/// degrees) drawing `mesh` with the shared `material`.
eng::MeshRenderer* AddMeshChild(eng::GameObject& parent, const std::string& name,
                                std::shared_ptr<eng::Mesh> mesh,
                                std::shared_ptr<eng::Material> material,
                                eng::Vec3 localPosition = eng::Vec3(0.f),
                                eng::Vec3 localEuler = eng::Vec3(0.f));

}  // namespace game::looks
