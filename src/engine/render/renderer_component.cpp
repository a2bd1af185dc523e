/*
 * Keeps two parallel lists, one material per slot and one flag per slot saying whether this
 * renderer owns that material, and always changes them together. The shared setters clear the
 * flags of the slots they fill. The owning getters clone a slot whose flag is clear, store the
 * clone in place and set the flag, so later calls return the same copy.
 */
#include "engine/render/renderer_component.h"

namespace eng {

std::shared_ptr<Material> RendererComponent::sharedMaterial() const {
    return m_materials.empty() ? nullptr : m_materials.front();
}

void RendererComponent::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (m_materials.empty()) {
        m_materials.push_back(std::move(material));
        m_own.push_back(false);
    } else {
        m_materials[0] = std::move(material);
        m_own[0] = false;
    }
}

void RendererComponent::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    m_materials = std::move(materials);
    m_own.assign(m_materials.size(), false);
}

std::shared_ptr<Material> RendererComponent::material() {
    if (m_materials.empty()) return nullptr;
    if (!m_own[0] && m_materials[0]) {
        m_materials[0] = m_materials[0]->Clone();
        m_own[0] = true;
    }
    return m_materials[0];
}

const std::vector<std::shared_ptr<Material>>& RendererComponent::materials() {
    for (size_t i = 0; i < m_materials.size(); ++i)
        if (!m_own[i] && m_materials[i]) {
            m_materials[i] = m_materials[i]->Clone();
            m_own[i] = true;
        }
    return m_materials;
}

void RendererComponent::SetMaterial(std::shared_ptr<Material> material) {
    SetSharedMaterial(std::move(material));
    // Slot 0 exists by now even if the list was empty; the flag keeps material() from cloning what
    // was passed in.
    m_own[0] = true;
}

bool RendererComponent::HasOwnMaterial(int slot) const {
    return slot >= 0 && slot < static_cast<int>(m_own.size()) && m_own[static_cast<size_t>(slot)];
}

}  // namespace eng
