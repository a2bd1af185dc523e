// Rules of the screens that need no scene: the short number format, the
// HUD's title and bonus levels.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "ui/framework/strings.h"
#include "ui/game_panel.h"
#include "ui/math_helper.h"

namespace {

TEST(EngineeringNotation, ThreeSignificantDigitsCutNotRounded) {
    struct Case {
        uint64_t value;
        const char* point;
        const char* comma;
    };
    // The cases sit on both sides of each change of suffix. Digits before the separator count
    // towards the three, so 12345 leaves one decimal and 123456 none, and trailing zeros go: 1000
    // is 1K.
    const std::vector<Case> cases = {
        {0, "0", "0"},
        {999, "999", "999"},
        {1000, "1K", "1K"},
        {1234, "1.23K", "1,23K"},
        {1999, "1.99K", "1,99K"},  // never 2K
        {12345, "12.3K", "12,3K"},
        {123456, "123K", "123K"},
        {999999, "999K", "999K"},
        {1000000, "1M", "1M"},
        {1234567, "1.23M", "1,23M"},
        {static_cast<uint64_t>(std::numeric_limits<int32_t>::max()), "2.14B", "2,14B"},
        {std::numeric_limits<uint64_t>::max(), "18.4Qi", "18,4Qi"},
    };
    for (const Case& c : cases) {
        // Each value is formatted twice, and only the decimal separator may differ.
        EXPECT_EQ(game::MathHelper::ConvertToEngineeringNotation(c.value, 3, 3, '.'), c.point)
            << c.value;
        EXPECT_EQ(game::MathHelper::ConvertToEngineeringNotation(c.value, 3, 3, ','), c.comma)
            << c.value;
    }
}

TEST(EngineeringNotation, NegativeAmountsKeepTheirSign) {
    // A spend shown while counting down never wraps to a huge unsigned figure.
    EXPECT_EQ(game::MathHelper::ConvertToEngineeringNotation(int64_t{-1234}, 3, 3), "-1.23K");
    // Below one thousand there is no suffix, only the sign and the digits.
    EXPECT_EQ(game::MathHelper::ConvertToEngineeringNotation(int64_t{-5}, 3, 3), "-5");
    // The lowest int64_t has no positive counterpart in that type, so its size cannot be had by
    // plain negation. The digits are still cut, giving 9.22 from 9.223.
    EXPECT_EQ(
        game::MathHelper::ConvertToEngineeringNotation(std::numeric_limits<int64_t>::min(), 3, 3),
        "-9.22Qi");
}

TEST(GamePanelRules, TitleAndBonusLevels) {
    // The path is set before the reset so that the titles are read from the shipped tables, not
    // from what an earlier test loaded.
    eng::Application::SetContentPath(CRESTLINE_DATA_DIR);
    game::Strings::Reset();
    struct Case {
        bool tournament;
        int nation;
        int done;
        const char* title;
        bool bonus;
    };
    // The title counts from one while done counts from zero, so done = 5 gives level 6. The
    // tournament title needs a nation as well: with nation -1 the last case falls back to the
    // level number, yet is still no bonus level.
    const std::vector<Case> cases = {
        {false, -1, 0, "第 1 关", false},
        {false, -1, 1, "第 2 关", true},
        {false, 3, 5, "第 6 关", true},  // a nation only matters in a tournament
        {false, -1, 6, "第 7 关", false},
        {true, 2, 5, "精英挑战赛", false},  // tournaments are never bonus levels
        {true, -1, 9, "第 10 关", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game::GamePanel::TitleFor(c.tournament, c.nation, c.done), c.title) << c.done;
        EXPECT_EQ(game::GamePanel::IsBonusLevel(c.tournament, c.done), c.bonus) << c.done;
    }
    // The tables are static, so they are dropped for the tests that follow.
    game::Strings::Reset();
}

}  // namespace
