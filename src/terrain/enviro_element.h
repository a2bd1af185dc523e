#pragma once
// Elements that dress themselves for the level's environment. Each one
// listens to the environment announcement from its creation to its teardown
// and, at every switch, takes materials, effects or whole objects from that
// environment's set of the catalogue: mud is replaced by the set's mud
// object, rocks and loose rocks take the set's rock materials, waterfalls
// the set's waterfall effect. (Water and the car's wheel dust are in
// water_element.h and vehicle_element.h.) Notification handlers only.

#include <vector>

#include "app/enums.h"
#include "app/enviro.h"
#include "app/game_assets.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class Material;
class MeshRenderer;
class ParticleSystem;
class RendererComponent;
}  // namespace eng

namespace game {

class EnviroElement : public eng::Component {
  public:
    /// Reads the environment sets from `assets` instead of the application
    /// manager's catalogue (tests, tools); null returns to the application manager's.
    static void UseAssets(const GameAssets* assets) { s_assets = assets; }
    /// The set of `type`, or null (logged once) when the catalogue has none.
    static const Enviro* EnviroOf(EnviroType type);

    EnviroType enviroType() const { return m_enviroType; }

    /// Stores the type and calls SetupElement. Subscribed on creation.
    void EnviroSwitch(EnviroType type);

    void Awake() override;
    void OnDestroy() override;

  protected:
    /// Dresses the element for m_enviroType; nothing in the base.
    virtual void SetupElement() {}

    EnviroType m_enviroType = EnviroType::Green;
    eng::ScopedConnection m_connection;

  private:
    static inline const GameAssets* s_assets = nullptr;
};

/// Replaced, at the first environment switch, by the set's mud object.
class MudElement final : public EnviroElement {
  protected:
    void SetupElement() override;
};

/// Each renderer gets its own copy of the set's rock material.
class RockElement final : public EnviroElement {
  public:
    std::vector<eng::Handle<eng::MeshRenderer>> m_meshRendererList;

  protected:
    void SetupElement() override;
};

/// Each renderer shares the set's loose-rock material.
class PhysicsRocksEnviroElement final : public EnviroElement {
  public:
    std::vector<eng::Handle<eng::RendererComponent>> m_rendererArray;

  protected:
    void SetupElement() override;
};

/// Each waterfall effect is replaced by the set's, colliding with its layer mask.
class WaterFallElement final : public EnviroElement {
  public:
    std::vector<eng::Handle<eng::ParticleSystem>> m_listWaterfall2D;
    std::vector<int> layerMasks;  ///< one per waterfall, same order (kept for the effects)

  protected:
    void SetupElement() override;
};

/// A named material of the material library, or null (logged once).
std::shared_ptr<eng::Material> FindElementMaterial(const MaterialName& name);

}  // namespace game
