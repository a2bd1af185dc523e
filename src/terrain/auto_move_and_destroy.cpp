/*
 * Moves the object by speed times frame time, so the drift does not depend on the frame rate; the
 * isDestroying test avoids a repeated destroy request.
 */
#include "terrain/auto_move_and_destroy.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace game {

void AutoMoveAndDestroy::Update() {
    eng::Transform* t = transform();
    t->SetPosition(t->position() - eng::Vec3(m_speedMove * eng::Time::deltaTime(), 0.f, 0.f));
    if (t->localPosition().x < kVanishX && !gameObject()->isDestroying())
        eng::Destroy(gameObject());
}

}  // namespace game
