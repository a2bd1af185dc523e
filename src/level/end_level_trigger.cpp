/*
 * Settles a race at the first contact from a tagged car and passes the result to the level. The
 * flag and the component's enabled state change together, so both Retry and the contact handler
 * must keep them in step.
 */
#include "level/end_level_trigger.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/particle_system.h"
#include "level/level.h"
#include "level/level_tags.h"
#include "vehicle/car_controller.h"

namespace game {

void EndLevelTrigger::SetLevel(Level* level) {
    m_level = level;
}
Level* EndLevelTrigger::level() const {
    return m_level.get();
}

void EndLevelTrigger::Retry() {
    m_isTriggered = false;
    SetEnabled(true);
}

void EndLevelTrigger::OnTriggerEnter2D(eng::Collider2D& other) {
    if (m_isTriggered || !enabled()) return;
    eng::GameObject* go = other.gameObject();
    // The tag is tested on the object that carries the collider, while the controller is looked up
    // through its parents. Freezing the body is only the fallback when no controller is found.
    if (go->CompareTag(kPlayerCarTag)) {
        if (CarController* car = go->GetComponentInParent<CarController>(true)) {
            car->StopCar();
        } else if (eng::Rigidbody2D* body = other.attachedRigidbody()) {
            body->SetConstraints(eng::RigidbodyConstraints2D::FreezeAll);
        }
        // Decided before the level reacts: a second contact in the same
        // dispatch (another collider of the same car) finds it decided.
        m_isTriggered = true;
        if (Level* level = m_level.get()) level->OnLevelWon();
        for (const auto& effect : m_listPS)
            if (eng::ParticleSystem* ps = effect.get()) ps->Play();
    } else if (go->CompareTag(kOpponentCarTag)) {
        m_isTriggered = true;
        if (Level* level = m_level.get()) level->OnLevelFailed(0.f);
    } else {
        // Returning here skips the SetEnabled(false) below.
        return;
    }
    SetEnabled(false);
}

}  // namespace game
