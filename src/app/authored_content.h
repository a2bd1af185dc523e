#pragma once
// The process-wide authored content: one configuration, one catalogue and the
// sound library. Filled once by the content loader before the first scene
// opens; the application manager and the sound manager read it from here.

#include "app/audio_librairy.h"
#include "app/game_assets.h"
#include "app/game_config.h"

namespace game {

struct AuthoredContent {
    GameConfig config;
    GameAssets assets;
    AudioLibrairy audioLibrary;
    bool loaded = false;  ///< set by the content loader once everything was read and checked
};

/// The content of this process.
AuthoredContent& Authored();

}  // namespace game
