// The car preview and the car's upgrades in the real game, headless: the
// preview's models follow what is put on it (both wheels replaced, the flag
// kept across a car change, trails not shown), its looks move the frame,
// and an upgrade bought while a level is loaded is on that level's car at
// once.

#include <gtest/gtest.h>

#include "app/game_assets.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/renderer_component.h"
#include "engine/widgets/alpha_group.h"
#include "engine/widgets/rect_transform.h"
#include "play_session.h"
#include "ui/car_preview.h"
#include "vehicle/car_body.h"
#include "vehicle/car_stats.h"

namespace {

using game::CarPreview;
using game::UnlockableContentType;

class GarageScenario : public ::testing::Test {
  protected:
    void SetUp() override {
        session = std::make_unique<test::PlaySession>(game::LevelPlaySetup{});
        session->OpenFromFirstScene();
        ASSERT_TRUE(session->WaitForLevel(20.0)) << "the main scene never loaded a level";
    }
    const game::GameAssets& assets() const { return *game::ApplicationManager::assets(); }
    game::UnlockableContentPtr Item(UnlockableContentType type, int index) const {
        return session->datas()->GetUnlockableContent(type, index);
    }
    std::unique_ptr<test::PlaySession> session;
};

TEST_F(GarageScenario, ThePreviewShowsWhatIsPutOnItAndKeepsTheFlagAcrossCars) {
    CarPreview* preview = CarPreview::Current();
    ASSERT_NE(preview, nullptr) << "the main scene has no car preview";
    EXPECT_FALSE(preview->isShown()) << "the preview hides itself until a page shows it";
    ASSERT_NE(preview->mesh(0), nullptr) << "set up at scene start: the car model exists";

    preview->ShowPreview(CarPreview::MenuType::GARAGE);
    preview->SetCurrentEquippedGear();
    session->Frames(30);
    EXPECT_TRUE(preview->isShown());
    EXPECT_NEAR(preview->containerCanvasGroup()->alpha, 1.f, 1e-3f);
    EXPECT_EQ(preview->shownCar(), Item(UnlockableContentType::CAR, 0));
    for (int i = 0; i < 4; ++i) EXPECT_NE(preview->mesh(i), nullptr) << "model " << i;

    // A wheel replaces both wheel models.
    const std::string oldWheel = preview->mesh(1)->name;
    preview->EquipUnlockableContent(Item(UnlockableContentType::WHEEL, 1));
    ASSERT_NE(preview->mesh(1), nullptr);
    ASSERT_NE(preview->mesh(2), nullptr);
    EXPECT_NE(preview->mesh(1)->name, oldWheel);
    EXPECT_EQ(preview->mesh(2)->name, preview->mesh(1)->name);
    EXPECT_EQ(preview->shownWheel(), Item(UnlockableContentType::WHEEL, 1));

    // A trail effect changes nothing on the stand.
    eng::GameObject* car = preview->mesh(0);
    const std::string carName = car->name;
    eng::GameObject* flag = preview->mesh(3);
    preview->EquipUnlockableContent(Item(UnlockableContentType::FX, 1));
    EXPECT_EQ(preview->mesh(0), car);

    // Another car: a new model, the same flag object on its mount.
    preview->EquipUnlockableContent(Item(UnlockableContentType::CAR, 1));
    ASSERT_NE(preview->mesh(0), nullptr);
    EXPECT_NE(preview->mesh(0)->name, carName);
    EXPECT_EQ(preview->mesh(3), flag);
    ASSERT_NE(preview->carBody(), nullptr);
    ASSERT_TRUE(preview->carBody()->flagTransform);
    EXPECT_EQ(flag->transform()->parent(), preview->carBody()->flagTransform.get());
    // Everything on the stand is out of the game camera's sight and layer.
    EXPECT_EQ(preview->mesh(0)->layer(), CarPreview::kPreviewLayer);
    EXPECT_LT(preview->mesh(0)->transform()->position().y, -1000.f);
}

TEST_F(GarageScenario, ALookChangeMovesAndRecoloursTheFrameAndHidingFadesItOut) {
    CarPreview* preview = CarPreview::Current();
    ASSERT_NE(preview, nullptr);
    preview->ShowPreview(CarPreview::MenuType::GARAGE);
    session->Frames(2);
    const auto garage = static_cast<size_t>(CarPreview::MenuType::GARAGE);
    const auto shop = static_cast<size_t>(CarPreview::MenuType::SHOP);
    EXPECT_EQ(preview->carContainerRect()->anchoredPosition(), preview->carPosesArray[garage]);
    EXPECT_EQ(preview->glowImg()->color, preview->glowColorArray[garage]);

    // Showing it again in the shop look only moves it (0.5 s) and recolours it (0.3 s).
    preview->ShowPreview(CarPreview::MenuType::SHOP);
    EXPECT_EQ(preview->currentMenuType(), CarPreview::MenuType::SHOP);
    session->Frames(6);
    EXPECT_NE(preview->carContainerRect()->anchoredPosition(), preview->carPosesArray[shop])
        << "it jumped instead of moving";
    session->Frames(30);
    const eng::Vec2 at = preview->carContainerRect()->anchoredPosition();
    EXPECT_NEAR(at.x, preview->carPosesArray[shop].x, 0.5f);
    EXPECT_NEAR(at.y, preview->carPosesArray[shop].y, 0.5f);
    EXPECT_EQ(preview->backImg()->color, preview->backColorArray[shop]);
    EXPECT_EQ(preview->glowImg()->color, preview->glowColorArray[shop]);
    EXPECT_TRUE(preview->isShown());

    preview->HidePreview();
    session->Frames(3);
    EXPECT_TRUE(preview->isShown()) << "still fading out";
    session->Frames(30);
    EXPECT_FALSE(preview->isShown());
}

TEST_F(GarageScenario, AnUpgradeIsOnTheLevelsCarAtOnce) {
    game::CarController* car = session->car();
    ASSERT_NE(car, nullptr);
    const game::CarDatas& data = Item(UnlockableContentType::CAR, 0)->carDatas;
    EXPECT_FLOAT_EQ(car->frontSpeed(), game::GetCarStat(data, 0).wheelSpeed);
    session->datas()->UpgradeCars(0);
    EXPECT_FLOAT_EQ(car->frontSpeed(), game::GetCarStat(data, 1).wheelSpeed)
        << "the upgrade did not reach the car of the level";
    EXPECT_FLOAT_EQ(car->carSpeed(), game::GetCarStat(data, 1).acceleration);

    // The trial stats reach it the same way, and leave with the trial.
    game::ApplicationManager::SetTryModel(true);
    session->datas()->TryCars();
    EXPECT_FLOAT_EQ(car->frontSpeed(), data.tryCarStas.wheelSpeed);
    game::ApplicationManager::SetTryModel(false);
    session->datas()->TryCars();
    EXPECT_FLOAT_EQ(car->frontSpeed(), game::GetCarStat(data, 1).wheelSpeed);
}

}  // namespace
