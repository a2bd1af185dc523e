#pragma once
// Fixture for tests that render real frames: SDL's offscreen video driver
// (EGL on Mesa, no X server), a window, the renderer as an engine module, a
// main camera at (0, 0, −10) looking along +z, and helpers that render one
// frame to a PNG and read its pixels back at world or screen positions.
// Other modules' window tests (text, widgets) can reuse it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/core.h"
#include "engine/render/bitmap.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/render/window.h"

namespace eng::testing {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);  // before SDL starts its video system
        WindowConfig config;
        config.hidden = true;
        auto created = Window::Create(config);
        ASSERT_TRUE(created) << created.error;
        window = std::move(created.window);
        renderer = std::make_unique<Renderer>(*window);
        ASSERT_TRUE(renderer->ready());
        engine.AddModule(renderer.get());

        GameObject* camObject = GameObject::Create("Main Camera");
        camObject->tag = "MainCamera";
        camObject->transform()->SetPosition({0.f, 0.f, -10.f});
        camera = camObject->AddComponent<Camera>();

        dir = std::filesystem::temp_directory_path() /
              ("crestline-window-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        engine.Shutdown();
        renderer.reset();
        window.reset();
        // CRESTLINE_KEEP_FRAMES=1 keeps the rendered PNGs for a look.
        if (!std::getenv("CRESTLINE_KEEP_FRAMES")) {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    }

    /// Runs one more frame and returns it as read back from GL.
    Bitmap Capture(const std::string& name = "frame.png") {
        const std::string path = (dir / name).string();
        renderer->RequestScreenshot(path);
        engine.Tick(1.f / 60.f);
        Bitmap shot;
        std::string error;
        EXPECT_TRUE(Bitmap::Load(path, shot, &error)) << error;
        return shot;
    }
    /// Pixel at a screen point (px from the bottom-left).
    static Color At(const Bitmap& shot, Vec2 screen) {
        return shot.GetPixel(static_cast<int>(screen.x), shot.height - 1 - static_cast<int>(screen.y));
    }
    Color AtWorld(const Bitmap& shot, Vec3 world) const { return At(shot, Vec2(camera->WorldToScreenPoint(world))); }

    Engine engine;
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    Camera* camera = nullptr;
    std::filesystem::path dir;
};

/// Colour channels within `tolerance` (0..1).
inline ::testing::AssertionResult ColorNear(Color actual, Color expected, float tolerance = 3.f / 255.f) {
    const float d = std::max({std::abs(actual.r - expected.r), std::abs(actual.g - expected.g),
                              std::abs(actual.b - expected.b)});
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << actual.r * 255 << ", " << actual.g * 255 << ", "
                                         << actual.b * 255 << "), expected (" << expected.r * 255 << ", "
                                         << expected.g * 255 << ", " << expected.b * 255 << ")";
}

}  // namespace eng::testing
