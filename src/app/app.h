#pragma once
// The application core of the game: the authored configuration and catalogue
// records, the player data store with its save file and rules, the
// application manager and the loading screen of the first scene.
// It knows no level, car, screen or advertising code: those build on it and
// reach it through ApplicationManager's statics and the notifications.
// Loading the content files is the content module's (content/content.h).
// Runs on the main thread: frame callbacks and timed sequences.

#include "app/application_manager.h"
#include "app/asset_refs.h"
#include "app/audio_librairy.h"
#include "app/authored_content.h"
#include "app/car_datas.h"
#include "app/enums.h"
#include "app/enviro.h"
#include "app/game_assets.h"
#include "app/game_config.h"
#include "app/game_datas.h"
#include "app/global_date.h"
#include "app/init_scene.h"
#include "app/loading_panel.h"
#include "app/nation_info.h"
#include "app/obstacle_so.h"
#include "app/player_pref_datas.h"
#include "app/publisher_services.h"
#include "app/saved_datas.h"
#include "app/unlockable_content.h"
