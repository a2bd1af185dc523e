// Real frames of every world through SDL's offscreen video driver and Mesa:
// the first level is switched to each environment and driven by the bot.
// Each picture shows the world's sky gradient, its silhouette layers drawn
// where their transforms put them, and the road; between two frames the
// layers slide across the screen at speeds that grow from far to near.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/core/time.h"
#include "engine/render/bitmap.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "level/environment_looks.h"
#include "play_session.h"
#include "terrain/enviro_spawner.h"
#include "terrain/parallax_element.h"
#include "terrain/parallax_manager.h"

namespace {

using game::EnviroType;

float Difference(eng::Color a, eng::Color b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

eng::Bitmap Capture(test::PlaySession& session, const std::string& name) {
    return test::CaptureFrame(session, name);
}

bool OnScreen(const eng::Bitmap& shot, eng::Vec3 s) {
    return s.z > 0.f && s.x >= 2.f && s.y >= 2.f && s.x < static_cast<float>(shot.width - 2) &&
           s.y < static_cast<float>(shot.height - 2);
}

eng::Color AtScreen(const eng::Bitmap& shot, eng::Vec3 s) {
    return shot.GetPixel(static_cast<int>(s.x), shot.height - 1 - static_cast<int>(s.y));
}

/// Where a layer's crest lies on screen in this frame (the crest row of
/// its mesh), and how many of the crest points in view that no nearer layer
/// covers show the layer's own colour just below them.
struct LayerInView {
    std::vector<eng::Vec3> crest;
    int uncovered = 0;
    int matching = 0;
};

std::vector<eng::Vec3> CrestOnScreen(const game::ParallaxElement& layer, int row = 0) {
    std::vector<eng::Vec3> out;
    const eng::Mesh* mesh = layer.GetComponent<eng::MeshFilter>()->sharedMesh().get();
    const eng::Camera* camera = eng::Camera::main();
    const std::vector<eng::Vec3>& vertices = mesh->vertices();
    for (size_t i = static_cast<size_t>(row); i < vertices.size();
         i += 4)  // crest, band, foot, bottom
        out.push_back(camera->WorldToScreenPoint(layer.transform()->TransformPoint(vertices[i])));
    return out;
}

/// The crest height of a layer at screen column x (-1 when it does not reach there).
float CrestYAt(const std::vector<eng::Vec3>& crest, float x) {
    for (size_t k = 1; k < crest.size(); ++k) {
        const eng::Vec3 a = crest[k - 1], b = crest[k];
        if ((a.x <= x && x <= b.x) || (b.x <= x && x <= a.x)) {
            const float t = b.x == a.x ? 0.f : (x - a.x) / (b.x - a.x);
            return a.y + (b.y - a.y) * t;
        }
    }
    return -1.f;
}

LayerInView Inspect(const eng::Bitmap& shot, const std::vector<game::ParallaxElement*>& layers,
                    size_t index, const game::SilhouetteLook& look) {
    LayerInView out;
    const game::ParallaxElement& layer = *layers[index];
    out.crest = CrestOnScreen(layer);
    const std::vector<eng::Vec3> band = CrestOnScreen(layer, 1);
    std::vector<std::vector<eng::Vec3>> nearer;
    for (size_t j = index + 1; j < layers.size(); ++j) nearer.push_back(CrestOnScreen(*layers[j]));
    const std::vector<eng::Color>& colors =
        layer.GetComponent<eng::MeshFilter>()->sharedMesh()->colors();
    for (size_t k = 0; k < out.crest.size(); ++k) {
        const eng::Vec3 crest = out.crest[k];
        const float depth = crest.y - band[k].y;
        const bool sea = look.shape == game::SilhouetteShape::Sea;
        if (!OnScreen(shot, crest) || depth < (sea ? 0.5f : 2.f)) continue;
        // Halfway between the crest and the band under it the picture shows
        // the layer's colours; a sea's horizon line is read just under it.
        const eng::Vec3 inside{crest.x, sea ? band[k].y - 1.5f : crest.y - depth * 0.5f, crest.z};
        bool covered = inside.y < 2.f;
        for (const auto& n : nearer) covered = covered || CrestYAt(n, crest.x) >= inside.y - 2.f;
        if (covered) continue;
        ++out.uncovered;
        const eng::Color seen = AtScreen(shot, inside);
        const eng::Color c = colors[k * 4];
        const eng::Color mid{(c.r + look.color.r) * 0.5f, (c.g + look.color.g) * 0.5f,
                             (c.b + look.color.b) * 0.5f, 1.f};
        if (std::min({Difference(seen, c), Difference(seen, mid), Difference(seen, look.color)}) <
            0.1f)
            ++out.matching;
    }
    return out;
}

/// Draws the next frame with only the silhouette layers (and the sky).
eng::Bitmap CaptureLayersOnly(test::PlaySession& session,
                              const std::vector<game::ParallaxElement*>& layers,
                              const std::string& name) {
    constexpr int kOnlyLayers = 31;
    std::vector<int> before;
    for (game::ParallaxElement* layer : layers) {
        before.push_back(layer->gameObject()->layer());
        layer->gameObject()->SetLayer(kOnlyLayers);
    }
    eng::Camera* camera = eng::Camera::main();
    const uint32_t mask = camera->cullingMask;
    camera->cullingMask = 1u << kOnlyLayers;
    const float timeScale = eng::Time::timeScale();
    eng::Time::SetTimeScale(0.f);
    eng::Bitmap shot = Capture(session, name);
    eng::Time::SetTimeScale(timeScale);
    camera->cullingMask = mask;
    for (size_t i = 0; i < layers.size(); ++i) layers[i]->gameObject()->SetLayer(before[i]);
    return shot;
}

class WorldWindow : public ::testing::TestWithParam<EnviroType> {};

TEST_P(WorldWindow, SkyLayersAndRoadAndLayersMoveAtTheirOwnSpeeds) {
    const EnviroType type = GetParam();
    const std::string world(game::ToString(type));
    test::PlaySession session({true, "smart", ""}, true);
    ASSERT_NE(eng::Renderer::TryGet(), nullptr)
        << "no renderer: the offscreen video driver did not open a window";
    session.OpenFromFirstScene();
    ASSERT_TRUE(session.WaitForLevel(20.0));
    ASSERT_TRUE(
        session.RunUntil([&] { return session.gm()->gameState == game::GameState::InGame; }, 1.0));
    game::Level* level = session.level();
    if (level->GetEnviroType() != type) level->SetEnviroType(type);
    session.Frames(150);  // the car gets going

    const game::EnviroLook* look = game::FindEnvironmentLook(type);
    ASSERT_NE(look, nullptr);
    auto* parallax = eng::Camera::main()->GetComponentInChildren<game::ParallaxManager>();
    ASSERT_NE(parallax, nullptr) << "no background under the main camera";
    std::vector<game::ParallaxElement*> layers;
    for (const auto& e : parallax->elements()) layers.push_back(e.get());
    ASSERT_EQ(layers.size(), look->layers.size());
    ASSERT_GE(layers.size(), 2u);
    for (const game::ParallaxElement* layer : layers)
        EXPECT_TRUE(layer->parallaxSetup()) << "the layers set up once the level started";

    Capture(session, world + "-a.png");
    const eng::Bitmap firstLayers = CaptureLayersOnly(session, layers, world + "-a-layers.png");
    std::vector<LayerInView> before;
    for (size_t i = 0; i < layers.size(); ++i)
        before.push_back(Inspect(firstLayers, layers, i, look->layers[i]));
    const float carBefore = session.car()->transform()->position().x;
    session.Frames(45);
    const float carAfter = session.car()->transform()->position().x;
    ASSERT_GT(carAfter - carBefore, 3.f) << "the car did not drive between the two frames";
    eng::Time::SetTimeScale(0.f);  // hold the scene for the comparison frames
    const eng::Bitmap second = Capture(session, world + "-b.png");
    const eng::RenderStats stats = eng::Renderer::TryGet()->stats();
    std::printf("%s: %d draw calls, %d triangles\n", world.c_str(), stats.drawCalls,
                stats.triangles);
    EXPECT_LE(stats.drawCalls, 150);

    // Sky: the top rows are the world's gradient, darker or lighter towards
    // the horizon as authored.
    const eng::Color top = second.GetPixel(second.width / 2, 2);
    EXPECT_LT(Difference(top, look->skyTop), 0.08f) << "no " << world << " sky at the top";
    const eng::Color lower = second.GetPixel(4, second.height / 5);
    const float towardsBottom = Difference(lower, look->skyBottom),
                fromTop = Difference(lower, look->skyTop);
    EXPECT_LT(towardsBottom, Difference(look->skyTop, look->skyBottom) + 0.02f);
    EXPECT_GT(fromTop, 0.02f) << "the sky is one flat colour, not a gradient";

    // Every layer is drawn where its transform puts it, in both frames (read
    // from frames of the layers alone: the road and the decor hide parts).
    const eng::Bitmap secondLayers = CaptureLayersOnly(session, layers, world + "-b-layers.png");
    std::vector<float> shift;
    for (size_t i = 0; i < layers.size(); ++i) {
        SCOPED_TRACE("layer " + std::to_string(i));
        const LayerInView after = Inspect(secondLayers, layers, i, look->layers[i]);
        for (const LayerInView* v : {static_cast<const LayerInView*>(&before[i]), &after}) {
            ASSERT_GE(v->uncovered, 3) << "the layer's crest is out of view or hidden";
            EXPECT_GE(v->matching * 10, v->uncovered * 8)
                << v->matching << " of " << v->uncovered << " crest points show the layer's colour";
        }
        // How far the same crest point moved across the screen.
        float moved = 0.f;
        int counted = 0;
        for (size_t k = 0; k < after.crest.size(); ++k)
            if (OnScreen(second, after.crest[k])) {
                moved += before[i].crest[k].x - after.crest[k].x;
                ++counted;
            }
        ASSERT_GT(counted, 0);
        shift.push_back(moved / static_cast<float>(counted));
    }
    for (size_t i = 0; i < shift.size(); ++i)
        std::printf("  layer %zu moved %.2f px\n", i, shift[i]);
    for (size_t i = 1; i < shift.size(); ++i)
        EXPECT_GT(shift[i], shift[i - 1] + 1.f)
            << "a nearer layer slides faster across the screen than the one behind it";
    EXPECT_GT(shift.front(), 0.f) << "the far layer drifts with the view's travel too";

    // The road: drawing the frame again without the terrain changes the
    // picture ahead of the car.
    const game::EnviroSpawner* spawner = level->enviroSpawner();
    const float x = session.car()->transform()->position().x + 5.f;
    const float ground = spawner->yOffset() +
                         spawner->GetCurve().Evaluate(x / spawner->scaleX()) * spawner->scaleY();
    const eng::Vec3 road = eng::Camera::main()->WorldToScreenPoint({x, ground, -0.8f});
    ASSERT_TRUE(OnScreen(second, road));
    std::vector<eng::MeshRenderer*> terrain = spawner->GetComponentsInChildren<eng::MeshRenderer>();
    ASSERT_FALSE(terrain.empty());
    for (eng::MeshRenderer* r : terrain) r->SetEnabled(false);
    const eng::Bitmap withoutRoad = Capture(session, world + "-without-road.png");
    for (eng::MeshRenderer* r : terrain) r->SetEnabled(true);
    eng::Time::SetTimeScale(1.f);
    EXPECT_GT(Difference(AtScreen(second, road), AtScreen(withoutRoad, road)), 0.05f)
        << "no road drawn ahead of the car";
    EXPECT_LT(Difference(AtScreen(second, road), look->terrain[0]), 0.45f)
        << "the road's top is not in the world's top colour";
}

INSTANTIATE_TEST_SUITE_P(AllWorlds, WorldWindow,
                         ::testing::Values(EnviroType::Green, EnviroType::Beach, EnviroType::Snow,
                                           EnviroType::Lava, EnviroType::Mars, EnviroType::RockySea,
                                           EnviroType::Forest),
                         [](const auto& param) {
                             return std::string(game::ToString(param.param));
                         });

}  // namespace
