#pragma once
// A race on the small flat level of the level tests (ground at y 1, finish
// at x 150), with the shipped catalogue and the opponents installed as the
// game installs them: three opponents, real physics, headless.

#include <gtest/gtest.h>

#include <string>

#include "../level/level_fixture.h"
#include "content/vehicle_looks.h"
#include "level/race_opponents.h"
#include "opponents/opponents.h"
#include "vehicle/vehicle_content.h"

namespace test {

class RaceFixture : public LevelFixture {
  protected:
    void SetUp() override {
        LevelFixture::SetUp();
        game::RegisterVehicleContent();
        game::RegisterVehicleLooks();  // car models, wheels, flags, trail
        std::string error;
        ASSERT_TRUE(game::InstallOpponents({}, error)) << error;
        config.game.cohortFakeMulti = 1;
        config.game.opponentsCount = 3;
    }
    void TearDown() override {
        game::UninstallOpponents();
        LevelFixture::TearDown();
    }

    /// The level's opponents in spawn order.
    std::vector<game::AutomatedCarController*> Opponents(game::Level& level) const {
        std::vector<game::AutomatedCarController*> out(3, nullptr);
        for (const auto& handle : level.cars)
            if (auto* ai = dynamic_cast<game::AutomatedCarController*>(handle.get()))
                if (ai->aiRank() >= 0 && ai->aiRank() < 3)
                    out[static_cast<size_t>(ai->aiRank())] = ai;
        return out;
    }
    static float X(const game::CarController* car) { return car->transform()->position().x; }
    /// Rank of `car` from the level's race order (rearmost first).
    static int RankOf(const game::Level& level, const game::CarController* car) {
        const int n = static_cast<int>(level.cars.size());
        for (int i = 0; i < n; ++i)
            if (level.cars[static_cast<size_t>(i)].get() == car) return n - i;
        return 0;
    }
};

}  // namespace test
