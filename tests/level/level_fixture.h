#pragma once
// A small level in a headless scene with real physics and the shipped
// catalogue: a flat 200-unit track built by the real terrain spawner, the
// real player's car, a game manager with a camera, and a fresh player data
// store. Tests put the game in the state they need and call the level's
// operations directly.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/authored_content.h"
#include "content/content.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/input/input_module.h"
#include "engine/physics/layer_mask.h"
#include "engine/platform/haptics.h"
#include "engine/render/virtual_camera.h"
#include "engine/tween/tween_module.h"
#include "engine/widgets/ui_module.h"
#include "level/camera_controller.h"
#include "level/environment_looks.h"
#include "level/game_manager.h"
#include "level/level.h"
#include "level/level_choice.h"
#include "level/level_template_info.h"
#include "level/level_templates.h"
#include "level/play_content.h"
#include "level/track_objects.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_template.h"

namespace test {

inline void EnsureShippedContent() {
    static bool loaded = false;
    if (loaded) return;
    eng::Application::SetContentPath(CRESTLINE_DATA_DIR);
    ASSERT_TRUE(game::LoadContent(CRESTLINE_DATA_DIR));
    loaded = true;
}

/// A flat track: ground at y 1 from x 0 to 200, finish at 150, one checkpoint at 80.
inline game::LevelFileDef FlatTrack(const std::string& name,
                                    game::LevelType type = game::LevelType::Classic) {
    game::LevelFileDef def;
    def.name = name;
    def.levelType = type;
    def.enviroType = game::EnviroType::Mars;
    def.spawner.curve.AddKey(0.f, 0.1f);
    def.spawner.curve.AddKey(1.f, 0.1f);
    def.spawner.nbSubDiv = 100;
    def.spawner.xScale = 200.f;
    def.spawner.yScale = 10.f;
    def.spawner.nbTrees = 3;
    def.vehicleSpawner = {10.f, 3.f};
    def.finishX = 150.f;
    def.checkpoints = {80.f};
    def.diamonds = {{40.f, 1.2f}};
    return def;
}

class LevelFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureShippedContent();
        engine.AddModule(&input);
        engine.AddModule(&tweens);
        eng::Input::Reset();
        eng::Haptics::SetEnabled(true);
        eng::Haptics::ClearRecorded();
        config = game::Authored().config;
        config.game.randomVariationScale = 0.f;  // exact heights
        assets = game::Authored().assets;
        datas = std::make_unique<game::GameDatas>(config, assets);
        game::SetPlayContentOverride({&config, &assets, datas.get()});
        game::BuildCarTemplate(game::PlayerCarLayout());
        game::RegisterTrackObjectTemplates();
        game::RegisterLevelTemplate(test::FlatTrack("Fixture_Flat"));
        game::RegisterLevelTemplate(
            test::FlatTrack("Fixture_Tournament", game::LevelType::Tournament));

        eng::GameObject* camera = eng::GameObject::Create("Main Camera");
        camera->tag = "MainCamera";
        camera->AddComponent<eng::Camera>();
        brain = camera->AddComponent<eng::CameraBrain>();
        gm = eng::GameObject::Create("GameManager")->AddComponent<game::GameManager>();
        gm->cameraBrain = brain;
        engine.RunFrames(1);
    }
    void TearDown() override {
        game::ClearPlayContentOverride();
        engine.RemoveModule(&tweens);
        engine.RemoveModule(&input);
    }

    /// Loads a level template and runs until its car stands on the ground.
    game::Level* LoadLevel(const std::string& name = "Fixture_Flat") {
        gm->LoadLevel(game::NamedTemplate(name), game::kTemplateLevelIndex);
        engine.RunFrames(3);
        game::Level* level = gm->currentLevel.get();
        EXPECT_NE(level, nullptr);
        return level;
    }
    void Play() {
        gm->StartLevel();
        engine.RunFrames(1);
    }

    eng::Engine engine;
    eng::InputModule input{eng::InputModuleConfig{false}};
    eng::TweenModule tweens;
    game::GameConfig config;
    game::GameAssets assets;
    std::unique_ptr<game::GameDatas> datas;
    eng::CameraBrain* brain = nullptr;
    game::GameManager* gm = nullptr;
};

}  // namespace test
