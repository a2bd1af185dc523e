/*
 * Gives the coin a random facing on waking, then lets one tagged body collect it.
 */
#include "level/collectible_money.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/render/particle_system.h"
#include "engine/widgets/animator.h"

namespace game {

void CollectibleMoney::Awake() {
    if (eng::GameObject* mesh = m_mesh.get()) {
        const eng::Vec3 e = mesh->transform()->localEulerAngles();
        // Only y is replaced; the authored tilt in x and z stays.
        mesh->transform()->SetLocalEulerAngles({e.x, eng::Random::Range(0.f, 360.f), e.z});
    }
}

void CollectibleMoney::OnBodyEnter(const eng::GameObject& other) {
    if (!m_colliderEnabled || !other.CompareTag(kCollectorTag)) return;
    m_colliderEnabled = false;
    if (eng::Animator* animator = m_animator.get()) animator->SetTrigger(kCollectTrigger);
    if (eng::ParticleSystem* burst = m_particleSystem.get()) burst->Play();
    // Raised even when animator or burst is unset, with this object's position, not the mesh's.
    OnMoneyEarned.Raise(m_value, transform()->position());
}

}  // namespace game
