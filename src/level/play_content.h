#pragma once
// Where level play reads the authored configuration, the catalogue and the
// player data store: the application manager's, unless a caller (a test, a
// tool) put its own in place. Main thread only.

#include "app/game_assets.h"
#include "app/game_config.h"
#include "app/game_datas.h"

namespace game {

struct PlayContent {
    const GameConfig* config = nullptr;
    const GameAssets* assets = nullptr;
    GameDatas* datas = nullptr;

    bool complete() const { return config && assets && datas; }
};

/// The content in use: the override when one is set, else the application
/// manager's (members are null while there is no application manager).
PlayContent CurrentPlayContent();

/// Uses `content` instead of the application manager's until cleared
/// (ClearPlayContentOverride). Each pointer must outlive its use.
void SetPlayContentOverride(const PlayContent& content);
void ClearPlayContentOverride();

/// The game settings in use, or the construction defaults without content.
const GameSettings& CurrentGameSettings();

}  // namespace game
