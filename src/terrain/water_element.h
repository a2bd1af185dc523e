#pragma once
// A water volume: its surface renderers take the environment's water
// material, and a car that enters it raises a splash where a ray from the
// car towards the water meets the water's surface layer (within 10 units).
// Trigger callback and environment switches; main thread.

#include <vector>

#include "engine/core/object.h"
#include "engine/core/template.h"
#include "terrain/enviro_element.h"

namespace game {

class WaterElement final : public EnviroElement {
  public:
    /// Length of the splash ray, world units.
    static constexpr float kSplashRayLength = 10.f;

    std::vector<eng::Handle<eng::MeshRenderer>> m_waterRenderers;
    eng::TemplateRef m_waterSplash;  ///< the splash effect
    int m_waterLayermask = 0;        ///< layers of the water surface

    void OnTriggerEnter2D(eng::Collider2D& other) override;

  protected:
    void SetupElement() override;
};

}  // namespace game
