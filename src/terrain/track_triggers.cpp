/*
 * The two triggers latch a flag on the first car that counts, so a later contact, such as another
 * collider of the same car, does nothing.
 */
#include "terrain/track_triggers.h"

#include "app/application_manager.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"

namespace game {

void PhysicsTrigger::OnTriggerEnter2D(eng::Collider2D& other) {
    const eng::GameObject* go = other.gameObject();
    if (m_activated || !(go->CompareTag("Enemy") || go->CompareTag("Player"))) return;
    m_activated = true;
    for (const auto& handle : m_rbs)
        if (eng::Rigidbody2D* body = handle.get()) body->SetKinematic(false);
}

void SwapVehicleTrigger::OnTriggerEnter2D(eng::Collider2D& other) {
    if (isTriggered || !other.gameObject()->CompareTag("Player")) return;
    isTriggered = true;
    const eng::Vec3 p = other.transform()->position();
    // Raised before the object is destroyed, so listeners run while the trigger still exists.
    OnSwapVehicle.Raise({p.x, p.y});
    eng::Destroy(gameObject());
}

void IOTrapSwapper::Awake() {
    bool mode = false;
    // An installed query wins over the configuration flag. With neither, mode stays false and the
    // single-player objects are shown.
    if (raceModeQuery) {
        mode = raceModeQuery();
    } else if (const GameConfig* config = ApplicationManager::config()) {
        mode = config->game.cohortFakeMulti != 0;
    }
    for (const auto& o : m_iOModeObjects)
        if (eng::GameObject* go = o.get()) go->SetActive(mode);
    for (const auto& o : m_singleModeObjects)
        if (eng::GameObject* go = o.get()) go->SetActive(!mode);
}

}  // namespace game
