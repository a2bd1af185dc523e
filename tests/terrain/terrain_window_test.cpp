// The road mesh as the game camera sees it, in real frames: each of the
// five parts is drawn with its own material of the environment.

#include "../engine/render/window_fixture.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/render/material_library.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "terrain/terrain.h"

namespace game {
namespace {

class TerrainWindowTest : public eng::testing::WindowTest {};

TEST_F(TerrainWindowTest, GameCameraSeesTopSlopeAndWallInTheirMaterials) {
    const eng::Color colours[] = {
        {0.2f, 0.8f, 0.2f, 1.f},  // top surface
        {0.9f, 0.9f, 0.2f, 1.f},  // front bevel
        {0.2f, 0.2f, 0.9f, 1.f},  // back bevel
        {0.9f, 0.5f, 0.1f, 1.f},  // front slope
        {0.5f, 0.3f, 0.1f, 1.f},  // front wall
    };
    GameSettings settings;
    settings.randomVariationScale = 0.f;
    GameAssets assets;
    Enviro enviro;
    for (int k = 0; k < 5; ++k) enviro.listMaterials.push_back(MaterialName{"Part" + std::to_string(k)});
    assets.listEnviroRealist.assign(kEnviroTypeCount, enviro);
    for (const MaterialName& part : enviro.listMaterials) {
        auto m = std::make_shared<eng::Material>(eng::Shader::Unlit(), part.name);
        m->SetColor(colours[part.name.back() - '0']);
        eng::MaterialLibrary::Register(part.name, m);
    }

    EnviroSpawnerDef def;
    def.curve.AddKey(0.f, 0.5f);  // flat ground at y 5
    def.nbSubDiv = 100;
    def.xScale = 1000.f;
    def.yScale = 10.f;
    auto* spawner = eng::GameObject::Create("Spawner")->AddComponent<EnviroSpawner>(def);
    spawner->UseContent(&settings, &assets);
    spawner->EnviroSwitch(EnviroType::Green);

    // The following camera's offset from a car standing at x 500.
    const eng::Vec3 target{500.f, 5.f, 0.f};
    const eng::Vec3 eye = target + settings.cameraOffset;
    camera->transform()->SetPosition(eye);
    camera->transform()->SetRotation(glm::quatLookAtLH(glm::normalize(target - eye), eng::Vec3(0.f, 1.f, 0.f)));
    camera->backgroundColor = {0.f, 0.f, 0.f, 1.f};

    const eng::Bitmap shot = Capture("road.png");
    struct Probe {
        const char* part;
        eng::Vec3 world;
        int material;
    };
    const Probe probes[] = {
        {"top", {505.f, 5.f, 0.f}, 0},
        {"front slope", {505.f, 5.f - 2.f, -4.1f}, 3},
        {"front wall", {498.f, 5.f - 3.5f - 1.f, -5.6f - 0.25f}, 4},  // just under the slope's foot
        {"sky", {500.f, 12.f, 0.f}, -1},
    };
    for (const Probe& p : probes) {
        const eng::Color expected = p.material < 0 ? camera->backgroundColor : colours[p.material];
        EXPECT_TRUE(eng::testing::ColorNear(AtWorld(shot, p.world), expected, 0.05f)) << p.part;
    }
    eng::MaterialLibrary::Clear();
}

}  // namespace
}  // namespace game
