/*
 * Tests loading, editing and lazily drawn textures, then the batch that gathers UI quads into draw
 * commands. File tests write under a temporary folder and check both the texture and the log.
 * Deferred textures count runs of their drawing callback to show when it is needed. The
 * pending-draw queue and UiBatch are shared across tests, so tests that depend on their contents
 * empty them first, by a drain, a Clear or a new frame.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "engine/core/core.h"
#include "engine/render/texture.h"
#include "engine/render/ui_batch.h"

namespace eng {
namespace {

// The process id in the name keeps test processes running side by side out of each other's files.
// An existing folder is accepted, so repeated calls with one name return the same path.
std::filesystem::path TempDir(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / (std::string("crestline-render-") + name + "-" +
                                                         std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

// A failed load still returns a usable 1 × 1 white texture, so callers need not handle null.
// Errors are counted by level, so a second error fails the test even if it does not mention the
// path.
TEST(Texture, MissingFileLogsOneErrorNamingItAndFallsBackToWhite) {
    const std::string path = (TempDir("missing") / "no-such-image.png").string();
    LogCapture log;
    auto texture = Texture::Load(path);
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->isFallback());
    EXPECT_EQ(texture->width(), 1);
    EXPECT_EQ(texture->height(), 1);
    EXPECT_EQ(texture->bitmap().GetPixel(0, 0), Color::White());
    int errors = 0;
    for (const LogLine& line : log.lines())
        if (line.level == LogLevel::Error) ++errors;
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(log.Contains(path));
}

// The file exists but lacks a PNG signature, so this reaches the decoder rather than the
// missing-file path. It is closed before Load, which flushes the buffered text to disk.
TEST(Texture, UndecodableFileFallsBackToWhite) {
    const auto path = TempDir("corrupt") / "broken.png";
    { std::FILE* f = std::fopen(path.string().c_str(), "wb"); std::fputs("not a png", f); std::fclose(f); }
    LogCapture log;
    auto texture = Texture::Load(path.string());
    EXPECT_TRUE(texture->isFallback());
    EXPECT_EQ(log.CountContaining(path.string()), 1);
}

// The bitmap is 3 × 2 with different marks in opposite corners, so swapped dimensions or a flip on
// either axis would show.
TEST(Texture, PngRoundTripKeepsPixelsAndRowOrder) {
    Bitmap bitmap(3, 2, Color::Black());
    bitmap.SetPixel(0, 0, Color(1, 0, 0, 1));     // top-left red
    bitmap.SetPixel(2, 1, Color(0, 0, 1, 0.5f));  // bottom-right half-transparent blue
    const std::string path = (TempDir("roundtrip") / "rt.png").string();
    std::string error;
    ASSERT_TRUE(bitmap.SavePng(path, &error)) << error;
    auto texture = Texture::Load(path);
    ASSERT_FALSE(texture->isFallback());
    EXPECT_EQ(texture->width(), 3);
    EXPECT_EQ(texture->height(), 2);
    EXPECT_EQ(texture->bitmap().GetPixel(0, 0), Color(1, 0, 0, 1));
    // Comparing the stored data covers the half-transparent texel without assuming how an alpha of
    // 0.5 is rounded.
    EXPECT_EQ(texture->bitmap().rgba, bitmap.rgba);
}

TEST(Texture, UpdateSubRectIsClippedToTheTexture) {
    auto texture = Texture::Create(4, 4);
    std::vector<uint8_t> red(3 * 3 * 4);
    // Sets only the red and alpha bytes of each 4-byte texel; green and blue stay 0, giving opaque
    // red.
    for (size_t i = 0; i < red.size(); i += 4) red[i] = red[i + 3] = 255;
    texture->UpdateSubRect(2, 2, 3, 3, red.data());  // overhangs right and bottom by one
    EXPECT_EQ(texture->bitmap().GetPixel(2, 2), Color(1, 0, 0, 1));
    EXPECT_EQ(texture->bitmap().GetPixel(3, 3), Color(1, 0, 0, 1));
    EXPECT_EQ(texture->bitmap().GetPixel(1, 1), Color::Clear());
    texture->UpdateSubRect(10, 10, 3, 3, red.data());  // fully outside: no effect, no crash
    texture->UpdateSubRect(-2, -2, 3, 3, red.data());  // only (0, 0) overlaps
    EXPECT_EQ(texture->bitmap().GetPixel(0, 0), Color(1, 0, 0, 1));
    EXPECT_EQ(texture->bitmap().GetPixel(1, 0), Color::Clear());
}

// Reading or editing part of the image needs the drawn pixels first: the one-texel edit leaves
// blue at (0, 0) over a red drawing. SetPixels replaces everything, so the callback never runs and
// draws stays 0.
TEST(DeferredTexture, KnowsItsSizeAtOnceAndDrawsOnceWhenItsPixelsAreFirstNeeded) {
    const Color red(1, 0, 0, 1), blue(0, 0, 1, 1), green(0, 1, 0, 1);
    const uint8_t bluePixel[4] = {0, 0, 255, 255};
    struct Case {
        const char* need;
        std::function<void(Texture&)> first;
        int draws;  // times the drawing ran
        Color topLeft, bottomRight;
    };
    const Case cases[] = {
        {"reading the pixels", [](Texture& t) { (void)t.bitmap(); }, 1, red, red},
        {"drawing now", [](Texture& t) { t.EnsureDrawn(); }, 1, red, red},
        {"an edit of one texel", [&](Texture& t) { t.UpdateSubRect(0, 0, 1, 1, bluePixel); }, 1,
         blue, red},
        {"new pixels replacing it", [&](Texture& t) { t.SetPixels(Bitmap(3, 2, green)); }, 0, green,
         green},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.need);
        int draws = 0;
        auto texture = Texture::Deferred(3, 2, [&] {
            ++draws;
            return Bitmap(3, 2, red);
        });
        EXPECT_EQ(texture->width(), 3);
        EXPECT_EQ(texture->height(), 2);
        EXPECT_FALSE(texture->drawn());
        EXPECT_EQ(draws, 0);
        c.first(*texture);
        EXPECT_TRUE(texture->drawn());
        EXPECT_EQ(texture->bitmap().GetPixel(0, 0), c.topLeft);
        EXPECT_EQ(texture->bitmap().GetPixel(2, 1), c.bottomRight);
        // A repeat request must not run the callback again; the count below would be one too high.
        texture->EnsureDrawn();
        EXPECT_EQ(draws, c.draws);
    }
}

// The pending queue is global, so it is drained before the counts are taken. Of five textures
// created in the order a, b, g, e, c, one is destroyed and one drawn early, which leaves a, b and
// c waiting. The callbacks append their names, so order records when each really ran, and 'g' must
// not appear.
TEST(DeferredTexture, DrawingAheadTakesTheOldestFirstWithinItsBudgetAndSkipsTheGoneAndTheDrawn) {
    Texture::DrawPending(1e9);  // whatever earlier tests left waiting
    std::vector<char> order;
    const auto make = [&](char name, int sleepMs = 0) {
        return Texture::Deferred(1, 1, [&order, name, sleepMs] {
            order.push_back(name);
            std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs));
            return Bitmap(1, 1, Color::White());
        });
    };
    auto a = make('a', 5), b = make('b'), gone = make('g'), early = make('e'), c = make('c');
    gone.reset();
    early->EnsureDrawn();
    EXPECT_EQ(Texture::PendingCount(), 3);
    // Taken after early was drawn, so the difference further down covers only a, b and c.
    const int64_t drawnBefore = Texture::DeferredDrawCount();
    // The 5 ms sleep in a overruns this budget, so b has to wait. At least one drawing runs per
    // call while any are pending, so even a budget of 0 makes progress.
    EXPECT_EQ(Texture::DrawPending(1.0), 1) << "the first one took the whole budget";
    EXPECT_EQ(Texture::DrawPending(0.0), 1) << "no budget still draws one";
    EXPECT_EQ(Texture::DrawPending(1e9), 1);
    EXPECT_EQ(Texture::DrawPending(1e9), 0);
    EXPECT_EQ(order, (std::vector<char>{'e', 'a', 'b', 'c'}));
    EXPECT_EQ(Texture::DeferredDrawCount() - drawnBefore, 3);
    EXPECT_EQ(Texture::PendingCount(), 0);
}

// A command continues while texture and clip stay the same; each quad adds 6 vertices, so the
// first two share one command of 12. Nested clips intersect: (0, 0, 100, 100) with (50, 50, 100,
// 100) leaves (50, 50, 50, 50). The last quad lies wholly outside that clip yet still counts,
// since clipping does not drop it here.
TEST(UiBatch, MergesRunsByTextureAndClipAndKeepsSubmissionOrder) {
    UiBatch& batch = UiBatch::Get();
    batch.Clear();
    auto atlas = Texture::Create(2, 2);
    batch.DrawQuad(Rect(0, 0, 10, 10), Rect(0, 0, 1, 1), Color::White());
    batch.DrawQuad(Rect(10, 0, 10, 10), Rect(0, 0, 1, 1), Color::White());  // same white texture: merged
    batch.DrawQuad(Rect(0, 0, 5, 5), Rect(0, 0, 1, 1), Color::White(), atlas);
    batch.PushClipRect(Rect(0, 0, 100, 100));
    batch.PushClipRect(Rect(50, 50, 100, 100));
    EXPECT_EQ(batch.clipRect(), Rect(50, 50, 50, 50));
    batch.DrawQuad(Rect(0, 0, 5, 5), Rect(0, 0, 1, 1), Color::White(), atlas);  // same texture, new clip
    batch.PopClipRect();
    batch.PopClipRect();
    ASSERT_EQ(batch.commands().size(), 3u);
    EXPECT_EQ(batch.commands()[0].vertexCount, 12);
    EXPECT_EQ(batch.commands()[1].texture, atlas);
    EXPECT_TRUE(batch.commands()[2].clipped);
    EXPECT_EQ(batch.commands()[2].clip, Rect(50, 50, 50, 50));
    EXPECT_EQ(batch.quadCount(), 4);
}

// The angle is in degrees. The pivot matters: about the rectangle's centre (10, 5) the same corner
// would land at (15, 15) instead of (0, 20).
TEST(UiBatch, RotationTurnsCornersAboutThePivot) {
    UiBatch& batch = UiBatch::Get();
    batch.Clear();
    batch.DrawQuad(Rect(0, 0, 20, 10), Rect(0, 0, 1, 1), Color::White(), nullptr, 90.f, {0.f, 0.f});
    // The bottom-right corner (20, 0) turns a quarter counter-clockwise about (0, 0).
    const Vec2 br = batch.vertices()[5].position;
    EXPECT_NEAR(br.x, 0.f, 1e-4f);
    EXPECT_NEAR(br.y, 20.f, 1e-4f);
}

// Tick empties the batch as a frame begins, so draws belong after it. The first Tick also removes
// anything earlier tests left; without the second clearing the count would be 2.
TEST(UiBatch, ANewFrameDropsThePreviousFramesDraws) {
    Engine engine;
    UiBatch& batch = UiBatch::Get();
    engine.Tick(1.f / 60.f);
    batch.DrawQuad(Rect(0, 0, 1, 1), Rect(0, 0, 1, 1), Color::White());
    EXPECT_EQ(batch.quadCount(), 1);
    engine.Tick(1.f / 60.f);
    batch.DrawQuad(Rect(0, 0, 1, 1), Rect(0, 0, 1, 1), Color::White());
    EXPECT_EQ(batch.quadCount(), 1);
}

}  // namespace
}  // namespace eng
