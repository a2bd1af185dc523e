/*
 * Gives a spawner without a parent its own transform; an assigned parent is kept.
 */
#include "terrain/decor_spawners.h"

#include "engine/core/transform.h"

namespace game {

void VolumeSpawner::Awake() {
    if (!parent) parent = transform();
}

}  // namespace game
