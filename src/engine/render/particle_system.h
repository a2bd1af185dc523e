#pragma once
// CPU particles: emission over time and in bursts, a simple emitter shape,
// start values, gravity, size and colour over lifetime. Simulated in each
// frame's Update on scaled time with the engine's random source, so a run is
// the same for the same seed and works headless; the renderer draws the
// live particles as camera-facing quads. Play/Stop/Clear act on the child
// systems too unless told otherwise. Runs that draw nothing
// (Application::skipsInvisibleWork) do not simulate: no particles are made.
// Emission timing: a system plays for `duration` seconds per cycle (after
// `startDelay`), repeating while `looping`. Rate emission gives
// floor(rateOverTime × t) particles by cycle time t. A burst emits `count`
// particles at `time`, then again every `repeatInterval`, `cycleCount` times
// in all (0 = as often as fits in the cycle).

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/math.h"
#include "engine/render/gradient.h"
#include "engine/render/material.h"

namespace eng {

/// A constant, or a uniform random value in [min, max] drawn per particle.
struct ParticleRange {
    float min = 0.f;
    float max = 0.f;
    ParticleRange(float constant = 0.f) : min(constant), max(constant) {}  // NOLINT: a constant converts
    ParticleRange(float lo, float hi) : min(lo), max(hi) {}
    float Sample() const;
};

struct ParticleBurst {
    float time = 0.f;             ///< s into the cycle
    int count = 30;               ///< particles per shot
    int cycleCount = 1;           ///< shots; 0 = every interval until the cycle ends
    float repeatInterval = 0.01f; ///< s between shots
};

enum class ParticleShape {
    Cone,    ///< from a disc of shapeRadius, along +z, spreading by shapeAngle
    Sphere,  ///< from inside a ball of shapeRadius, outwards
    Box,     ///< from inside a box of shapeBoxSize, along +z
};

enum class ParticleSimulationSpace { Local, World };

struct Particle {
    Vec3 position{0.f};  ///< in the simulation space
    Vec3 velocity{0.f};  ///< units per second, simulation space
    float age = 0.f;       ///< s
    float lifetime = 1.f;  ///< s
    float startSize = 1.f;
    Color startColor = Color::White();
};

class ParticleSystem final : public Component {
public:
    // Main.
    float duration = 5.f;  ///< s per cycle
    bool looping = true;
    bool playOnAwake = true;  ///< plays whenever the component is shown
    float startDelay = 0.f;   ///< s before the first cycle
    ParticleRange startLifetime{5.f};  ///< s
    ParticleRange startSpeed{5.f};     ///< units per second
    ParticleRange startSize{1.f};      ///< world units
    Color startColor = Color::White();
    float gravityModifier = 0.f;  ///< × 9.81 units/s² downwards (world −y)
    int maxParticles = 1000;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;

    // Emission.
    bool emissionEnabled = true;
    float rateOverTime = 10.f;  ///< particles per second
    std::vector<ParticleBurst> bursts;

    // Shape.
    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 25.f;  ///< degrees, cone half-angle
    float shapeRadius = 1.f;  ///< world units
    Vec3 shapeBoxSize{1.f};   ///< world units

    // Over lifetime (t = age / lifetime).
    bool sizeOverLifetimeEnabled = false;
    Curve sizeOverLifetime;  ///< multiplies startSize
    bool colorOverLifetimeEnabled = false;
    Gradient colorOverLifetime;  ///< multiplies startColor

    /// Null draws with the renderer's default soft round particle.
    std::shared_ptr<Material> material;

    /// Starts a stopped system from the beginning of its cycle (a playing one
    /// goes on). Live particles stay.
    void Play(bool withChildren = true);
    /// Ends emission; live particles finish their lives unless `clear`.
    void Stop(bool withChildren = true, bool clear = false);
    /// Removes every live particle.
    void Clear(bool withChildren = true);
    /// Spawns `count` particles now, playing or not.
    void Emit(int count);
    /// Advances the system by dt seconds (what Update does each frame).
    void Simulate(float dt);

    /// Emitting, or particles still alive after Stop.
    bool isPlaying() const { return m_emitting || !m_particles.empty(); }
    bool isEmitting() const { return m_emitting; }
    bool isStopped() const { return !isPlaying(); }
    int particleCount() const { return static_cast<int>(m_particles.size()); }
    const std::vector<Particle>& particles() const { return m_particles; }
    /// s into the current cycle.
    float time() const { return m_time; }
    /// Every particle spawned since the component was made.
    int64_t totalEmitted() const { return m_totalEmitted; }

    float CurrentSize(const Particle& p) const;
    Color CurrentColor(const Particle& p) const;
    /// Where a particle is in world space.
    Vec3 WorldPosition(const Particle& p) const;

    void OnEnable() override;
    void Update() override;

private:
    void EmitCycleWindow(float t0, float t1);
    void Spawn(int count);
    void RestartCycle();
    /// Calls f on this system, and with `withChildren` on every system below.
    template <class F>
    void ForEachTarget(bool withChildren, const F& f);

    std::vector<Particle> m_particles;
    std::vector<int> m_burstShots;  // shots fired this cycle, per burst
    int64_t m_rateEmitted = 0;      // rate particles emitted this cycle
    float m_time = 0.f;
    float m_delayLeft = 0.f;
    bool m_emitting = false;
    int64_t m_totalEmitted = 0;
};

}  // namespace eng
