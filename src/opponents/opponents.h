#pragma once
// Race opponents, top to bottom: the computer drivers (classic with a
// rubber band, tournament at full strength), their fake identities (random
// nicknames and nation flags on labels that follow the cars with their race
// rank), the home nameplate, the start line and the podium ceremony.
// InstallOpponents checks the opponents' content, registers the templates
// the catalogue names and installs the level's race hooks; call it once
// after level play was set up, before the first scene loads.

#include <string>

#include "opponents/automated_car_controller.h"
#include "opponents/fake_id.h"
#include "opponents/flag_pictures.h"
#include "opponents/nickname_generator.h"
#include "opponents/opponent_templates.h"
#include "opponents/podium.h"

namespace game {

/// File of the flag designs inside the content folder.
inline constexpr const char* kFlagDesignsFile = "flags.json";

struct OpponentsSetup {
    /// Runs without the screens: a won tournament runs its podium ceremony
    /// by itself (the win popup runs it otherwise).
    bool ceremonyOnWin = false;
};

/// Sets the opponents up; false with `error` naming the file and the entry
/// when their content is broken (the program then stops).
bool InstallOpponents(const OpponentsSetup& setup, std::string& error);
/// Removes the race hooks (tests that tear a program down).
void UninstallOpponents();

}  // namespace game
