#pragma once
// The car model's dressing: the body renderer whose material is the body
// skin (a BODY item's material) and the anchor the flag is mounted on. Used
// by the car controller and the garage's car preview. Skins are looked up by
// name in the material library the content code fills at start-up.
// Runs only when asked (Init); no frame work.

#include <functional>
#include <memory>
#include <string>

#include "app/unlockable_content.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class Material;
class RendererComponent;
class Transform;
}  // namespace eng

namespace game {

class CarBody : public eng::Component {
public:
    // --- authored ------------------------------------------------------------------
    /// The body renderer whose shared material is the skin.
    void SetRenderer(eng::RendererComponent* renderer) { m_renderer = renderer; }
    eng::RendererComponent* renderer() const { return m_renderer.get(); }
    /// Where the flag model is mounted (the car controller parents the flag here).
    eng::Handle<eng::Transform> flagTransform;

    // --- operations ----------------------------------------------------------------
    /// Applies the skin of the player's equipped BODY item.
    void Init();
    /// Applies the skin of `content`: the body renderer's shared material
    /// becomes the item's material. An item without a material (or whose
    /// material cannot be found) logs once and leaves the current skin.
    void Init(const UnlockableContentPtr& content);

private:
    eng::Handle<eng::RendererComponent> m_renderer;
};

}  // namespace game
