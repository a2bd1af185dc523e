#pragma once
// The stats of a car at one upgrade level: the authored minimum and maximum
// records of its CarDatas, interpolated linearly in between, or the trial
// stats while the car trial mode is on. Pure functions over the authored
// record (app/car_datas.h); no physics, no scene. Called when a car is set
// up or upgraded and by the garage gauges.

#include <string>

#include "app/car_datas.h"

namespace game {

/// Error line written on every call made while the car trial mode is on.
inline constexpr const char* kCarTrialStatsLog = "获得关前道具属性";

/// The stats of `level` for a game with `carUpgradeCount` steps:
/// trial mode → `tryCarStas`; level 0 → the minimum record; level ==
/// carUpgradeCount → the maximum record (its full listStats); otherwise a
/// new record with t = level / carUpgradeCount (extrapolated outside
/// [0, carUpgradeCount]); listStats follows the minimum's entries.
/// A record without its two entries in listCarStats yields the defaults
/// (logged once): bad content, never a crash.
CarStats GetCarStat(const CarDatas& datas, int level, int carUpgradeCount, bool trialMode);

/// The same with the running game's carUpgradeCount and car trial mode
/// (ApplicationManager); without an application manager, 2 steps and no trial.
CarStats GetCarStat(const CarDatas& datas, int level);

/// Whether `datas` has what GetCarStat and the car set-up read: two stats
/// records, the maximum's listStats at least as long as the minimum's, and
/// finite values. `problem` names the first missing field.
bool IsCarDatasComplete(const CarDatas& datas, std::string* problem = nullptr);

}  // namespace game
