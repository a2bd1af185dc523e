/*
 * Exercises the event log kept as JSON lines in analytics.jsonl. The fixture sends the data folder
 * to a temporary directory and pins the clock, so a whole line can be compared as text. The tests
 * call Initialize themselves, because some must first put a file, a bad folder or a log capture in
 * place.
 */
#include "engine/platform/analytics.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/clock.h"
#include "engine/platform/data_folder.h"
#include "test_support.h"

namespace eng {
namespace {

class AnalyticsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        DataFolder::SetRoot(m_dir.path());
        Clock::SetOverride(1709208000);
    }
    void TearDown() override {
        // Shut down while the root still names the temporary folder; m_dir is destroyed after
        // TearDown.
        Analytics::Shutdown();
        Clock::ClearOverride();
        DataFolder::SetRoot({});
    }
    std::vector<std::string> Lines() const {
        // getline drops the closing newline, so a file ending in one yields no extra empty entry.
        std::istringstream in(test::ReadBytes(m_dir / "analytics.jsonl"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    test::TempDir m_dir;
};

TEST_F(AnalyticsTest, AppendsOneJsonLinePerEvent) {
    Analytics::Initialize();
    ASSERT_TRUE(Analytics::IsInitialized());
    Analytics::Event("level_start", {{"level", "L_3"}});
    // Moves the pinned time to 1709208000 + 42 = 1709208042, which both later events must carry.
    Clock::AdvanceOverride(42);
    Analytics::Event("level_complete", {{"level", "L_3"}, {"coins", 150}});
    Analytics::Event("app_open");

    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    // Comparing text also fixes the key order: event, time, then the caller's fields.
    EXPECT_EQ(lines[0], R"({"event":"level_start","time":1709208000,"level":"L_3"})");
    const nlohmann::json second = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(second["time"], 1709208042);
    EXPECT_EQ(second["coins"], 150);
    EXPECT_EQ(lines[2], R"({"event":"app_open","time":1709208042})");
}

TEST_F(AnalyticsTest, FieldsCannotOverrideTheEventNameOrTime) {
    Analytics::Initialize();
    Analytics::Event("level_fail", {{"event", "other"}, {"time", 1}, {"level", "L_1"}});
    EXPECT_EQ(Lines().at(0), R"({"event":"level_fail","time":1709208000,"level":"L_1"})");
}

TEST_F(AnalyticsTest, EventsBeforeInitializeAreDroppedWithOneWarning) {
    LogCapture log;
    Analytics::Event("early");
    Analytics::Event("early");
    EXPECT_EQ(log.CountContaining("before Analytics::Initialize"), 1);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "analytics.jsonl"));
    Analytics::Initialize();
    Analytics::Event("late");
    // A count of one shows that the early events were dropped, not queued until Initialize.
    EXPECT_EQ(Lines().size(), 1u);
}

TEST_F(AnalyticsTest, UnusableDataFolderDropsEventsQuietly) {
    test::WriteBytes(m_dir / "file", "x");
    // The path runs through a regular file, so no folder can be created there.
    DataFolder::SetRoot(m_dir / "file" / "data");
    LogCapture log;
    Analytics::Initialize();
    Analytics::Event("level_start", {{"level", "L_1"}});
    Analytics::Event("level_start", {{"level", "L_2"}});
    EXPECT_EQ(log.lines().size(), 1u) << "only the data folder's own report";
}

TEST_F(AnalyticsTest, RotatesALargeFileAtInitialize) {
    // One byte over the limit is enough to make Initialize move the old content to
    // analytics.jsonl.1.
    const std::string big(Analytics::kRotateBytes + 1, 'x');
    test::WriteBytes(m_dir / "analytics.jsonl", big);
    Analytics::Initialize();
    Analytics::Event("after");
    EXPECT_EQ(std::filesystem::file_size(m_dir / "analytics.jsonl.1"), big.size());
    EXPECT_EQ(Lines().size(), 1u);
}

}  // namespace
}  // namespace eng
