/*
 * Builds child objects that draw a mesh and keeps one table of materials by name. Lit and unlit
 * requests share that table, so the first request for a name decides its shader and later ones get
 * the same object back.
 */
#include "level/internal/mesh_objects.h"

#include <unordered_map>

#include "engine/core/game_object.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"

namespace game::internal {
namespace {

// A function-local static, so the table is built on first use and does not depend on the start-up
// order of source files.
std::unordered_map<std::string, std::shared_ptr<eng::Material>>& Shared() {
    static std::unordered_map<std::string, std::shared_ptr<eng::Material>> materials;
    return materials;
}

std::shared_ptr<eng::Material> Make(const std::string& name, eng::Color color, bool lit) {
    auto& slot = Shared()[name];
    if (!slot) {
        slot =
            std::make_shared<eng::Material>(lit ? eng::Shader::Lit() : eng::Shader::Unlit(), name);
        if (lit) slot->SetFloat("_Flat", 1.f);
    }
    // Set on every call, so asking for a known name with another colour recolours each object
    // already holding that material.
    slot->SetColor(color);
    return slot;
}

}  // namespace

std::shared_ptr<eng::Material> FlatColor(const std::string& name, eng::Color color) {
    return Make(name, color, true);
}
std::shared_ptr<eng::Material> UnlitColor(const std::string& name, eng::Color color) {
    return Make(name, color, false);
}
void ClearSharedMaterials() {
    // Holders keep their materials through their own shared_ptr; the next request for a name makes
    // a new one.
    Shared().clear();
}

eng::GameObject* MeshChild(eng::GameObject& parent, const std::string& name,
                           std::shared_ptr<eng::Mesh> mesh, std::shared_ptr<eng::Material> material,
                           eng::Vec3 localPosition, eng::Vec3 localEuler) {
    eng::GameObject* go = eng::GameObject::Create(name, parent.transform());
    go->transform()->SetLocalPosition(localPosition);
    go->transform()->SetLocalEulerAngles(localEuler);
    go->AddComponent<eng::MeshFilter>()->SetSharedMesh(std::move(mesh));
    go->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(std::move(material));
    return go;
}

bool ParseHexColor(const std::string& text, eng::Color& out) {
    if (text.size() != 7 || text[0] != '#') return false;
    unsigned value = 0;
    for (size_t i = 1; i < 7; ++i) {
        const char c = text[i];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            return false;
        // Shifts the earlier digits up by one hex place, so "#FF8000" ends as 0xFF8000. `out`
        // stays untouched when a character is bad.
        value = value * 16 + digit;
    }
    out = eng::Color::FromHex(value);
    return true;
}

}  // namespace game::internal
