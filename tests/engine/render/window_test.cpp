/*
 * Runs whole engine frames against an offscreen window and judges them by a few pixels read back
 * from the PNG and by the renderer's counters. The scene class adds fixed lighting and a plain
 * background to the window fixture, so expected colours can be worked out by hand. Tests set up
 * objects or 2D overlays, tick or capture a frame, and then read pixels, counters or picture
 * states, which reflect the frames rendered so far. Overlay callbacks that capture locals by
 * reference must be removed before those locals go away. The last test stands apart: it needs
 * window creation to fail.
 */
#include "window_fixture.h"

#include <SDL.h>

#include <chrono>
#include <thread>
#include <epoxy/gl.h>

#include "engine/render/light.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/texture.h"
#include "engine/render/trail_renderer.h"
#include "engine/render/ui_batch.h"

namespace eng {
namespace {

using testing::ColorNear;

// Fixed scene for the pixel tests: a lit face pointing at the camera comes out at 0.2 ambient +
// 0.6 light = 0.8 of its colour, below 1, so nothing is clipped and an error in either share
// shows.
class RenderWindowTest : public testing::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // An ASSERT in the base SetUp returns from that function only, so without this check
        // camera could still be null below.
        if (HasFatalFailure()) return;
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = {0.1f, 0.1f, 0.3f, 1.f};
        // Light travelling along +z: straight onto faces that look at the camera.
        GameObject::Create("Sun")->AddComponent<Light>()->intensity = 0.6f;
        RenderSettings::SetAmbientLight({0.2f, 0.2f, 0.2f, 1.f});
    }
    void TearDown() override {
        RenderSettings::Reset();
        WindowTest::TearDown();
    }
    MeshRenderer* MakeMesh(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                           Vec3 position) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(position);
        go->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
        MeshRenderer* r = go->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(std::move(material));
        return r;
    }
};

TEST_F(RenderWindowTest, OffscreenDriverGivesAGl33CoreContext) {
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen");
    EXPECT_GE(epoxy_gl_version(), 33) << window->glVersion();
    EXPECT_TRUE(epoxy_is_desktop_gl());
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);
}

TEST_F(RenderWindowTest, LitMeshBlendedOverlayTrailParticlesAndUi) {
    // A red lit box: its front face gets ambient 0.2 + light 0.6 = 0.8 of red.
    auto red = std::make_shared<Material>(Shader::Lit(), "Red");
    red->SetColor({1.f, 0.f, 0.f, 1.f});
    MakeMesh("Box", MeshBuilder::Box({4.f, 2.f, 2.f}), red, {0.f, 2.f, 0.f});

    // A half-transparent blue quad in front, switched to fade the way the game does it.
    auto blue = std::make_shared<Material>(Shader::Lit(), "Ghost");
    blue->SetFloat("_Mode", 2);
    blue->SetInt("_SrcBlend", 5);
    blue->SetInt("_DstBlend", 10);
    blue->SetInt("_ZWrite", 0);
    blue->EnableKeyword("_ALPHABLEND_ON");
    blue->SetRenderQueue(3000);
    blue->SetColor({0.f, 0.f, 1.f, 0.5f});
    // The quad spans x −3 to −1 and y 0 to 4, the box x −2 to 2 and y 1 to 3. The quad thus lies
    // partly over the box and partly over the background, and one frame tests blending over each.
    MakeMesh("Ghost", MeshBuilder::Quad(2.f, 4.f), blue, {-2.f, 2.f, -2.f});

    // A yellow trail laid along y = −1.
    GameObject* runner = GameObject::Create("Runner");
    runner->transform()->SetPosition({-2.f, -1.f, 0.f});
    TrailRenderer* trail = runner->AddComponent<TrailRenderer>();
    trail->time = 10.f;
    trail->startWidth = trail->endWidth = 0.4f;
    trail->startColor = trail->endColor = Color(1.f, 1.f, 0.f, 1.f);

    // A green particle burst at (0, −4), all particles in one spot.
    GameObject* fx = GameObject::Create("Burst");
    fx->transform()->SetPosition({0.f, -4.f, 0.f});
    ParticleSystem* burst = fx->AddComponent<ParticleSystem>();
    burst->playOnAwake = false;
    burst->looping = false;
    // With no steady rate the burst is the only source, so exactly 20 particles can be expected;
    // zero radius and speed keep them stacked on the sampled point.
    burst->rateOverTime = 0.f;
    burst->bursts = {{0.f, 20, 1, 0.01f}};
    burst->shape = ParticleShape::Sphere;
    burst->shapeRadius = 0.f;
    burst->startSpeed = 0.f;
    burst->startSize = 1.f;
    burst->startLifetime = 10.f;
    burst->startColor = {0.f, 1.f, 0.f, 1.f};
    burst->Play();

    // The trail grows from movement between frames, so the runner makes nine stops from x = −2 to
    // x = 2, one per tick, rather than one jump.
    for (int i = 0; i <= 8; ++i) {
        runner->transform()->SetPosition({-2.f + 0.5f * static_cast<float>(i), -1.f, 0.f});
        engine.Tick(1.f / 60.f);
    }
    EXPECT_GE(trail->positionCount(), 8);
    EXPECT_EQ(burst->particleCount(), 20);

    // 2D: a magenta square at the bottom-left corner, drawn last.
    const int overlay = renderer->AddOverlay([](UiBatch& ui) {
        ui.DrawQuad(Rect(10.f, 10.f, 40.f, 40.f), Rect(0, 0, 1, 1), Color(1.f, 0.f, 1.f, 1.f));
    });
    // The stats checked at the end belong to this frame too, since removing the overlay renders
    // nothing.
    const Bitmap shot = Capture("scene.png");
    renderer->RemoveOverlay(overlay);
    ASSERT_EQ(shot.width, 540);
    ASSERT_EQ(shot.height, 960);

    EXPECT_TRUE(ColorNear(AtWorld(shot, {1.5f, 2.f, -1.f}), {0.8f, 0.f, 0.f})) << "lit box face";
    // Over the box: 0.5 × lit blue (0.8) + 0.5 × lit red (0.8).
    EXPECT_TRUE(ColorNear(AtWorld(shot, {-1.5f, 2.f, -2.f}), {0.4f, 0.f, 0.4f})) << "blue over red";
    // Over the background (0.1, 0.1, 0.3).
    EXPECT_TRUE(ColorNear(AtWorld(shot, {-2.5f, 3.5f, -2.f}), {0.05f, 0.05f, 0.55f})) << "blue over sky";
    // The trail and the particles are expected at full colour, not at 0.8, so the light must not
    // dim them.
    EXPECT_TRUE(ColorNear(AtWorld(shot, {0.f, -1.f, 0.f}), {1.f, 1.f, 0.f})) << "trail";
    EXPECT_TRUE(ColorNear(AtWorld(shot, {0.f, -4.f, 0.f}), {0.f, 1.f, 0.f}, 8.f / 255.f)) << "particles";
    EXPECT_TRUE(ColorNear(At(shot, {30.f, 30.f}), {1.f, 0.f, 1.f})) << "2D batch";
    EXPECT_TRUE(ColorNear(AtWorld(shot, {2.5f, 4.5f, 0.f}), {0.1f, 0.1f, 0.3f})) << "background";
    // Box, blended quad, trail, particles, 2D square (a solid clear draws nothing).
    EXPECT_EQ(renderer->stats().drawCalls, 5);
}

TEST_F(RenderWindowTest, FlatShadingLightsEachFacetByItsOwnAngle) {
    auto white = std::make_shared<Material>(Shader::Lit(), "White");
    MeshRenderer* box = MakeMesh("Box", MeshBuilder::Box(Vec3(3.f)), white, {0.f, 0.f, 0.f});
    box->transform()->SetEulerAngles({0.f, 45.f, 0.f});  // two faces at 45° to the light
    const Bitmap shot = Capture();
    // A face at 45° gets cos 45° = √0.5 ≈ 0.707 of the light: 0.2 + 0.6 × 0.707 ≈ 0.624.
    const float expected = 0.2f + 0.6f * std::sqrt(0.5f);
    // The turned box has its near edge at x = 0, so these two points land on different faces.
    // Normals averaged across that edge would point more towards the camera and make both points
    // brighter than the expected value.
    EXPECT_TRUE(ColorNear(AtWorld(shot, {-0.5f, 0.f, -1.f}), {expected, expected, expected}));
    EXPECT_TRUE(ColorNear(AtWorld(shot, {0.5f, 0.f, -1.f}), {expected, expected, expected}));
}

TEST_F(RenderWindowTest, MultisamplingSmoothsEdgesAndCanBeTurnedOff) {
    // A white unlit box turned 20 degrees on a black ground: without
    // multisampling every pixel of its slanted edges is either white or
    // black; with four samples the edge pixels take the shares between.
    camera->backgroundColor = Color::Black();
    auto white = std::make_shared<Material>(Shader::Unlit(), "White");
    MeshRenderer* box = MakeMesh("Box", MeshBuilder::Box(Vec3(3.f)), white, {0.f, 0.f, 0.f});
    box->transform()->SetEulerAngles({0.f, 0.f, 20.f});
    // Counts grey pixels by red alone, since white on black has equal channels. With four samples
    // the shares 0.25, 0.5 and 0.75 fall inside the limits, while full and empty pixels fall
    // outside.
    auto partial = [](const Bitmap& shot) {
        int count = 0;
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) {
                const float v = shot.GetPixel(x, y).r;
                count += v > 0.15f && v < 0.85f ? 1 : 0;
            }
        return count;
    };
    EXPECT_EQ(renderer->multisampling(), 4) << "the game draws with four samples unless told otherwise";
    const Bitmap smooth = Capture("smooth.png");
    EXPECT_EQ(renderer->stats().samples, 4);
    EXPECT_GT(partial(smooth), 300) << "the slanted edges are not anti-aliased";
    EXPECT_TRUE(ColorNear(AtWorld(smooth, {0.f, 0.f, -1.6f}), Color::White())) << "the box's inside stays solid";

    renderer->SetMultisampling(1);
    const Bitmap hard = Capture("hard.png");
    EXPECT_EQ(renderer->stats().samples, 1);
    EXPECT_LT(partial(hard), 10);
    EXPECT_TRUE(ColorNear(AtWorld(hard, {0.f, 0.f, -1.6f}), Color::White()));
}

TEST_F(RenderWindowTest, RepeatedMeshesWithOneMaterialDrawInOneCall) {
    auto tree = MeshBuilder::Cone(0.3f, 1.f, 7);
    auto leaves = std::make_shared<Material>(Shader::Lit(), "Leaves");
    for (int i = 0; i < 60; ++i)
        MakeMesh("Tree", tree, leaves, {static_cast<float>(i % 10) - 5.f, static_cast<float>(i / 10) - 3.f, 0.f});
    engine.Tick(1.f / 60.f);
    // The grid is wider than the portrait view: the trees wholly outside it
    // are culled, the rest draw in one instanced call.
    const RenderStats& stats = renderer->stats();
    EXPECT_EQ(stats.drawCalls, 1);
    EXPECT_GT(stats.culled, 0);
    // How many trees are culled depends on the view, so only the sum is fixed: a tree is either
    // drawn or culled, and none may be counted twice.
    EXPECT_EQ(stats.instances + stats.culled, 60);
    // A cone has 14 triangles, two for each of its seven sides, and culled cones must not add to
    // the count.
    EXPECT_EQ(stats.triangles, stats.instances * 14);
}

TEST_F(RenderWindowTest, SkyGradientAndTextureRowsUpTheRightWay) {
    camera->clearFlags = CameraClearFlags::Gradient;
    camera->skyTopColor = {0.f, 0.f, 1.f, 1.f};
    camera->skyBottomColor = {1.f, 0.f, 0.f, 1.f};
    // A 1 × 2 texture: top row white, bottom row black; v = 0 is its bottom.
    const uint8_t px[8] = {255, 255, 255, 255, 0, 0, 0, 255};
    auto texture = Texture::Create(1, 2, px);
    // Point sampling keeps the two rows from mixing, so each half of the 100 px quad shows one
    // pure texel: y 400 to 450 black, 450 to 500 white.
    texture->filterMode = FilterMode::Point;
    const int overlay = renderer->AddOverlay([&](UiBatch& ui) {
        ui.DrawQuad(Rect(200.f, 400.f, 100.f, 100.f), Rect(0, 0, 1, 1), Color::White(), texture);
        // The clip ends at y = 100 and the quad spans 50 to 150, so the check at 75 must find
        // green and the one at 125 must not.
        ui.PushClipRect(Rect(0.f, 0.f, 540.f, 100.f));
        ui.DrawQuad(Rect(0.f, 50.f, 540.f, 100.f), Rect(0, 0, 1, 1), Color(0.f, 1.f, 0.f, 1.f));  // half clipped
        ui.PopClipRect();
    });
    const Bitmap shot = Capture();
    renderer->RemoveOverlay(overlay);
    EXPECT_TRUE(ColorNear(At(shot, {270.f, 959.f}), {0.f, 0.f, 1.f}, 0.01f)) << "sky top";
    EXPECT_TRUE(ColorNear(At(shot, {100.f, 480.f}), {0.5f, 0.f, 0.5f}, 0.01f)) << "sky middle";
    EXPECT_TRUE(ColorNear(At(shot, {250.f, 480.f}), {1.f, 1.f, 1.f})) << "texture top row";
    EXPECT_TRUE(ColorNear(At(shot, {250.f, 420.f}), {0.f, 0.f, 0.f})) << "texture bottom row";
    EXPECT_TRUE(ColorNear(At(shot, {270.f, 75.f}), {0.f, 1.f, 0.f})) << "inside the clip";
    EXPECT_FALSE(ColorNear(At(shot, {270.f, 125.f}), {0.f, 1.f, 0.f})) << "outside the clip";
}

TEST_F(RenderWindowTest,
       ADeferredPictureShowsInTheFrameThatFirstDrawsItAndIsDrawnAheadWithinTheBudget) {
    Texture::DrawPending(1e9);  // nothing left over from earlier frames
    // With nothing allowed ahead, a picture can be drawn only because a frame shows it, which
    // separates the two cases.
    renderer->SetDrawAheadBudget(0.0);
    auto shown = Texture::Deferred(4, 4, [] { return Bitmap(4, 4, Color(1.f, 0.f, 0.f, 1.f)); });
    auto later = Texture::Deferred(4, 4, [] { return Bitmap(4, 4, Color(0.f, 0.f, 1.f, 1.f)); });
    const int overlay = renderer->AddOverlay([&](UiBatch& ui) {
        ui.DrawQuad(Rect(200.f, 400.f, 100.f, 100.f), Rect(0, 0, 1, 1), Color::White(), shown);
    });
    const Bitmap shot = Capture();
    renderer->RemoveOverlay(overlay);
    EXPECT_TRUE(ColorNear(At(shot, {250.f, 450.f}), {1.f, 0.f, 0.f})) << "drawn as first shown";
    EXPECT_FALSE(later->drawn()) << "no drawing ahead without a budget";
    renderer->SetDrawAheadBudget(3.0);
    engine.Tick(1.f / 60.f);
    EXPECT_TRUE(later->drawn()) << "drawn ahead after the frame";
}

TEST_F(RenderWindowTest, AFrameFullOfNewPicturesDrawsWhatItsBudgetAllowsAndTheRestInTheNextFrames) {
    Texture::DrawPending(1e9);
    renderer->SetDrawAheadBudget(0.0);
    // The budget is in milliseconds and limits when a picture may start: starts at 0, 3 and 6 ms
    // pass, a fourth at 9 ms does not.
    renderer->SetInFramePictureBudget(8.0);
    // Six pictures of 3 ms each: a frame draws three (the third starts
    // within the budget) and leaves the others to the next frame.
    auto six = [] {
        std::vector<std::shared_ptr<Texture>> pictures;
        for (int i = 0; i < 6; ++i)
            pictures.push_back(Texture::Deferred(4, 4, [] {
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
                return Bitmap(4, 4, Color(1.f, 0.f, 0.f, 1.f));
            }));
        return pictures;
    };
    std::vector<std::shared_ptr<Texture>> pictures = six();
    const int overlay = renderer->AddOverlay([&](UiBatch& ui) {
        for (size_t i = 0; i < pictures.size(); ++i)
            ui.DrawQuad(Rect(20.f + 60.f * static_cast<float>(i), 400.f, 50.f, 50.f), Rect(0, 0, 1, 1),
                        Color::White(), pictures[i]);
    });
    auto drawnCount = [&] {
        int n = 0;
        for (const auto& p : pictures) n += p->drawn() ? 1 : 0;
        return n;
    };
    engine.Tick(1.f / 60.f);
    // A range rather than exactly three, because sleep_for may take longer than asked and fewer
    // pictures then fit. Six cannot fit: the sixth would start at 15 ms at the earliest.
    EXPECT_GE(drawnCount(), 1);
    EXPECT_LT(drawnCount(), 6);
    EXPECT_EQ(renderer->stats().picturesPutOff, 6 - drawnCount());
    // At least one picture per frame means that the remaining five need at most five more frames;
    // the bound keeps a stuck picture from looping forever.
    for (int frame = 0; frame < 5 && drawnCount() < 6; ++frame) engine.Tick(1.f / 60.f);
    EXPECT_EQ(drawnCount(), 6) << "the pictures put off were never drawn";
    EXPECT_EQ(renderer->stats().picturesPutOff, 0);

    // A frame written to a screenshot shows every picture.
    pictures = six();
    const Bitmap shot = Capture();
    EXPECT_EQ(drawnCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(ColorNear(At(shot, {45.f + 60.f * static_cast<float>(i), 425.f}), {1.f, 0.f, 0.f})) << i;
    renderer->RemoveOverlay(overlay);
    renderer->SetInFramePictureBudget(8.0);
    renderer->SetDrawAheadBudget(3.0);
}

TEST_F(RenderWindowTest, F12AndScreenshotRequestsWritePngs) {
    // F12 screenshots go under this path, so pointing it at the test's own folder puts the PNG
    // where TearDown cleans up.
    Application::SetPersistentDataPath(dir.string());
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F12;
    EXPECT_TRUE(window->HandleEvent(key));
    engine.Tick(1.f / 60.f);
    const std::string shot = renderer->lastScreenshotPath();
    EXPECT_EQ(std::filesystem::path(shot).parent_path(), dir);
    EXPECT_TRUE(std::filesystem::exists(shot));

    LogCapture log;
    // The parent folder does not exist, so the write fails; the frame must still finish and log
    // the failure exactly once.
    renderer->RequestScreenshot((dir / "no-such-folder" / "x.png").string());
    engine.Tick(1.f / 60.f);
    EXPECT_EQ(log.CountContaining("Screenshot not saved"), 1);
    Application::SetPersistentDataPath("");
}

// A plain TEST without the window fixture, because that fixture's SetUp insists on a working
// window.
TEST(WindowCreate, NoGlContextIsAClearErrorNotACrash) {
    // SDL's dummy video driver has no OpenGL at all.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    WindowCreateResult created = Window::Create({});
    // The environment belongs to the whole process, so the driver is set back right after the one
    // call that needs the dummy.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    EXPECT_FALSE(created);
    EXPECT_EQ(created.window, nullptr);
    EXPECT_NE(created.error.find("OpenGL"), std::string::npos) << created.error;
}

}  // namespace
}  // namespace eng
