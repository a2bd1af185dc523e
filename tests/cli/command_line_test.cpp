/*
 * Exercises the command-line parser through its result alone: a parse yields options together with
 * an error string, and an empty error means success. One test reads accepted arguments back from
 * the options, a second walks a table of argument lists that must each give an error, and the last
 * searches the usage text for option names.
 */
#include <gtest/gtest.h>

#include "command_line.h"

namespace {

TEST(CommandLineTest, ValidOptions) {
    auto r = game::ParseCommandLine({"--headless", "--frames", "300", "--seed", "9", "--data-dir", "d", "--bot",
                                     "smart", "--report", "r.json", "--start-level", "--offline"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 300);
    // An unset seed reads as 0 here and fails against 9, without dereferencing an empty optional.
    EXPECT_EQ(r.options.seed.value_or(0), 9u);
    EXPECT_EQ(r.options.dataDir, "d");
    EXPECT_EQ(r.options.bot, "smart");
    EXPECT_EQ(r.options.reportPath, "r.json");
    EXPECT_TRUE(r.options.startLevel);
    EXPECT_TRUE(r.options.offline);
    for (const char* mode : {"ready", "none", "abort"})
        EXPECT_EQ(game::ParseCommandLine({"--ads", mode}).options.ads, mode);
    EXPECT_EQ(game::ParseCommandLine({"--level", "Tournament_CN"}).options.level, "Tournament_CN");
    const auto tournament = game::ParseCommandLine({"--start-tournament", "4"}).options;
    EXPECT_EQ(tournament.startTournament, 4);
    // `--start-tournament` implies startLevel; `--start-level` was not passed.
    EXPECT_TRUE(tournament.startLevel);
    const auto presses = game::ParseCommandLine({"--press", "NextButton@12.5", "--press", "RetryButton"}).options.presses;
    // Repeated `--press` options accumulate in order. The part after "@" is the time in seconds,
    // and leaving it out means 0.
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_EQ(presses[0].button, "NextButton");
    EXPECT_EQ(presses[0].atSeconds, 12.5);
    EXPECT_EQ(presses[1].button, "RetryButton");
    EXPECT_EQ(presses[1].atSeconds, 0.0);
    EXPECT_TRUE(game::ParseCommandLine({"--ui"}).options.ui);
    EXPECT_FALSE(game::ParseCommandLine({}).options.ui);
    const auto record = game::ParseCommandLine({"--record-guide", "2", "clips/guide_2"}).options;
    EXPECT_EQ(record.recordGuide, 2);
    EXPECT_EQ(record.recordGuideDir, "clips/guide_2");
    // -1 means no recording was asked for; it cannot clash with a request, since `--record-guide
    // -1` is refused.
    EXPECT_EQ(game::ParseCommandLine({}).options.recordGuide, -1);
}

TEST(CommandLineTest, Errors) {
    // Several entries are near misses of valid input: "12x" starts with a number, "@3" lacks the
    // button, "Next@" lacks the time.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"}, {"--frames"}, {"--frames", "-3"}, {"--frames", "12x"}, {"--seed", "abc"},
        {"--bot", "crazy"}, {"--data-dir"}, {"--data-dir", ""},
        {"--ads"}, {"--ads", "sometimes"}, {"--level"}, {"--level", ""},
        {"--press"}, {"--press", ""}, {"--press", "@3"}, {"--press", "Next@"}, {"--press", "Next@-1"},
        {"--press", "Next@soon"},
        {"--record-guide"}, {"--record-guide", "3", "d"}, {"--record-guide", "-1", "d"},
        {"--record-guide", "x", "d"}, {"--record-guide", "1"}, {"--record-guide", "1", ""},
        {"--start-tournament"}, {"--start-tournament", "-1"}, {"--start-tournament", "CN"},
    };
    for (const auto& args : bad) EXPECT_NE(game::ParseCommandLine(args).error, "") << args[0];
}

TEST(CommandLineTest, UsageListsEveryOption) {
    const std::string usage = game::UsageText("crestline");
    for (const char* o : {"--help", "--headless", "--frames", "--seed", "--data-dir", "--content-dir", "--offline",
                          "--screenshot", "--start-level", "--bot", "--report", "--ads", "--level", "--press", "--ui", "--record-guide",
                          "--start-tournament", "--headless-full"})
        EXPECT_NE(usage.find(o), std::string::npos) << o;
}

}  // namespace
