/*
 * Simulates particles on the CPU and emits new ones over repeating cycles. Update passes the frame
 * time to Simulate, which first ages and moves the live particles and then hands stretches of
 * cycle time to EmitCycleWindow. Timed emission and Emit both end in Spawn, which enforces the
 * particle limit. Play, Spawn and Update switch the per-frame update on and off, so an idle system
 * costs nothing per frame.
 */
#include "engine/render/particle_system.h"

#include <cmath>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"

namespace eng {
namespace {
constexpr float kGravity = 9.81f;  // units/s², world −y
// Bounds the work of one Simulate call. As a cycle lasts at least 0.001 s, 1000 of them cover
// about a second; time left beyond the limit is dropped.
constexpr int kMaxCyclesPerStep = 1000;
}  // namespace

// Equal limits return at once and draw no random number.
float ParticleRange::Sample() const { return min == max ? min : PictureRandom::Range(min, max); }

namespace {

// The systems on `go` and below it, active or not, parents first (the order
// of GetComponentsInChildren), without building a list.
template <class F>
void VisitSystems(GameObject& go, const F& f) {
    for (const auto& c : go.components())
        if (!c->isDestroying())
            if (auto* ps = dynamic_cast<ParticleSystem*>(c.get())) f(*ps);
    for (Transform* child : go.transform()->children()) VisitSystems(*child->gameObject(), f);
}

}  // namespace

template <class F>
void ParticleSystem::ForEachTarget(bool withChildren, const F& f) {
    // With children, the visit starts at this system's own object, so it also reaches other
    // systems on that object.
    if (withChildren)
        VisitSystems(*gameObject(), f);
    else
        f(*this);
}

void ParticleSystem::RestartCycle() {
    m_time = 0.f;
    // Rate and burst counts are measured from the start of the cycle, so they have to be reset
    // together with the time.
    m_rateEmitted = 0;
    // Sized to the bursts when the cycle first emits (a system that never
    // simulates, as in runs without a picture, never needs the list).
    std::fill(m_burstShots.begin(), m_burstShots.end(), 0);
}

void ParticleSystem::Play(bool withChildren) {
    ForEachTarget(withChildren, [](ParticleSystem& ps) {
        // A system already emitting is left to carry on, and the visit continues with the next
        // one. After Stop, Play begins a new cycle while older particles live on.
        if (ps.m_emitting) return;
        ps.RestartCycle();
        ps.m_delayLeft = std::max(ps.startDelay, 0.f);
        ps.m_emitting = true;
        ps.SetReceivesUpdate(true);
    });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    ForEachTarget(withChildren, [clear](ParticleSystem& ps) {
        // Without `clear`, live particles keep moving and ageing until their lifetime ends; only
        // emission stops.
        ps.m_emitting = false;
        if (clear) ps.m_particles.clear();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEachTarget(withChildren, [](ParticleSystem& ps) { ps.m_particles.clear(); });
}

// Works on a stopped system too, because Spawn turns the update back on.
void ParticleSystem::Emit(int count) { Spawn(count); }

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play(false);
}

void ParticleSystem::Update() {
    if (Application::skipsInvisibleWork()) {
        // Particles are only ever seen: a run without a picture makes none.
        SetReceivesUpdate(false);
        return;
    }
    Simulate(Time::deltaTime());
    // A stopped system with nothing alive has nothing to do until Play or Emit.
    if (!isPlaying()) SetReceivesUpdate(false);
}

void ParticleSystem::Spawn(int count) {
    // A request is cut to the free room: with a limit of 100 and 95 alive, asking for 10 gives 5.
    // The callers still count the full number as emitted, so the rest is not made up later.
    const int room = std::max(maxParticles, 0) - particleCount();
    count = std::min(count, room);
    if (count <= 0) return;
    SetReceivesUpdate(true);
    if (m_particles.size() + static_cast<size_t>(count) > m_particles.capacity()) {
        // Room for as many as a cycle keeps alive at once, in one step
        // rather than by doubling from nothing.
        double peak = std::ceil(std::max(rateOverTime, 0.f) * std::max(startLifetime.max, startLifetime.min));
        // As an example, a rate of 10 with lifetimes up to 2 s and a burst of 30 fired twice give
        // 20 + 60 = 80.
        for (const ParticleBurst& b : bursts) {
            const float interval = std::max(b.repeatInterval, 1e-4f);
            const double shots = b.cycleCount > 0 ? b.cycleCount : std::ceil(std::max(duration, 0.f) / interval);
            peak += static_cast<double>(std::max(b.count, 0)) * shots;
        }
        const double wanted = std::max(peak, static_cast<double>(m_particles.size() + static_cast<size_t>(count)));
        // Capping at maxParticles cannot cut below what is needed now, since count was already
        // limited to the free room.
        m_particles.reserve(static_cast<size_t>(std::min(wanted, static_cast<double>(std::max(maxParticles, 0)))));
    }
    const bool world = simulationSpace == ParticleSimulationSpace::World;
    const Transform* t = transform();
    for (int i = 0; i < count; ++i) {
        Vec3 pos{0.f}, dir{0.f, 0.f, 1.f};
        switch (shape) {
            case ParticleShape::Cone: {
                // The square root spreads the points evenly over the disc; a plain random radius
                // would crowd them at the centre.
                const float r = shapeRadius * std::sqrt(PictureRandom::Value());
                const float theta = PictureRandom::Range(0.f, 2.f * kPi);
                const float spread = shapeRadius > 0.f ? r / shapeRadius : std::sqrt(PictureRandom::Value());
                // Particles lean out more the further from the axis they start: at half the
                // radius, a 30 degree cone gives 15 degrees. With a zero radius, the spread is
                // drawn at random instead.
                const float tilt = Clamp(shapeAngle, 0.f, 90.f) * kDeg2Rad * spread;
                pos = {r * std::cos(theta), r * std::sin(theta), 0.f};
                dir = {std::sin(tilt) * std::cos(theta), std::sin(tilt) * std::sin(theta), std::cos(tilt)};
                break;
            }
            case ParticleShape::Sphere: {
                // A uniform z with a uniform angle gives directions spread evenly over the sphere,
                // and the cube root below fills its volume evenly.
                const float z = PictureRandom::Range(-1.f, 1.f);
                const float phi = PictureRandom::Range(0.f, 2.f * kPi);
                const float s = std::sqrt(std::max(0.f, 1.f - z * z));
                dir = {s * std::cos(phi), s * std::sin(phi), z};
                pos = dir * (shapeRadius * std::cbrt(PictureRandom::Value()));
                break;
            }
            case ParticleShape::Box:
                pos = {PictureRandom::Range(-0.5f, 0.5f) * shapeBoxSize.x, PictureRandom::Range(-0.5f, 0.5f) * shapeBoxSize.y,
                       PictureRandom::Range(-0.5f, 0.5f) * shapeBoxSize.z};
                break;
        }
        Particle p;
        const float speed = startSpeed.Sample();
        // In world space the transform is applied once, at birth, so later movement of the object
        // leaves the particle behind. Local particles stay in the object's axes and follow it
        // through WorldPosition.
        if (world) {
            p.position = t->TransformPoint(pos);
            p.velocity = t->TransformDirection(dir) * speed;
        } else {
            p.position = pos;
            p.velocity = dir * speed;
        }
        // A lifetime above zero is needed by the size and colour lookups, which divide by it.
        p.lifetime = std::max(startLifetime.Sample(), 1e-4f);
        p.startSize = startSize.Sample();
        p.startColor = startColor;
        m_particles.push_back(p);
    }
    m_totalEmitted += count;
}

void ParticleSystem::EmitCycleWindow(float t0, float t1) {
    if (!emissionEnabled) return;
    // Rate: the count owed by cycle time t1 (a small tolerance keeps exact
    // products such as 10/s × 1 s from losing one to rounding).
    const int64_t owed = static_cast<int64_t>(std::floor(std::max(rateOverTime, 0.f) * t1 + 1e-4f));
    // The total is worked out from the cycle time rather than per step, so fractions are not lost.
    // At 10 per second with steps of 0.016 s, nothing is due at 0.096 and the first particle comes
    // at 0.112.
    if (owed > m_rateEmitted) {
        Spawn(static_cast<int>(owed - m_rateEmitted));
        m_rateEmitted = owed;
    }
    // Done on each call because bursts may be added or removed during a cycle; shots already
    // counted are kept.
    if (m_burstShots.size() != bursts.size()) m_burstShots.resize(bursts.size(), 0);
    for (size_t b = 0; b < bursts.size(); ++b) {
        const ParticleBurst& burst = bursts[b];
        const float interval = std::max(burst.repeatInterval, 1e-4f);
        // A cycleCount of zero or less repeats until the duration ends. A burst at 0.5 with
        // interval 0.25 fires at 0.5 and 0.75 in the window 0.4 to 0.8. A shot due exactly at t1
        // is left for the next window, so it is not fired twice.
        while (burst.cycleCount <= 0 || m_burstShots[b] < burst.cycleCount) {
            const float at = burst.time + static_cast<float>(m_burstShots[b]) * interval;
            if (at >= duration || at >= t1 || at < t0 - 1e-6f) {
                if (at < t0 - 1e-6f) {  // a shot left behind (burst edited mid-cycle): skip it
                    ++m_burstShots[b];
                    continue;
                }
                break;
            }
            Spawn(burst.count);
            ++m_burstShots[b];
        }
    }
}

void ParticleSystem::Simulate(float dt) {
    // Written as a negation so that NaN is turned away as well as zero and negative steps.
    if (!(dt > 0.f)) return;
    // Live particles.
    Vec3 gravity{0.f, -kGravity * gravityModifier, 0.f};
    // Local velocities are stored in the object's axes, so the world's downward pull has to be
    // turned into them.
    if (simulationSpace == ParticleSimulationSpace::Local && gravityModifier != 0.f)
        gravity = transform()->InverseTransformDirection(gravity);
    size_t alive = 0;
    for (Particle& p : m_particles) {
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        // Survivors move down over the dead ones in the same pass. The write position never
        // overtakes the read position, and their order is kept.
        m_particles[alive++] = p;
    }
    m_particles.resize(alive);

    // Emission.
    if (!m_emitting) return;
    // Emission comes after the movement, so new particles start at age 0. The delay uses up its
    // share of the step first: with 0.1 s left and a step of 0.25 s, 0.15 s goes to emission.
    float remaining = dt;
    if (m_delayLeft > 0.f) {
        const float used = std::min(m_delayLeft, remaining);
        m_delayLeft -= used;
        remaining -= used;
    }
    const float cycle = std::max(duration, 1e-3f);
    for (int guard = 0; remaining > 0.f && guard < kMaxCyclesPerStep; ++guard) {
        // A step that crosses the end of a cycle is split there. With a duration of 1, m_time at
        // 0.9 and 0.3 s to go, the windows are 0.9 to 1.0 and then, when looping, 0 to 0.2.
        const float step = std::min(remaining, cycle - m_time);
        const float t0 = m_time, t1 = m_time + step;
        EmitCycleWindow(t0, t1);
        m_time = t1;
        remaining -= step;
        if (m_time >= cycle - 1e-6f) {
            if (!looping) {
                // Only emission ends here; the particles already out live on in later calls.
                m_emitting = false;
                m_time = cycle;
                break;
            }
            RestartCycle();
        }
    }
}

float ParticleSystem::CurrentSize(const Particle& p) const {
    if (!sizeOverLifetimeEnabled || sizeOverLifetime.length() == 0) return p.startSize;
    // The curve scales the size drawn at birth, over a life running from 0 to 1.
    return p.startSize * sizeOverLifetime.Evaluate(Clamp01(p.age / p.lifetime));
}

Color ParticleSystem::CurrentColor(const Particle& p) const {
    if (!colorOverLifetimeEnabled) return p.startColor;
    const Color g = colorOverLifetime.Evaluate(Clamp01(p.age / p.lifetime));
    // Channels are multiplied, so a white start colour shows the gradient unchanged.
    return {p.startColor.r * g.r, p.startColor.g * g.g, p.startColor.b * g.b, p.startColor.a * g.a};
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    return simulationSpace == ParticleSimulationSpace::World ? p.position : transform()->TransformPoint(p.position);
}

}  // namespace eng
