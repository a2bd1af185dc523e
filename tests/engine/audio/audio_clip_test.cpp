/*
 * Checks how AudioClip::Load turns WAV files into clips, and what it returns and logs when a file
 * can't be used. Bytes built in memory by WavBytes go to disk through Write, and the path it
 * returns is handed to Load. A LogCapture opened before the load shows which lines it produced. A
 * failed load still yields an empty, named clip, so the failure shows in the log and not as a null
 * pointer. The last test reads the sound folder under CRESTLINE_DATA_DIR instead of scratch files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "audio_test_util.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"

namespace {

namespace fs = std::filesystem;
using audio_test::WavBytes;
using audio_test::WavFormat;

// A scratch folder removed after each test.
class AudioClipFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name together keep test processes running at the same time
        // out of each other's folders.
        m_dir = fs::temp_directory_path() /
                ("crestline-audio-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Write(const std::string& fileName, const std::vector<uint8_t>& bytes) {
        const fs::path p = m_dir / fileName;
        // The stream is a local, so it is flushed and closed when Write returns, before the caller
        // can load the file.
        std::ofstream out(p, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        return p.string();
    }

    fs::path m_dir;
};

TEST_F(AudioClipFiles, Reads16BitMonoWithItsNameAndLength) {
    WavFormat s;
    s.rate = 8000;
    // Zero, a small value of either sign and both ends of the 16-bit range, so a slip in sign or
    // byte order changes the result.
    for (int16_t v : {0, 1000, -1000, 32767, -32768})
        audio_test::Put16(s.data, static_cast<uint16_t>(v));
    s.listChunkFirst = true;  // odd-sized chunk before "fmt ": padding must be skipped
    const std::string path = Write("Motor Idle low.wav", WavBytes(s));

    eng::LogCapture log;
    eng::AudioClipPtr clip = eng::AudioClip::Load(path);
    ASSERT_TRUE(clip);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(clip->name(), "Motor Idle low");
    EXPECT_EQ(clip->frequency(), 8000);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->samples(), 5);
    EXPECT_FLOAT_EQ(clip->length(), 5.f / 8000.f);
    EXPECT_EQ(clip->data(), (std::vector<int16_t>{0, 1000, -1000, 32767, -32768}));
}

TEST_F(AudioClipFiles, Reads8BitStereoAsSigned16Bit) {
    WavFormat s;
    s.channels = 2;
    s.bits = 8;
    // 8-bit WAV samples are unsigned with 128 as zero. The expected values are (v - 128) * 256: 0
    // gives -32768 and 255 gives 127 * 256 = 32512, not 32767.
    s.data = {128, 0, 255, 128};  // frames (0, min), (max, 0)
    eng::AudioClipPtr clip = eng::AudioClip::Load(Write("stereo8.wav", WavBytes(s)));
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->samples(), 2);
    EXPECT_EQ(clip->data(), (std::vector<int16_t>{0, -32768, 32512, 0}));
}

TEST_F(AudioClipFiles, TruncatedDataKeepsTheWholeFramesWithAWarning) {
    WavFormat s;
    s.channels = 2;
    s.data = {1, 0, 2, 0, 3, 0};  // one whole stereo frame and half of the next
    // The header promises 400 bytes but 6 follow. A stereo 16-bit frame takes 4, so one frame is
    // complete and the last 2 bytes are dropped.
    s.declaredDataSize = 400;
    eng::LogCapture log;
    eng::AudioClipPtr clip = eng::AudioClip::Load(Write("cut.wav", WavBytes(s)));
    EXPECT_EQ(clip->samples(), 1);
    EXPECT_EQ(clip->data(), (std::vector<int16_t>{1, 2}));
    // Cut data is still usable, so a line naming the file is expected but none at error level.
    for (const eng::LogLine& line : log.lines())
        EXPECT_NE(line.level, eng::LogLevel::Error) << line.text;
    EXPECT_TRUE(log.Contains("cut.wav"));
}

struct BadFile {
    const char* label;
    std::vector<uint8_t> bytes;
    const char* reason;  ///< fragment of the error
};

TEST_F(AudioClipFiles, BadFilesLogOneErrorNamingTheFileAndGiveASilentClip) {
    WavFormat floatFormat;
    floatFormat.format = 3;
    floatFormat.bits = 32;
    WavFormat surround;
    surround.channels = 6;
    WavFormat bits24;
    bits24.bits = 24;
    std::vector<uint8_t> noData = WavBytes(WavFormat{});
    // WavBytes gives 44 bytes here, and cutting to 36 removes the 8-byte "data" chunk header. The
    // format stays valid, so the missing chunk is the sole reason to fail.
    noData.resize(12 + 8 + 16);  // RIFF header and fmt chunk only
    const std::vector<BadFile> cases = {
        {"empty", {}, "not a RIFF WAVE"},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "not a RIFF WAVE"},
        {"float", WavBytes(floatFormat), "only PCM"},
        {"surround", WavBytes(surround), "channel count 6"},
        {"bits24", WavBytes(bits24), "24 bits"},
        {"nodata", noData, "no \"data\""},
    };
    for (const BadFile& c : cases) {
        const std::string path = Write(std::string(c.label) + ".wav", c.bytes);
        // A fresh capture for each case keeps the count of one line from including earlier cases.
        eng::LogCapture log;
        eng::AudioClipPtr clip = eng::AudioClip::Load(path);
        ASSERT_TRUE(clip) << c.label;
        EXPECT_TRUE(clip->empty()) << c.label;
        EXPECT_EQ(clip->length(), 0.f) << c.label;
        EXPECT_EQ(clip->name(), c.label);
        ASSERT_EQ(log.lines().size(), 1u) << c.label;
        EXPECT_EQ(log.lines()[0].level, eng::LogLevel::Error);
        EXPECT_NE(log.lines()[0].text.find(path), std::string::npos) << log.lines()[0].text;
        EXPECT_NE(log.lines()[0].text.find(c.reason), std::string::npos) << log.lines()[0].text;
    }
}

TEST_F(AudioClipFiles, MissingFileLogsOneErrorNamingIt) {
    const std::string path = (m_dir / "Level Won.wav").string();
    eng::LogCapture log;
    eng::AudioClipPtr clip = eng::AudioClip::Load(path);
    ASSERT_TRUE(clip);
    EXPECT_TRUE(clip->empty());
    EXPECT_EQ(clip->name(), "Level Won");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find(path), std::string::npos);
}

TEST(AudioClipContent, EverySoundOfTheGameLoads) {
    const fs::path folder = fs::path(CRESTLINE_DATA_DIR) / "sounds";
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    int count = 0;
    eng::LogCapture log;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".wav") continue;
        ++count;
        eng::AudioClipPtr clip = eng::AudioClip::Load(entry.path().string(), "named");
        EXPECT_EQ(clip->name(), "named");
        EXPECT_GT(clip->length(), 0.f) << entry.path();
        EXPECT_EQ(clip->frequency(), 44100) << entry.path();
    }
    // Without this an empty folder would pass, since the loop would check nothing.
    EXPECT_GT(count, 0);
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
