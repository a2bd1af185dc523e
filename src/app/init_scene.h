#pragma once
// The first scene, "InitScene": the application manager object and the
// loading panel. main registers it after the content was loaded, then loads it.

#include <functional>

#include "engine/core/scene.h"

namespace game {

/// Registers the builder of "InitScene" with the scene manager. `extra` runs
/// after the two objects were made, for the other objects of the first scene
/// (the ad scheduler, for one).
void RegisterInitScene(std::function<void(eng::Scene&)> extra = {});

}  // namespace game
