#pragma once
// The three-step podium beyond a tournament's finish line and its
// ceremony: the trophy drops from above and spins into place, the third,
// second and first cars are lowered one after another onto their steps,
// swell, hop and settle, and a burst of confetti goes off. The ceremony is
// a timed sequence in scaled game time (pausing the game pauses it).
// Podium::PlayCeremony runs the whole order a win screen asks for (podium
// view, pause, the three leading cars of the race order, pause).
// Main thread only.

#include <array>
#include <string>

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"
#include "engine/render/virtual_camera.h"

namespace game {

class CarController;
class Level;

class Podium final : public eng::Component {
  public:
    struct Parts {
        eng::VirtualCamera* podiumVirtualCamera = nullptr;
        std::array<eng::Transform*, 3> truckTransforms{};  ///< first, second, third place
        eng::ParticleSystem* effectParticleSystem = nullptr;
        eng::Transform* trophy = nullptr;
    };
    /// Priority that hands the screen to the podium view.
    static constexpr int kPodiumCameraPriority = 15;
    static constexpr float kTrophyRaise = 15.f;
    static constexpr float kCeremonyLead = 1.5f;  ///< s between the podium view and the cars
    static constexpr float kCeremonyTail = 4.f;   ///< s after the cars, before the result shows

    void SetParts(const Parts& parts);
    eng::Curve bounceCurve;  ///< the cars' final settle (authored)

    /// Starts the ceremony with exactly three cars (index 0 the winner);
    /// a missing car leaves its step empty.
    void RankCars(const std::array<CarController*, 3>& trucks);
    /// Places one car on slot `index` (0 first place).
    void RankCar(CarController* car, int index);
    /// Drops and spins the trophy, then plays the effect.
    void ShowTrophy();

    /// The whole order a win screen runs: podium view, 1.5 s, the three
    /// leading cars of the level's race order onto the steps, 4 s; then
    /// OnCeremonyEnd. Returns false when the level has no podium.
    static bool PlayCeremony(Level& level);
    /// The three leading cars of the race order (rearmost first), winner first.
    static std::array<CarController*, 3> LeadingCars(Level& level);
    /// The ceremony's order has run to its end.
    static inline eng::Event<> OnCeremonyEnd;

    eng::VirtualCamera* podiumVirtualCamera() const { return m_camera.get(); }
    eng::Transform* slot(int index) const { return m_slots[static_cast<size_t>(index)].get(); }
    eng::Transform* trophy() const { return m_trophy.get(); }
    eng::ParticleSystem* effect() const { return m_effect.get(); }
    bool ceremonyStarted() const { return m_started; }

    void Start() override;

  private:
    eng::Sequence Ceremony(std::array<eng::Handle<CarController>, 3> trucks);
    eng::Sequence WinOrder(eng::Handle<Level> level);

    eng::Handle<eng::VirtualCamera> m_camera;
    std::array<eng::Handle<eng::Transform>, 3> m_slots;
    eng::Handle<eng::ParticleSystem> m_effect;
    eng::Handle<eng::Transform> m_trophy;
    bool m_started = false;
};

/// Builds and registers the podium template `name`.
void RegisterPodiumTemplate(const std::string& name);
/// Builds and registers the start line template `name` (a chequered strip across the road).
void RegisterStartLineTemplate(const std::string& name);

}  // namespace game
