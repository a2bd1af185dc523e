#pragma once
// Platform services: the desktop stand-ins for what a phone gives a game —
// the persistent data folder, crash-safe file replacement, the one-string
// MS-NRBF stream, the preferences store, the UTC clock and calendar, culture
// data, haptics, analytics, internet reachability and text resources by name.
// It must not know the game's records (those live in the game's data store)
// and never touches SDL, GL or audio. Everything runs on the main thread;
// main configures it once at start-up (data folder, content root, offline).

#include "engine/platform/analytics.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/clock.h"
#include "engine/platform/culture.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/haptics.h"
#include "engine/platform/nrbf_string.h"
#include "engine/platform/preferences.h"
#include "engine/platform/reachability.h"
#include "engine/platform/text_resource.h"
