/*
 * Builds the meshes, lit materials and mesh-drawing child objects that vehicle looks are put
 * together from. The shape helpers make a new mesh and send it through one in-place move, a merge
 * folds several meshes into one, and the result goes onto a child object with a filter and a
 * renderer. Nothing is remembered between calls.
 */
#include "content/internal/look_parts.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"

namespace game::looks {

std::shared_ptr<eng::Material> LitMaterial(const std::string& name, eng::Color color) {
    auto material = std::make_shared<eng::Material>(eng::Shader::Lit(), name);
    material->SetColor(color);
    return material;
}

// Works on the mesh it is given, so other holders of that pointer see the change too. Rotation
// comes before the offset: a vertex at the mesh's origin lands exactly on the offset, whatever the
// rotation.
std::shared_ptr<eng::Mesh> Placed(std::shared_ptr<eng::Mesh> mesh, eng::Vec3 offset,
                                  const eng::Quat& rotation) {
    std::vector<eng::Vec3> vertices = mesh->vertices();
    for (eng::Vec3& v : vertices) v = rotation * v + offset;
    std::vector<eng::Vec3> normals = mesh->normals();
    // Normals are directions, so they turn but take no offset; a pure rotation also keeps their
    // length.
    for (eng::Vec3& n : normals) n = rotation * n;
    mesh->SetVertices(std::move(vertices));  // keeps normals, UVs and triangles (same length)
    if (!normals.empty()) mesh->SetNormals(std::move(normals));
    return mesh;
}

// Relies on the extrusion being centred on z = 0: a depth of 0.4 at z = 0.5 then spans 0.3 to 0.7.
std::shared_ptr<eng::Mesh> ExtrudeAt(const std::vector<eng::Vec2>& outline, float depth, float z,
                                     std::string name) {
    return Placed(eng::MeshBuilder::Extrude(outline, depth, std::move(name)), {0.f, 0.f, z});
}

std::shared_ptr<eng::Mesh> BoxAt(eng::Vec3 centre, eng::Vec3 size, std::string name) {
    return Placed(eng::MeshBuilder::Box(size, std::move(name)), centre);
}

std::shared_ptr<eng::Mesh> Merge(const std::vector<std::shared_ptr<eng::Mesh>>& parts,
                                 std::string name) {
    std::vector<eng::Vec3> vertices, normals;
    std::vector<eng::Vec2> uv;
    std::vector<int> triangles;
    // Normals and UVs run parallel to the vertices, so a single part without them drops that list
    // for the whole result; a partial list would pair values with the wrong vertices.
    bool allNormals = true, allUv = true;
    for (const auto& part : parts) {
        allNormals = allNormals && part->normals().size() == part->vertices().size();
        allUv = allUv && part->uv().size() == part->vertices().size();
    }
    for (const auto& part : parts) {
        // Taken before this part's vertices are appended: after a first part of 24 vertices, index
        // 0 of the second becomes 24.
        const int base = static_cast<int>(vertices.size());
        vertices.insert(vertices.end(), part->vertices().begin(), part->vertices().end());
        if (allNormals)
            normals.insert(normals.end(), part->normals().begin(), part->normals().end());
        if (allUv) uv.insert(uv.end(), part->uv().begin(), part->uv().end());
        for (int index : part->triangles()) triangles.push_back(base + index);
    }
    auto mesh = eng::Mesh::Create(std::move(name));
    mesh->SetVertices(std::move(vertices));
    if (allNormals) mesh->SetNormals(std::move(normals));
    if (allUv) mesh->SetUVs(std::move(uv));
    mesh->SetTriangles(std::move(triangles));
    return mesh;
}

eng::MeshRenderer* AddMeshChild(eng::GameObject& parent, const std::string& name,
                                std::shared_ptr<eng::Mesh> mesh,
                                std::shared_ptr<eng::Material> material, eng::Vec3 localPosition,
                                eng::Vec3 localEuler) {
    eng::GameObject* child = eng::GameObject::Create(name, parent.transform());
    child->transform()->SetLocalPosition(localPosition);
    if (localEuler != eng::Vec3(0.f)) child->transform()->SetLocalEulerAngles(localEuler);
    child->AddComponent<eng::MeshFilter>()->SetSharedMesh(std::move(mesh));
    auto* renderer = child->AddComponent<eng::MeshRenderer>();
    renderer->SetSharedMaterial(std::move(material));
    return renderer;
}

}  // namespace game::looks
