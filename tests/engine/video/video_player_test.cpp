/*
 * Writes small clips of flat-coloured frames to a temporary folder, loads them back and plays them
 * on the engine's simulated frames. MakeClip produces the numbered images and the description that
 * VideoClip::Load reads; a VideoPlayer on a fresh object then shows them through its texture, so a
 * pixel's colour tells which frame is up. The fixture holds the engine and deletes the folder
 * after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/core/core.h"
#include "engine/video/video_player.h"

namespace {

namespace fs = std::filesystem;

// A clip of `colors.size()` 4×2 frames, each one flat colour, at `fps`.
fs::path MakeClip(const std::string& name, const std::vector<eng::Color>& colors, float fps, bool loop = false) {
    // The process id keeps test processes running at the same time apart. TearDown builds the same
    // parent path, so the two must change together.
    const fs::path dir = fs::temp_directory_path() / ("crestline-video-" + std::to_string(::getpid())) / name;
    fs::create_directories(dir);
    for (size_t i = 0; i < colors.size(); ++i) {
        eng::Bitmap frame(4, 2, colors[i]);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns the path.
        EXPECT_TRUE(frame.SavePng((dir / eng::VideoClip::FrameFileName(static_cast<int>(i))).string()));
    }
    EXPECT_TRUE(eng::VideoClip::WriteDescription(dir.string(), fps, static_cast<int>(colors.size()), loop, nullptr));
    return dir;
}

class VideoTest : public ::testing::Test {
protected:
    void TearDown() override {
        fs::remove_all(fs::temp_directory_path() / ("crestline-video-" + std::to_string(::getpid())));
    }
    eng::Engine engine;
    const eng::Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
};

TEST_F(VideoTest, PlaysFramesOnTheUnscaledClockAndStopsAtTheEnd) {
    auto clip = eng::VideoClip::Load(MakeClip("guide", {red, green, blue}, 10.f).string());
    ASSERT_TRUE(clip);
    EXPECT_DOUBLE_EQ(clip->length(), 0.3);
    auto* player = eng::GameObject::Create("video")->AddComponent<eng::VideoPlayer>();
    int ends = 0;
    player->loopPointReached.Add([&](eng::VideoPlayer&) { ++ends; });
    player->SetClip(clip);
    player->Play();
    // Play shows the first frame at once, before the engine has run.
    EXPECT_EQ(player->texture()->bitmap().GetPixel(0, 0), red);

    eng::Time::SetTimeScale(0.f);  // a paused game still plays its guide video
    engine.RunFrames(8, 1.f / 60.f);  // 0.133 s → frame 1
    EXPECT_EQ(player->frame(), 1);
    EXPECT_EQ(player->texture()->bitmap().GetPixel(3, 1), green);
    engine.RunFrames(6, 1.f / 60.f);  // 0.233 s → frame 2
    EXPECT_EQ(player->texture()->bitmap().GetPixel(0, 0), blue);
    // 24 frames in all are 0.4 s, past the clip's 0.3 s, so the end is reported once and not again
    // in the frames after it.
    engine.RunFrames(10, 1.f / 60.f);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(player->frame(), 2) << "the last frame stays on screen";
}

TEST_F(VideoTest, LoopsPauseAndStop) {
    auto clip = eng::VideoClip::Load(MakeClip("loop", {red, green}, 4.f).string());
    ASSERT_TRUE(clip);
    auto* player = eng::GameObject::Create("video")->AddComponent<eng::VideoPlayer>();
    player->SetClip(clip);
    // The clip is written with loop off; the player's own flag makes it repeat.
    player->isLooping = true;
    int ends = 0;
    player->loopPointReached.Add([&](eng::VideoPlayer&) { ++ends; });
    player->Play();
    // The passes end at 0.5 s and 1.0 s. The two frames beyond 60 keep the check clear of the loop
    // boundary, 0.033 s into frame 0.
    engine.RunFrames(62, 1.f / 60.f);  // 1.03 s: two passes of 0.5 s
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(player->frame(), 0);

    player->Pause();
    const double t = player->time();
    engine.RunFrames(30, 1.f / 60.f);
    EXPECT_DOUBLE_EQ(player->time(), t);
    player->Play();
    EXPECT_DOUBLE_EQ(player->time(), t) << "Play after Pause resumes";
    player->Stop();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->time(), 0.0);
}

TEST_F(VideoTest, BadClipsAreReportedNotFatal) {
    eng::LogCapture capture;
    EXPECT_EQ(eng::VideoClip::Load((fs::temp_directory_path() / "no-such-clip-folder").string()), nullptr);
    EXPECT_TRUE(capture.Contains("clip.json"));

    const fs::path dir = MakeClip("broken", {red, green, blue}, 10.f);
    // Loading still succeeds without the middle image; the gap shows up during playback, which
    // must go on to the blue frame.
    fs::remove(dir / eng::VideoClip::FrameFileName(1));
    auto clip = eng::VideoClip::Load(dir.string());
    ASSERT_TRUE(clip);
    auto* player = eng::GameObject::Create("video")->AddComponent<eng::VideoPlayer>();
    player->SetClip(clip);
    player->Play();
    engine.RunFrames(20, 1.f / 60.f);
    EXPECT_EQ(capture.CountContaining("0001.png"), 1) << "a missing frame is logged once and skipped";
    EXPECT_EQ(player->texture()->bitmap().GetPixel(0, 0), blue);

    // The temporary stream is flushed and closed at the end of this statement, so Load reads the
    // complete text.
    std::ofstream(dir / "clip.json") << "{\"fps\": 0, \"frames\": 3}";
    EXPECT_EQ(eng::VideoClip::Load(dir.string()), nullptr);
    EXPECT_TRUE(capture.Contains("/fps"));
}

}  // namespace
