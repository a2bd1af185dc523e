/*
 * Turns the two authored stats records of a car into the stats of one upgrade level, and checks
 * such a record for completeness. The short GetCarStat takes the step count and trial flag from
 * ApplicationManager and hands them to the long one, which works from its arguments alone. The two
 * end levels return copies of the authored records, while other levels build a new one.
 */
#include "vehicle/car_stats.h"

#include <cmath>
#include <string>

#include "app/application_manager.h"
#include "engine/core/log.h"

namespace game {

namespace {

// Does not clamp t: from 10 to 20, a t of 1.5 gives 25.
float Interpolate(float min, float max, float t) {
    return min + t * (max - min);
}

}  // namespace

bool IsCarDatasComplete(const CarDatas& datas, std::string* problem) {
    auto fail = [&](const std::string& what) {
        if (problem) *problem = what;
        return false;
    };
    // Comes first because the next check reads both entries.
    if (datas.listCarStats.size() < 2)
        return fail("listCarStats needs 2 entries (lowest and highest level), has " +
                    std::to_string(datas.listCarStats.size()));
    if (datas.maxCarStats().listStats.size() < datas.minCarStats().listStats.size())
        return fail("listCarStats[1].listStats is shorter than listCarStats[0].listStats");
    const float values[] = {datas.wheelFrontMass, datas.wheelBackMass, datas.carMass,
                            datas.carTorque, datas.maxSpeed};
    // A separate test is needed because NaN compares false with `<= 0` and would pass the mass
    // check below.
    for (float v : values)
        if (!std::isfinite(v)) return fail("a mass, carTorque or maxSpeed is not a finite number");
    if (datas.wheelFrontMass <= 0.f || datas.wheelBackMass <= 0.f || datas.carMass <= 0.f)
        return fail("wheelFrontMass, wheelBackMass and carMass must be above 0");
    return true;
}

CarStats GetCarStat(const CarDatas& datas, int level, int carUpgradeCount, bool trialMode) {
    // Takes precedence over everything else, including the check for two entries; the level is
    // ignored.
    if (trialMode) {
        eng::LogError(kCarTrialStatsLog);
        return datas.tryCarStas;
    }
    if (datas.listCarStats.size() < 2) {
        eng::LogOnce(eng::LogLevel::Error,
                     "Car data: listCarStats needs 2 entries (lowest and highest level); default "
                     "stats used");
        return CarStats{};
    }
    const CarStats& min = datas.minCarStats();
    const CarStats& max = datas.maxCarStats();
    if (level == 0) return min;
    if (level == carUpgradeCount) return max;
    if (carUpgradeCount <= 0) return level > 0 ? max : min;  // no steps: nothing to interpolate

    // Converted before dividing, as integers would give 0. Level 1 of 2 gives 0.5, so a wheelSpeed
    // from 100 to 140 becomes 120.
    const float t = static_cast<float>(level) / static_cast<float>(carUpgradeCount);
    CarStats out;
    out.wheelSpeed = Interpolate(min.wheelSpeed, max.wheelSpeed, t);
    out.acceleration = Interpolate(min.acceleration, max.acceleration, t);
    out.friction = Interpolate(min.friction, max.friction, t);
    out.listStats.reserve(min.listStats.size());
    for (size_t i = 0; i < min.listStats.size(); ++i) {
        // The content loader guarantees max has at least as many entries;
        // a hand-built record that does not keeps the minimum's value.
        const float hi = i < max.listStats.size() ? max.listStats[i] : min.listStats[i];
        out.listStats.push_back(Interpolate(min.listStats[i], hi, t));
    }
    return out;
}

CarStats GetCarStat(const CarDatas& datas, int level) {
    const GameConfig* config = ApplicationManager::config();
    const int steps = config ? config->game.carUpgradeCount : GameSettings{}.carUpgradeCount;
    return GetCarStat(datas, level, steps, ApplicationManager::tryModel());
}

}  // namespace game
