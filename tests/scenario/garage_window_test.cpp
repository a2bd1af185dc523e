// The garage in real frames (SDL's offscreen driver and Mesa): the title,
// the car in the preview's frame drawn by its own camera, the gauges with
// their bars, the buy button and the car buttons, from a save with the
// garage open and the second car selected.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/render/bitmap.h"
#include "engine/widgets/rect_transform.h"
#include "play_session.h"
#include "screen_pixels.h"
#include "ui/car_preview.h"
#include "ui/framework/strings.h"
#include "ui/framework/ui_driver.h"
#include "ui/framework/ui_manager.h"
#include "ui/garage_panel.h"
#include "ui/main_panel.h"
#include "ui/try_panel.h"
#include "vehicle/car_template.h"

namespace {

struct Region {
    int pixels = 0;
    int white = 0;
    int gold = 0;
    std::set<int> tones;
};

Region Inspect(const eng::Bitmap& shot, const char* objectName) {
    Region out;
    test::ForEachPixelOf(shot, objectName, [&](const eng::Color& c, int, int) {
        ++out.pixels;
        out.white += c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
        out.gold += c.r > 0.8f && c.g > 0.55f && c.g < 0.9f && c.b < 0.35f;
        out.tones.insert(static_cast<int>(c.r * 15) * 256 + static_cast<int>(c.g * 15) * 16 +
                         static_cast<int>(c.b * 15));
    });
    return out;
}

TEST(GarageWindow, TheGarageShowsItsTitleTheCarInThePreviewTheGaugesAndTheButtons) {
    test::PlaySession session({}, true);
    session.OpenFromFirstScene();
    ASSERT_TRUE(session.RunUntil(
        [&] { return game::UiDriver::CurrentPanel() == "MainPanel" && session.car(); }, 30.0));
    session.datas()->SetGarageIsUnlocked(true);
    session.datas()->SetSoftCurrency(5000);
    game::AUIManager* ui = game::AUIManager::Current();
    ui->OpenPanel<game::GaragePanel>();
    session.Frames(60);
    ASSERT_TRUE(game::UiDriver::Press("GaragePanel_GarageBtn1"));
    session.Frames(90);  // the groups slide in, the frame fades in
    const eng::Bitmap shot = test::CaptureFrame(session, "garage.png");

    // The title and the car's name are white text.
    EXPECT_GT(Inspect(shot, "GarageTitle").white, 200);
    EXPECT_GT(Inspect(shot, "GarageCarName").white, 200);
    // The preview's frame holds the camera's picture of the car: many tones,
    // not the flat back colour alone.
    const Region frame = Inspect(shot, "CarPreviewFrame");
    EXPECT_GT(frame.tones.size(), 25u) << "the preview frame shows no car";
    // Gauges: gold bars of the current values.
    EXPECT_GT(Inspect(shot, "GarageGauge0").gold, 100);
    // The buy button (the second car is not owned) and the car buttons.
    EXPECT_GT(Inspect(shot, "GarageBuyButton").tones.size(), 8u);
    EXPECT_GT(Inspect(shot, "GaragePanel_GarageBtn0").tones.size(), 8u);
    EXPECT_GT(Inspect(shot, "GaragePanel_GarageBtn5").tones.size(), 8u);
}

// Each car in the preview on its own build: the picture of every car, its
// wheels where its build has them and at its tire size.
TEST(GarageWindow, EveryCarStandsInThePreviewOnItsOwnWheels) {
    test::PlaySession session({}, true);
    session.OpenFromFirstScene();
    ASSERT_TRUE(session.RunUntil(
        [&] { return game::UiDriver::CurrentPanel() == "MainPanel" && session.car(); }, 30.0));
    session.datas()->SetGarageIsUnlocked(true);
    game::AUIManager::Current()->OpenPanel<game::GaragePanel>();
    session.Frames(60);
    const auto& cars = game::Authored().assets.unlockableRealistCarScriptableArray;
    for (size_t i = 0; i < cars.size(); ++i) {
        const std::string button = "GaragePanel_GarageBtn" + std::to_string(i);
        ASSERT_TRUE(game::UiDriver::Press(button)) << button;
        session.Frames(30);
        const eng::Bitmap shot =
            test::CaptureFrame(session, "garage_car" + std::to_string(i) + ".png");
        EXPECT_GT(Inspect(shot, "CarPreviewFrame").tones.size(), 25u) << cars[i]->name;
        EXPECT_GT(Inspect(shot, "GarageCarName").white, 200) << cars[i]->name;

        game::CarPreview* preview = game::CarPreview::Current();
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->shownCar(), cars[i]);
        const game::CarLayout layout = game::CarLayoutOf(cars[i]);
        eng::GameObject* front = preview->mesh(1);
        eng::GameObject* back = preview->mesh(2);
        ASSERT_TRUE(front && back && preview->mesh(0));
        // Measured in the car model's frame, so the stand's turning drops out.
        const eng::Transform* model = preview->mesh(0)->transform();
        const eng::Vec3 f = model->InverseTransformPoint(front->transform()->position());
        const eng::Vec3 b = model->InverseTransformPoint(back->transform()->position());
        EXPECT_NEAR(f.x, layout.frontWheel.position.x, 1e-3f) << cars[i]->name;
        EXPECT_NEAR(b.x, layout.backWheel.position.x, 1e-3f) << cars[i]->name;
        EXPECT_NEAR(f.y, layout.frontWheel.position.y, 1e-3f) << cars[i]->name;
        EXPECT_NEAR(front->transform()->lossyScale().x,
                    layout.frontWheel.tireOuterRadius / game::kWheelModelRadius, 1e-3f)
            << cars[i]->name;
    }
}

// The cars not sold, not owned: the mission car's marker with the player's
// progress on its button and its goal where a price would be; the VIP car's
// crown and "VIP only" there. Neither offers a buy button.
TEST(GarageWindow, TheMissionCarShowsItsGoalAndProgressAndTheVIPCarItsBadge) {
    test::PlaySession session({}, true);
    session.OpenFromFirstScene();
    ASSERT_TRUE(session.RunUntil(
        [&] { return game::UiDriver::CurrentPanel() == "MainPanel" && session.car(); }, 30.0));
    session.datas()->SetGarageIsUnlocked(true);
    session.datas()->SetTotalLevelDoneCount(12);
    session.datas()->SetSoftCurrency(50000);  // coins do not buy these
    game::GaragePanel* garage = game::AUIManager::Current()->OpenPanel<game::GaragePanel>();
    session.Frames(60);
    const auto& cars = game::Authored().assets.unlockableRealistCarScriptableArray;
    for (size_t i = 0; i < cars.size(); ++i) {
        const game::ClaimType claim = cars[i]->claimType;
        if (claim != game::ClaimType::Mission && claim != game::ClaimType::VIP) continue;
        const std::string button = "GaragePanel_GarageBtn" + std::to_string(i);
        ASSERT_TRUE(game::UiDriver::Press(button)) << button;
        session.Frames(40);
        const eng::Bitmap shot = test::CaptureFrame(session, "garage_" + button + ".png");
        const game::GarageBtn::Status status = garage->garageBtn(static_cast<int>(i))->status();
        EXPECT_FALSE(status.info || status.lock || status.purchasable) << button;
        EXPECT_FALSE(garage->buyNewCarBtn()->gameObject()->activeSelf()) << button;
        EXPECT_GT(Inspect(shot, "GarageClaimHint").white, 100) << button;
        EXPECT_GT(Inspect(shot, "CarPreviewFrame").tones.size(), 25u) << button;
        if (claim == game::ClaimType::Mission) {
            ASSERT_TRUE(cars[i]->mission);
            const std::string progress = "12/" + std::to_string(cars[i]->mission->count);
            EXPECT_TRUE(status.mission);
            EXPECT_EQ(status.text, progress);
            EXPECT_NE(garage->claimHintText().find(progress), std::string::npos)
                << garage->claimHintText();
            EXPECT_GT(Inspect(shot, (button + "Mission").c_str()).white, 50);
            EXPECT_GT(Inspect(shot, (button + "PriceText").c_str()).gold, 30) << "the progress";
        } else {
            EXPECT_TRUE(status.vip);
            EXPECT_EQ(garage->claimHintText(), game::Strings::Get("garage.vip"));
            EXPECT_GT(Inspect(shot, (button + "VIP").c_str()).gold, 50);
        }
    }
}

// The car trial before a race: its title, the car in the preview, the car's
// own gauges with the trial's behind them, the watch button and the way back.
TEST(GarageWindow, TheTrialPageShowsItsTitleTheCarTheGaugesAndTheButtons) {
    test::PlaySession session({}, true);
    session.OpenFromFirstScene();
    ASSERT_TRUE(session.RunUntil(
        [&] { return game::UiDriver::CurrentPanel() == "MainPanel" && session.car(); }, 30.0));
    game::AUIManager::Current()->OpenPanel<game::TryPanel>();
    session.Frames(90);
    ASSERT_EQ(game::UiDriver::CurrentPanel(), "TryPanel");
    const eng::Bitmap shot = test::CaptureFrame(session, "trial.png");
    EXPECT_GT(Inspect(shot, "TryTitle").white, 200);
    EXPECT_GT(Inspect(shot, "TryCarName").white, 200);
    EXPECT_GT(Inspect(shot, "CarPreviewFrame").tones.size(), 25u)
        << "the preview frame shows no car";
    EXPECT_GT(Inspect(shot, "TryGauge0").gold, 100);
    EXPECT_GT(Inspect(shot, "TryOkButton").tones.size(), 8u);
    EXPECT_GT(Inspect(shot, "TryBackButton").tones.size(), 8u);
}

}  // namespace
