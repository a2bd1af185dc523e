#pragma once
// A diamond pickup. The player's car collects it once: it pays
// softGainByCollectible coins (three times as much on special levels, the
// levels played after 1, 5, 9, ... completed levels) into the current
// level's purse, bursts, shrinks and is destroyed a second later. Two small
// satellites orbit the gem each frame. Opponents never collect it. Frame
// handler and trigger callback, main thread.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class Collider2D;
class GameObject;
class ParticleSystem;
}  // namespace eng

namespace game {

class Diamond final : public eng::Component {
  public:
    /// Seconds between collection and destruction.
    static constexpr float kDestroyDelay = 1.f;
    /// Farther than this along x from the main camera a diamond is out of
    /// view: its satellites rest and its sparkle is off, world units. Runs
    /// that draw nothing keep every diamond that way.
    static constexpr float kAnimatedDistance = 70.f;

    eng::Handle<eng::ParticleSystem> m_collectPS;           ///< burst at collection
    eng::Handle<eng::ParticleSystem> m_basePS;              ///< idle sparkle
    eng::Handle<eng::GameObject> m_diamondTFM;              ///< the visible gem
    eng::Handle<eng::GameObject> m_specialLevelSpecificGO;  ///< decoration of special levels
    eng::Handle<eng::GameObject> m_diamondChildLeft;
    eng::Handle<eng::GameObject> m_diamondChildRight;
    float m_speed = 90.f;  ///< satellites' orbit speed, deg/s

    bool collectable = true;  ///< can still be collected
    bool special = false;     ///< this level is a special level

    /// special = totalLevelDoneCount mod 4 == 1.
    static bool IsSpecialLevel(int totalLevelDoneCount);
    /// Coins a diamond pays.
    static int Value(bool special, int softGainByCollectible) {
        return (special ? 3 : 1) * softGainByCollectible;
    }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(eng::Collider2D& other) override;

    /// Pays, plays the effects and schedules the destruction.
    void CollectDiamond();
    /// Near enough to the main camera to be animated (see kAnimatedDistance).
    bool animated() const { return m_animated; }

  private:
    void SetAnimated(bool animated);

    bool m_animated = true;
};

}  // namespace game
