#pragma once
// Base of the components that draw with materials (MeshRenderer,
// TrailRenderer). It keeps one material per slot with the usual sharing
// rules: sharedMaterial(s) read and write the shared materials (changing
// one changes every renderer that uses it), while material(s) give this
// renderer its own copy, cloned on first access and kept until the shared
// materials are replaced. Copies die with the renderer.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/bounds.h"
#include "engine/render/material.h"

namespace eng {

class RendererComponent : public Component {
public:
    std::shared_ptr<Material> sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return m_materials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);

    /// This renderer's own copy of slot 0 (cloned on first access); null
    /// when there is no material.
    std::shared_ptr<Material> material();
    /// Own copies of every slot, cloned on first access.
    const std::vector<std::shared_ptr<Material>>& materials();
    /// Uses `material` in slot 0 as this renderer's own (no copy is made).
    void SetMaterial(std::shared_ptr<Material> material);
    /// Slot i holds this renderer's own copy.
    bool HasOwnMaterial(int slot) const;

    /// World-space box of what is drawn.
    virtual Bounds worldBounds() const = 0;

    int sortingOrder = 0;  ///< ties in the transparent pass: lower draws first

private:
    std::vector<std::shared_ptr<Material>> m_materials;
    std::vector<bool> m_own;
};

}  // namespace eng
