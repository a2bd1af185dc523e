// Kills a writer process with SIGKILL at random moments while it replaces a
// file over and over, and checks after every kill that the file holds a whole
// record: the last one the writer reported as saved, or the one it was saving.

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>

#include "engine/platform/atomic_file.h"
#include "engine/platform/nrbf_string.h"
#include "test_support.h"

namespace eng {
namespace {

constexpr int kKills = 200;
constexpr uint64_t kCalibrationWrites = 3;

// Records alternate between a long and a short one, so a file mixing two
// writes could not pass for either; the filler letter depends on the number.
std::string FillOf(uint64_t seq) {
    return std::string(seq % 2 == 0 ? 16 * 1024 : 3 * 1024, static_cast<char>('a' + seq % 26));
}

std::string MakeRecord(uint64_t seq) {
    const nlohmann::json record = {{"seq", seq}, {"fill", FillOf(seq)}};
    return NrbfString::Write(record.dump()).text;
}

std::optional<uint64_t> ParseRecord(std::string_view bytes) {
    const NrbfResult stream = NrbfString::Read(bytes);
    if (!stream.ok()) return std::nullopt;
    const nlohmann::json record = nlohmann::json::parse(stream.text, nullptr, false);
    if (!record.is_object() || !record.contains("seq") || !record.contains("fill") ||
        !record["seq"].is_number_unsigned() || !record["fill"].is_string()) {
        return std::nullopt;
    }
    const auto seq = record["seq"].get<uint64_t>();
    if (record["fill"].get<std::string>() != FillOf(seq)) return std::nullopt;
    return seq;
}

[[noreturn]] void RunWriter(const std::filesystem::path& target, uint64_t firstSeq, uint64_t count,
                            int reportFd) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive the test
    for (uint64_t seq = firstSeq; seq < firstSeq + count; ++seq) {
        if (!AtomicFile::Write(target, MakeRecord(seq), AtomicFile::Backup::Keep)) ::_exit(2);
        if (reportFd >= 0 && ::write(reportFd, &seq, sizeof seq) != sizeof seq) ::_exit(3);
    }
    ::_exit(0);
}

// Kill moments must spread over the writer's start-up and its first few
// writes, whose cost depends on the machine's disk and the build type: time
// a writer that saves a few records and exits, and draw delays up to that.
int CalibrateMaxDelayMicroseconds(const std::filesystem::path& target) {
    std::array<int, 3> samples{};
    for (int& sample : samples) {
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = ::fork();
        if (child == 0) RunWriter(target, 1, kCalibrationWrites, -1);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "calibration writer failed";
        sample = static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(
                                      std::chrono::steady_clock::now() - start)
                                      .count());
        AtomicFile::Remove(target, AtomicFile::Backup::Keep);
    }
    std::sort(samples.begin(), samples.end());
    return std::clamp(samples[1], 1000, 25000);
}

TEST(AtomicFileCrash, SigkillAtAnyMomentLeavesTheOldOrTheNewRecord) {
    test::TempDir dir;
    const std::filesystem::path target = dir / "product.sav";
    const std::filesystem::path backup = AtomicFile::BackupPath(target);
    const auto isValid = [](std::string_view bytes) { return ParseRecord(bytes).has_value(); };

    std::mt19937 random(20240229);
    std::uniform_int_distribution<int> delay(0, CalibrateMaxDelayMicroseconds(target));
    uint64_t saved = 0;  // last record known to be in the file; 0 = none yet
    int killsDuringProgress = 0;

    for (int kill = 0; kill < kKills; ++kill) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            RunWriter(target, saved + 1, 1000000, pipeFds[1]);
        }
        ::close(pipeFds[1]);
        ::usleep(static_cast<useconds_t>(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;

        uint64_t reported = saved;
        for (uint64_t seq = 0; ::read(pipeFds[0], &seq, sizeof seq) == sizeof seq;) reported = seq;
        ::close(pipeFds[0]);
        if (reported > saved) ++killsDuringProgress;

        SCOPED_TRACE(testing::Message()
                     << "kill " << kill << ", last reported record " << reported);
        const FileLoad load = AtomicFile::ReadWithFallback(target, isValid);
        if (reported == 0 && !load.mainExists) continue;  // killed before the first save landed
        ASSERT_EQ(load.source, FileSource::Main) << "the main file itself must never be torn";
        const uint64_t inFile = *ParseRecord(load.bytes);
        ASSERT_TRUE(inFile == reported || inFile == reported + 1) << "file holds record " << inFile;
        saved = inFile;

        // The backup is the record before, or already the current one when
        // the kill came between keeping the backup and the rename.
        if (inFile > 1) {
            const std::optional<uint64_t> inBackup = ParseRecord(test::ReadBytes(backup));
            ASSERT_TRUE(inBackup.has_value()) << "backup is torn";
            ASSERT_TRUE(*inBackup == inFile - 1 || *inBackup == inFile)
                << "backup holds " << *inBackup;
        }
    }
    EXPECT_GT(saved, 0u) << "no write ever completed; the kills came too early to test anything";
    EXPECT_GT(killsDuringProgress, 0);
    // Temporary files of killed writers are swept by the next writer: at most
    // the last writer's two remain beside the file and its backup.
    EXPECT_LE(test::CountEntries(dir.path()), 4);
}

}  // namespace
}  // namespace eng
