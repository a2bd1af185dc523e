#pragma once
// The level's environment announcement. A level raises it when it sets its
// environment type (the level exposes it as Level::OnEnviroTypeUpdate); the
// terrain spawner and the environment elements listen. It is declared here,
// below the level module, because those listeners live in this module.

#include "app/enums.h"
#include "engine/core/event.h"

namespace game {

struct EnviroNotifications {
    /// Raised with the level's environment type; handlers run synchronously.
    static inline eng::Event<EnviroType> OnEnviroTypeUpdate;
};

}  // namespace game
