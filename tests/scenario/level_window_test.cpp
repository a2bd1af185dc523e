// Real frames of the first level through SDL's offscreen video driver and
// Mesa: 120 frames after the start, the picture shows the environment's sky,
// the road body in its colours, and the car with its wheels. The car is
// found by drawing the same frame again without it and comparing.

#include <gtest/gtest.h>

#include <cstdio>

#include <cstdlib>

#include "engine/core/time.h"
#include "engine/render/bitmap.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "level/environment_looks.h"
#include "play_session.h"
#include "terrain/enviro_spawner.h"
#include "vehicle/tire.h"

namespace {

class LevelWindow : public ::testing::Test {
  protected:
    eng::Bitmap Capture(test::PlaySession& session, const std::string& name) {
        return test::CaptureFrame(session, name);
    }
    static eng::Color At(const eng::Bitmap& shot, eng::Vec3 world) {
        const eng::Vec3 s = eng::Camera::main()->WorldToScreenPoint(world);
        const int x = std::clamp(static_cast<int>(s.x), 0, shot.width - 1);
        const int y = std::clamp(shot.height - 1 - static_cast<int>(s.y), 0, shot.height - 1);
        return shot.GetPixel(x, y);
    }
    static float Difference(eng::Color a, eng::Color b) {
        return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    }
};

TEST_F(LevelWindow, TheFirstLevelShowsSkyRoadCarAndWheels) {
    test::PlaySession session({true, "smart", ""}, true);
    ASSERT_NE(eng::Renderer::TryGet(), nullptr)
        << "no renderer: the offscreen video driver did not open a window";
    session.OpenFromFirstScene();
    ASSERT_TRUE(session.WaitForLevel(20.0));
    ASSERT_TRUE(
        session.RunUntil([&] { return session.gm()->gameState == game::GameState::InGame; }, 1.0));
    session.Frames(119);
    eng::Time::SetTimeScale(0.f);  // hold the scene still for the comparison frame
    const eng::Bitmap shot = Capture(session, "level0.png");
    // A race frame stays within the phone's draw-call budget.
    const eng::RenderStats& stats = eng::Renderer::TryGet()->stats();
    EXPECT_GT(stats.drawCalls, 0);
    EXPECT_LE(stats.drawCalls, 150) << stats.triangles << " triangles";
    std::printf("level 0 frame: %d draw calls, %d triangles\n", stats.drawCalls, stats.triangles);

    game::CarController* car = session.car();
    ASSERT_NE(car, nullptr);
    const game::Level* level = session.level();
    const game::EnviroSpawner* spawner = level->enviroSpawner();
    ASSERT_EQ(level->GetEnviroType(), game::EnviroType::Green);

    // Sky: the top of the picture lies in the environment's gradient (blue).
    const eng::Color sky = shot.GetPixel(shot.width / 2, 4);
    EXPECT_GT(sky.b, sky.r + 0.2f) << "no sky at the top of the frame";
    EXPECT_GT(sky.b, sky.g);

    // The road ahead of the car: a green top surface over a brown soil body.
    const float x = car->transform()->position().x + 4.f;
    const float ground = spawner->yOffset() +
                         spawner->GetCurve().Evaluate(x / spawner->scaleX()) * spawner->scaleY();
    const eng::Color top = At(shot, {x, ground, -0.8f});
    EXPECT_GT(top.g, top.r + 0.1f) << "the road's top is not the grass colour";
    EXPECT_GT(top.g, top.b + 0.1f);
    const eng::Color slope = At(shot, {x, ground - 2.f, -4.1f});
    EXPECT_GT(slope.r, slope.g) << "the road's slope is not the soil colour";
    EXPECT_GT(slope.g, slope.b);

    // The car and its wheels: the same frame without the car's meshes differs there.
    for (eng::MeshRenderer* renderer : car->GetComponentsInChildren<eng::MeshRenderer>())
        renderer->SetEnabled(false);
    const eng::Bitmap without = Capture(session, "level0-without-car.png");
    eng::Time::SetTimeScale(1.f);
    for (const game::Tire* tire : {car->frontTire(), car->backTire()}) {
        ASSERT_NE(tire, nullptr);
        const eng::Vec3 hub = tire->transform()->position();
        EXPECT_GT(Difference(At(shot, hub + eng::Vec3(0.f, 0.3f, -0.2f)),
                             At(without, hub + eng::Vec3(0.f, 0.3f, -0.2f))),
                  0.1f)
            << "no wheel drawn at " << hub.x << ", " << hub.y;
    }
    const eng::Vec3 chassis = car->transform()->position() + car->transform()->up() * 0.3f;
    EXPECT_GT(Difference(At(shot, chassis), At(without, chassis)), 0.1f)
        << "no car body drawn over the chassis";
}

}  // namespace
