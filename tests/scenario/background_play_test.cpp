// The backgrounds in the real game headless: the level puts its world's
// background under the main camera; the layers wait for the start, then
// counter their share of the camera's travel while the bot drives; a
// tournament level slows every layer to 0.7 of its authored speed. The
// sessions do what a window does for the picture (as --headless-full does):
// a plain headless run has no background at all.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/application_manager.h"
#include "engine/core/application.h"
#include "engine/render/camera.h"
#include "level/environment_looks.h"
#include "level/level_choice.h"
#include "play_session.h"
#include "terrain/parallax_element.h"
#include "terrain/parallax_manager.h"

namespace {

/// A headless session that still does the work only seen on screen.
class SeenSession : public test::PlaySession {
  public:
    explicit SeenSession(game::LevelPlaySetup setup) : test::PlaySession(std::move(setup)) {
        eng::Application::SetSkipInvisibleWork(false);
    }
};

game::ParallaxManager* Background() {
    eng::Camera* camera = eng::Camera::main();
    return camera ? camera->GetComponentInChildren<game::ParallaxManager>() : nullptr;
}

TEST(BackgroundPlay, LayersFollowTheCameraOnceTheLevelStarts) {
    SeenSession session({false, "smart", ""});
    session.OpenFromFirstScene();
    ASSERT_TRUE(session.WaitForLevel(20.0));
    game::ParallaxManager* background = Background();
    ASSERT_NE(background, nullptr) << "no background under the main camera";
    const game::EnviroLook* look = game::FindEnvironmentLook(session.level()->GetEnviroType());
    ASSERT_NE(look, nullptr);
    ASSERT_EQ(background->elements().size(), look->layers.size());
    EXPECT_FLOAT_EQ(background->GlobalSpeed(), 1.f);
    for (const auto& layer : background->elements())
        EXPECT_FALSE(layer->parallaxSetup()) << "set up before the level started";

    session.Frames(30);
    for (const auto& layer : background->elements())
        EXPECT_FALSE(layer->parallaxSetup()) << "set up while the home panel is open";
    session.gm()->StartLevel();
    session.Frames(2);
    std::vector<eng::Vec3> start;
    for (const auto& layer : background->elements()) {
        EXPECT_TRUE(layer->parallaxSetup());
        start.push_back(layer->transform()->localPosition());
    }
    const eng::Vec3 cameraStart = eng::Camera::main()->transform()->position();
    session.Frames(120);
    const float travel = eng::Camera::main()->transform()->position().x - cameraStart.x;
    ASSERT_GT(travel, 5.f) << "the camera did not follow the car";
    for (size_t i = 0; i < start.size(); ++i) {
        const auto& layer = background->elements()[i];
        const float moved = layer->transform()->localPosition().x - start[i].x;
        EXPECT_NEAR(moved, -travel * look->layers[i].speed, 0.05f * travel) << "layer " << i;
    }
}

TEST(BackgroundPlay, ATournamentSlowsEveryLayer) {
    SeenSession session({false, "", ""});
    session.OpenFromFirstScene();
    ASSERT_TRUE(session.WaitForLevel(20.0));
    game::GameAssets* assets = game::ApplicationManager::assets();
    ASSERT_FALSE(assets->listNationInfos.empty());
    session.datas()->SetLastRndOpponentNationIndex(0);
    const game::NamedTemplate level = assets->listNationInfos[0].level;
    session.gm()->LoadLevel(level, game::kTemplateLevelIndex);
    ASSERT_TRUE(session.RunUntil(
        [&] {
            return session.level() && session.level()->displayName() == level.name() &&
                   session.car();
        },
        5.0));
    ASSERT_EQ(session.level()->levelType(), game::LevelType::Tournament);
    session.Frames(1);  // the previous level's background is gone
    game::ParallaxManager* background = Background();
    ASSERT_NE(background, nullptr);
    const game::EnviroLook* look = game::FindEnvironmentLook(session.level()->GetEnviroType());
    ASSERT_NE(look, nullptr);
    EXPECT_FLOAT_EQ(background->GlobalSpeed(), 0.7f);
    ASSERT_EQ(background->elements().size(), look->layers.size());
    for (size_t i = 0; i < look->layers.size(); ++i)
        EXPECT_FLOAT_EQ(background->elements()[i]->speedParallax(), look->layers[i].speed * 0.7f);
}

}  // namespace
