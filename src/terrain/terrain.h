#pragma once
// The terrain of a level: the generator (EnviroSpawner) that turns the
// level's ground curve into the ground collider, the bound boxes, the trees
// and the road mesh when the level announces its environment, and the
// notifications that connect it to the level. It owns no level rules (car
// placement, finish) and never draws by itself: it hands plain data to the
// physics and render modules. Runs synchronously inside the level's
// environment announcement, on the main thread; nothing runs per frame.

#include "terrain/enviro_notifications.h"
#include "terrain/enviro_spawner.h"
