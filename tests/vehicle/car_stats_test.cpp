// The stats of a car per upgrade level: the two authored records at the
// ends, linear interpolation (and extrapolation) between them, the trial
// stats and the content checks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/application_manager.h"
#include "engine/core/log.h"
#include "vehicle/car_stats.h"

namespace {

using game::CarDatas;
using game::CarStats;

CarDatas Datas() {
    CarDatas d;
    d.listCarStats = {{100.f, 200.f, 10.f, {0.2f, 0.4f}}, {200.f, 400.f, 14.f, {0.6f, 0.8f, 1.f}}};
    d.tryCarStas = {999.f, 888.f, 7.f, {1.f}};
    return d;
}

TEST(CarStatsTest, InterpolatesBetweenTheEndRecords) {
    struct Case {
        int level, steps;
        CarStats expected;
    };
    const std::vector<Case> cases = {
        // The ends are the records themselves: the maximum keeps its longer gauge list.
        {0, 2, {100.f, 200.f, 10.f, {0.2f, 0.4f}}},
        {2, 2, {200.f, 400.f, 14.f, {0.6f, 0.8f, 1.f}}},
        // The middle of an even count is the midpoint; the gauges follow the minimum's list.
        {1, 2, {150.f, 300.f, 12.f, {0.4f, 0.6f}}},
        {1, 4, {125.f, 250.f, 11.f, {0.3f, 0.5f}}},
        {3, 4, {175.f, 350.f, 13.f, {0.5f, 0.7f}}},
        // Outside the range the same line is extended.
        {3, 2, {250.f, 500.f, 16.f, {0.8f, 1.0f}}},
        {-1, 2, {50.f, 100.f, 8.f, {0.f, 0.2f}}},
    };
    const CarDatas datas = Datas();
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " of " + std::to_string(c.steps));
        const CarStats s = game::GetCarStat(datas, c.level, c.steps, false);
        EXPECT_FLOAT_EQ(s.wheelSpeed, c.expected.wheelSpeed);
        EXPECT_FLOAT_EQ(s.acceleration, c.expected.acceleration);
        EXPECT_FLOAT_EQ(s.friction, c.expected.friction);
        ASSERT_EQ(s.listStats.size(), c.expected.listStats.size());
        for (size_t i = 0; i < s.listStats.size(); ++i)
            EXPECT_NEAR(s.listStats[i], c.expected.listStats[i], 1e-6f);
    }
}

TEST(CarStatsTest, TheEndLevelsAreExact) {
    // min + 1 × (max − min) need not equal max in floating point; the top
    // level must show exactly the authored maximum.
    CarDatas d = Datas();
    d.listCarStats[0].wheelSpeed = 0.1f;
    d.listCarStats[1].wheelSpeed = 0.7f;
    EXPECT_EQ(game::GetCarStat(d, 3, 3, false), d.maxCarStats());
    EXPECT_EQ(game::GetCarStat(d, 0, 3, false), d.minCarStats());
}

TEST(CarStatsTest, TrialModeGivesTheTrialStatsAndOneErrorLinePerCall) {
    const CarDatas datas = Datas();
    eng::LogCapture log;
    for (int level : {0, 1, 2, 7})
        EXPECT_EQ(game::GetCarStat(datas, level, 2, true), datas.tryCarStas);
    EXPECT_EQ(log.Count(eng::LogLevel::Error, game::kCarTrialStatsLog), 4);
}

TEST(CarStatsTest, RunningGameSettingsAndTrialFlag) {
    game::ApplicationManager::ResetStatics();
    const CarDatas datas = Datas();
    // No application manager: the default two steps.
    EXPECT_FLOAT_EQ(game::GetCarStat(datas, 1).wheelSpeed, 150.f);
    game::ApplicationManager::SetTryModel(true);
    eng::LogCapture log;
    EXPECT_EQ(game::GetCarStat(datas, 1), datas.tryCarStas);
    EXPECT_EQ(log.Count(eng::LogLevel::Error, game::kCarTrialStatsLog), 1);
    game::ApplicationManager::ResetStatics();
}

TEST(CarStatsTest, IncompleteDataIsNamedAndNeverCrashes) {
    struct Case {
        const char* what;
        void (*change)(CarDatas&);
        const char* fragment;
    };
    eng::LogCapture log;  // the missing-records line is logged once per process
    const Case cases[] = {
        {"one stats record", [](CarDatas& d) { d.listCarStats.pop_back(); },
         "listCarStats needs 2 entries"},
        {"short gauge list", [](CarDatas& d) { d.listCarStats[1].listStats = {1.f}; },
         "listStats is shorter"},
        {"zero mass", [](CarDatas& d) { d.carMass = 0.f; }, "must be above 0"},
        {"NaN torque", [](CarDatas& d) { d.carTorque = std::nanf(""); }, "not a finite number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CarDatas d = Datas();
        c.change(d);
        std::string problem;
        EXPECT_FALSE(game::IsCarDatasComplete(d, &problem));
        EXPECT_NE(problem.find(c.fragment), std::string::npos) << problem;
        (void)game::GetCarStat(d, 1, 2, false);  // safe whatever is missing
    }
    std::string problem;
    EXPECT_TRUE(game::IsCarDatasComplete(Datas(), &problem)) << problem;

    CarDatas empty;
    EXPECT_EQ(game::GetCarStat(empty, 1, 2, false), CarStats{});
    EXPECT_TRUE(log.Contains("listCarStats needs 2 entries"));
}

}  // namespace
