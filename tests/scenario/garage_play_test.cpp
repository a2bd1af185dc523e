// The car preview and the car's upgrades in the real game, headless: the
// preview's models follow what is put on it (both wheels replaced, the flag
// kept across a car change, trails not shown), its looks move the frame,
// and an upgrade bought while a level is loaded is on that level's car at
// once.

#include <gtest/gtest.h>

#include <fstream>

#include "ads/ads.h"
#include "app/game_assets.h"
#include "app/init_scene.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/render/renderer_component.h"
#include "engine/widgets/alpha_group.h"
#include "engine/widgets/rect_transform.h"
#include "play_session.h"
#include "ui/car_preview.h"
#include "ui/framework/ui_driver.h"
#include "ui/framework/ui_manager.h"
#include "ui/game_panel.h"
#include "ui/garage_panel.h"
#include "ui/main_panel.h"
#include "ui/main_scene_ui.h"
#include "ui/try_panel.h"
#include "vehicle/car_body.h"
#include "vehicle/car_stats.h"
#include "vehicle/car_template.h"
#include "vehicle/fx_manager.h"

namespace {

using game::CarPreview;
using game::UnlockableContentType;

// Gives each test its own PlaySession, started from the first scene, so no coins, levels or
// equipped parts are handed on from one test to the next through the session object. The tests
// reach the preview through its global CarPreview::Current() and the save through
// session->datas().
class GarageScenario : public ::testing::Test {
  protected:
    void SetUp() override {
        session = std::make_unique<test::PlaySession>(game::LevelPlaySetup{});
        session->OpenFromFirstScene();
        // The assertion is fatal because the tests go on to use the car and the preview of the
        // loaded scene; gtest skips the test body when SetUp fails fatally.
        ASSERT_TRUE(session->WaitForLevel(20.0)) << "the main scene never loaded a level";
    }
    const game::GameAssets& assets() const { return *game::ApplicationManager::assets(); }
    game::UnlockableContentPtr Item(UnlockableContentType type, int index) const {
        return session->datas()->GetUnlockableContent(type, index);
    }
    std::unique_ptr<test::PlaySession> session;
};

// Walks one preview through a wheel, a trail effect and a car change. The model slots follow from
// the checks: 0 is the car, 1 and 2 are the two wheels and 3 is the flag. Names are compared where
// a model must be replaced, and addresses where the same object must survive.
TEST_F(GarageScenario, ThePreviewShowsWhatIsPutOnItAndKeepsTheFlagAcrossCars) {
    CarPreview* preview = CarPreview::Current();
    ASSERT_NE(preview, nullptr) << "the main scene has no car preview";
    EXPECT_FALSE(preview->isShown()) << "the preview hides itself until a page shows it";
    ASSERT_NE(preview->mesh(0), nullptr) << "set up at scene start: the car model exists";

    // The page look is set first and the equipped parts are put on after it; the 30 frames that
    // follow give the fade-in time to bring the group's alpha to 1.
    preview->ShowPreview(CarPreview::MenuType::GARAGE);
    preview->SetCurrentEquippedGear();
    session->Frames(30);
    EXPECT_TRUE(preview->isShown());
    EXPECT_NEAR(preview->containerCanvasGroup()->alpha, 1.f, 1e-3f);
    EXPECT_EQ(preview->shownCar(), Item(UnlockableContentType::CAR, 0));
    for (int i = 0; i < 4; ++i) EXPECT_NE(preview->mesh(i), nullptr) << "model " << i;

    // A wheel replaces both wheel models.
    const std::string oldWheel = preview->mesh(1)->name;
    // The old wheel's name was copied into a string beforehand, because the object it came from is
    // replaced here and must not be read afterwards.
    preview->EquipUnlockableContent(Item(UnlockableContentType::WHEEL, 1));
    ASSERT_NE(preview->mesh(1), nullptr);
    ASSERT_NE(preview->mesh(2), nullptr);
    EXPECT_NE(preview->mesh(1)->name, oldWheel);
    EXPECT_EQ(preview->mesh(2)->name, preview->mesh(1)->name);
    EXPECT_EQ(preview->shownWheel(), Item(UnlockableContentType::WHEEL, 1));

    // A trail effect changes nothing on the stand.
    eng::GameObject* car = preview->mesh(0);
    // Copied by value for the same reason as the wheel's name: the car change below replaces this
    // model, so its name could no longer be read through the old pointer.
    const std::string carName = car->name;
    // Kept as a bare address. After the car change it has to equal mesh(3) again, which shows that
    // the flag was moved to the new body and not built a second time.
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
    // Keeping the flag object is not enough: it must also hang on the mount of the new body. Left
    // under the old car's mount, it would not follow the new model.
    EXPECT_EQ(flag->transform()->parent(), preview->carBody()->flagTransform.get());
    // Everything on the stand is out of the game camera's sight and layer.
    EXPECT_EQ(preview->mesh(0)->layer(), CarPreview::kPreviewLayer);
    EXPECT_LT(preview->mesh(0)->transform()->position().y, -1000.f);
}

// Follows one preview through its first showing, a change of look and its hiding. The frame counts
// are picked around the animation times, so a changed duration needs new counts here.
TEST_F(GarageScenario, ALookChangeMovesAndRecoloursTheFrameAndHidingFadesItOut) {
    CarPreview* preview = CarPreview::Current();
    ASSERT_NE(preview, nullptr);
    preview->ShowPreview(CarPreview::MenuType::GARAGE);
    session->Frames(2);
    const auto garage = static_cast<size_t>(CarPreview::MenuType::GARAGE);
    const auto shop = static_cast<size_t>(CarPreview::MenuType::SHOP);
    // MenuType serves as the index into the pose and colour arrays, so the order of the enum and
    // of those arrays must match. The comparison is exact after two frames because the first
    // showing takes its pose at once, without a move.
    EXPECT_EQ(preview->carContainerRect()->anchoredPosition(), preview->carPosesArray[garage]);
    EXPECT_EQ(preview->glowImg()->color, preview->glowColorArray[garage]);

    // Showing it again in the shop look only moves it (0.5 s) and recolours it (0.3 s).
    preview->ShowPreview(CarPreview::MenuType::SHOP);
    // The menu type switches as soon as ShowPreview is called, while the position and colours are
    // still on their way.
    EXPECT_EQ(preview->currentMenuType(), CarPreview::MenuType::SHOP);
    // The count must fall inside the 0.5 s move. At 60 frames a second, 6 frames are 0.1 s, and
    // the 30 added below make 0.6 s, which is past the end of both the move and the recolouring.
    session->Frames(6);
    EXPECT_NE(preview->carContainerRect()->anchoredPosition(), preview->carPosesArray[shop])
        << "it jumped instead of moving";
    session->Frames(30);
    const eng::Vec2 at = preview->carContainerRect()->anchoredPosition();
    // The end position is allowed half a unit of difference, whereas the colours below must be
    // exactly those of the array.
    EXPECT_NEAR(at.x, preview->carPosesArray[shop].x, 0.5f);
    EXPECT_NEAR(at.y, preview->carPosesArray[shop].y, 0.5f);
    EXPECT_EQ(preview->backImg()->color, preview->backColorArray[shop]);
    EXPECT_EQ(preview->glowImg()->color, preview->glowColorArray[shop]);
    EXPECT_TRUE(preview->isShown());

    preview->HidePreview();
    session->Frames(3);
    // isShown() stays true during the fade, so code that needs the preview gone has to wait for it
    // to turn false and cannot rely on having called HidePreview.
    EXPECT_TRUE(preview->isShown()) << "still fading out";
    session->Frames(30);
    EXPECT_FALSE(preview->isShown());
}

// Checks that stat changes made through the data manager reach a car that already exists. No frame
// is run between a change and the reading of the car, so a version that updates the car on a later
// frame would fail here.
TEST_F(GarageScenario, AnUpgradeIsOnTheLevelsCarAtOnce) {
    game::CarController* car = session->car();
    ASSERT_NE(car, nullptr);
    // The reference points into the catalogue's content and outlives the pointer returned by Item,
    // so it relies on the catalogue keeping that content alive for the whole test.
    const game::CarDatas& data = Item(UnlockableContentType::CAR, 0)->carDatas;
    EXPECT_FLOAT_EQ(car->frontSpeed(), game::GetCarStat(data, 0).wheelSpeed);
    // Takes car 0 from stored level 0 to level 1, so the expected stats move from GetCarStat(data,
    // 0) to GetCarStat(data, 1).
    session->datas()->UpgradeCars(0);
    EXPECT_FLOAT_EQ(car->frontSpeed(), game::GetCarStat(data, 1).wheelSpeed)
        << "the upgrade did not reach the car of the level";
    EXPECT_FLOAT_EQ(car->carSpeed(), game::GetCarStat(data, 1).acceleration);

    // The trial stats reach it the same way, and leave with the trial.
    game::ApplicationManager::SetTryModel(true);
    // The trial flag is set first and TryCars is called after it, both when the trial begins and
    // when it ends; the same call gives the trial stats or the car's own, depending on the flag.
    session->datas()->TryCars();
    EXPECT_FLOAT_EQ(car->frontSpeed(), data.tryCarStas.wheelSpeed);
    game::ApplicationManager::SetTryModel(false);
    session->datas()->TryCars();
    // The car returns to its level 1 stats and not to those of level 0: the trial lies over the
    // upgrade bought above and does not undo it.
    EXPECT_FLOAT_EQ(car->frontSpeed(), game::GetCarStat(data, 1).wheelSpeed);
}

}  // namespace

// --- the garage page, from the home page ------------------------------------------------------

namespace {

using game::ClaimType;
using game::GarageBtn;
using game::GaragePanel;
using game::UiDriver;
using game::UnlockableContentType;

// Drives the garage by pressing named buttons, as a player would, and reads the results from the
// panels and the save. The usual path is SetUp, then OpenGarage with a chosen purse, then Press
// for each step. The helpers are protected so that the trial tests can build on them.
class GaragePageScenario : public ::testing::Test {
  protected:
    void SetUp() override {
        session = std::make_unique<test::PlaySession>(game::LevelPlaySetup{});
        session->OpenFromFirstScene();
        // Waits for the home page and the car together, since either may come first, and then lets
        // the opening sequence finish so that buttons take presses.
        ASSERT_TRUE(session->RunUntil(
            [&] { return UiDriver::CurrentPanel() == "MainPanel" && session->car(); }, 20.0));
        ASSERT_TRUE(Settle());
    }
    game::AUIManager* ui() const { return game::AUIManager::Current(); }
    game::MainPanel* home() const { return ui()->GetPanel<game::MainPanel>(); }
    GaragePanel* garage() const { return ui()->GetPanel<GaragePanel>(); }
    // True once the home page has ended its show sequence and accepts clicks; false if that takes
    // more than 5 s. It runs frames itself, so calling it moves the game on.
    bool Settle() {
        return session->RunUntil(
            [&] { return !home()->showSequenceRunning() && home()->CanClick(); }, 5.0);
    }
    // The three frames let the page react before the caller looks at it. A fatal assertion inside
    // a helper leaves just the helper, so after a failed press the calling test still runs on.
    void Press(const std::string& name) {
        ASSERT_TRUE(UiDriver::Press(name)) << name << " is not shown or cannot be pressed";
        session->Frames(3);
    }
    /// A save that has finished a few levels and holds `coins`, home page shown again.
    void OpenGarage(uint64_t coins) {
        // The save is filled before the home page is shown again, so that the page is built from
        // these values.
        session->datas()->SetTotalLevelDoneCount(5);
        session->datas()->SetGarageIsUnlocked(true);
        session->datas()->SetSoftCurrency(coins);
        // Puts the game page in front and makes it the root, so that ReturnHome really has a page
        // to leave. Without this the wait for MainPanel below would be met at once by the page
        // that is already open.
        ui()->OpenPanel<game::GamePanel>();
        ui()->SetCurrentPanelAsRoot();
        game::MainSceneManager::Current()->ReturnHome(false);
        ASSERT_TRUE(
            session->RunUntil([&] { return UiDriver::CurrentPanel() == "MainPanel"; }, 3.0));
        // The fade is tested first and Settle runs after it has ended. Settle runs frames of its
        // own inside this condition. A missing FXManager counts as no fade.
        ASSERT_TRUE(session->RunUntil(
            [&] {
                game::FXManager* fx = game::FXManager::Instance();
                return (!fx || !fx->fadeTween().IsActive()) && Settle();
            },
            5.0));
        Press("GarageButton");
        ASSERT_EQ(UiDriver::CurrentPanel(), "GaragePanel");
        session->Frames(60);  // the groups slide in
    }
    // Returned by value, so a copy taken before an action can be compared with the save after it.
    game::SavedDatas Saved() const { return session->datas()->savedDatas(); }
    const game::GameSettings& settings() const { return game::ApplicationManager::config()->game; }
    std::unique_ptr<test::PlaySession> session;
};

// One purchase followed from the garage to the road: look at the car, buy it, upgrade it, go home
// and start a level. Each step depends on the state the previous one left, so the order matters.
TEST_F(GaragePageScenario, BuyTheSecondCarUpgradeItAndDriveItAtThatLevel) {
    const auto& cars = game::ApplicationManager::assets()->unlockableRealistCarScriptableArray;
    ASSERT_GE(cars.size(), 6u) << "the catalogue holds at least six cars";
    const int32_t price = cars[1]->carPrice;
    const int32_t upgrade = settings().upgradePricesArray[0];
    // The purse holds exactly both prices. If the car cost 500 and the upgrade 100, it would go
    // from 600 to 100 after the purchase and to 0 after the upgrade, so a wrong charge shows up in
    // either check.
    OpenGarage(static_cast<uint64_t>(price + upgrade));
    ASSERT_NE(garage(), nullptr);
    EXPECT_TRUE(game::CarPreview::Current()->isShown());
    // Levels are stored from 0 and shown from 1: stored level 0 reads "Lvl 1".
    EXPECT_EQ(garage()->carNameText(), cars[0]->name + " Lvl 1");
    EXPECT_EQ(garage()->garageBtns().size(), cars.size());

    // Looking at the second car: the buy button with its price; the tick stays.
    Press("GaragePanel_GarageBtn1");
    EXPECT_EQ(garage()->currentHighlightedCarIndex(), 1);
    EXPECT_EQ(garage()->carNameText(), cars[1]->name + " Lvl 1");
    // The highlight marks the car being looked at and the tick marks the selected one. Browsing
    // moves the highlight and the previewed model but leaves selectedCar() at 0.
    EXPECT_TRUE(garage()->garageBtn(1)->status().highlighted);
    EXPECT_FALSE(garage()->garageBtn(1)->status().tick);
    EXPECT_TRUE(garage()->garageBtn(0)->status().tick);
    EXPECT_EQ(session->datas()->selectedCar(), 0);
    EXPECT_EQ(garage()->buyNewCarBtn()->text(), std::to_string(price));
    EXPECT_TRUE(garage()->buyNewCarBtn()->isInteractable());
    EXPECT_EQ(game::CarPreview::Current()->shownCar(), cars[1]);

    Press("GarageBuyButton");
    // The coins are already gone a few frames after the press, before the unlock sequence has
    // ended; the page takes clicks again later.
    EXPECT_EQ(session->datas()->softCurrency(), static_cast<uint64_t>(upgrade));
    ASSERT_TRUE(session->RunUntil([&] { return garage()->CanClick(); }, 3.0))
        << "the unlock sequence never gave the page back";
    EXPECT_TRUE(session->datas()->IsContentUnlocked(cars[1]));
    // Buying also selects the car, so the tick moves from button 0 to button 1 without a separate
    // equip step.
    EXPECT_EQ(session->datas()->selectedCar(), 1);
    EXPECT_TRUE(garage()->garageBtn(1)->status().tick);
    EXPECT_FALSE(garage()->garageBtn(0)->status().tick);

    // Upgrade: the price of level 0 → 1, the gauges grow, the name says Lvl 2.
    ASSERT_TRUE(garage()->upgradeBtn()->gameObject()->activeInHierarchy());
    EXPECT_EQ(garage()->upgradeBtn()->text(), std::to_string(upgrade));
    // Read before the press, because the gauge shows the new level afterwards and there would be
    // nothing left to compare with.
    const float before = garage()->gauges()[0]->currentLvl();
    Press("GarageUpgradeButton");
    EXPECT_EQ(session->datas()->carLevels()[1], 1);
    EXPECT_EQ(session->datas()->softCurrency(), 0u);
    EXPECT_EQ(garage()->carNameText(), cars[1]->name + " Lvl 2");
    EXPECT_GT(garage()->gauges()[0]->currentLvl(), before);
    // No coins left: the next upgrade is out of reach.
    EXPECT_FALSE(garage()->upgradeBtn()->isInteractable());

    // Back home and start: the level's car is that car at that level.
    Press("GarageBackButton");
    ASSERT_TRUE(session->RunUntil([&] { return UiDriver::CurrentPanel() == "MainPanel"; }, 3.0));
    // The preview fades out after the page has changed, so it gets its own wait before the home
    // page is used.
    ASSERT_TRUE(session->RunUntil([&] { return !game::CarPreview::Current()->isShown(); }, 2.0));
    ASSERT_TRUE(Settle());
    Press("StartButton");
    ASSERT_TRUE(session->RunUntil(
        [&] { return session->gm()->gameState == game::GameState::InGame; }, 5.0));
    game::CarController* car = session->car();
    ASSERT_NE(car, nullptr);
    ASSERT_NE(car->carBody(), nullptr);
    EXPECT_EQ(car->carBody()->gameObject()->name,
              session->datas()
                  ->GetUnlockableContent(UnlockableContentType::CAR, 1)
                  ->contentToLoadGO()
                  ->name());
    // Stored level 1 is expected, the one bought above. The torque on the next line comes straight
    // from the car's data and does not depend on the level.
    EXPECT_FLOAT_EQ(car->frontSpeed(), game::GetCarStat(cars[1]->carDatas, 1).wheelSpeed);
    EXPECT_FLOAT_EQ(car->carTorque(), cars[1]->carDatas.carTorque);
    // On its own build: the template of its model, its chassis and wheels.
    const game::CarLayout layout = game::CarLayoutOf(cars[1]);
    EXPECT_NE(car->gameObject()->name.find(game::CarModelName(cars[1])), std::string::npos)
        << car->gameObject()->name;
    // The chassis and wheel sizes are compared with the layout computed for this car, which
    // catches a level that puts the new body on another car's physics.
    const eng::BoxCollider2D* box = car->GetComponent<eng::BoxCollider2D>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->size(), layout.chassisSize);
    eng::Transform* wheel = car->transform()->Find("FrontWheel");
    ASSERT_NE(wheel, nullptr);
    EXPECT_NEAR(wheel->gameObject()->GetComponent<eng::CircleCollider2D>()->radius(),
                layout.frontWheel.colliderRadius, 1e-4f);
}

// Each refusal is tried by calling the handler directly, past the button. That way the handler's
// own check is tested, and not merely the disabled state of the button.
TEST_F(GaragePageScenario, RefusalsTellThePlayerAndLeaveTheSaveAlone) {
    const auto& cars = game::ApplicationManager::assets()->unlockableRealistCarScriptableArray;
    OpenGarage(10);
    // Too few coins: the button is not usable, and a call past it is refused.
    Press("GaragePanel_GarageBtn1");
    EXPECT_FALSE(garage()->buyNewCarBtn()->isInteractable());
    const game::SavedDatas before = Saved();
    garage()->OnClickBuyNewCar();
    session->Frames(2);
    EXPECT_EQ(Saved(), before) << "a refused purchase changed the save";
    EXPECT_FALSE(session->datas()->IsContentUnlocked(cars[1]));

    // The top level: the price group goes and an upgrade past it is refused.
    std::vector<int32_t> levels = session->datas()->carLevels();
    // The top stored level equals carUpgradeCount, and the name shows one more: with a count of 5,
    // stored level 5 reads "Lvl 6".
    levels[0] = settings().carUpgradeCount;
    session->datas()->SetCarLevels(levels);
    // Plenty of coins, so that the refusal below can only come from the level and not from the
    // price.
    session->datas()->SetSoftCurrency(1000000);
    // Levels and coins were changed behind the page's back; pressing the car's button makes the
    // page show them.
    Press("GaragePanel_GarageBtn0");
    EXPECT_FALSE(garage()->priceGroupShown());
    EXPECT_EQ(garage()->carNameText(),
              cars[0]->name + " Lvl " + std::to_string(settings().carUpgradeCount + 1));
    // A preview of 0 means that there is no further gain to show at the top level.
    for (const auto& gauge : garage()->gauges()) EXPECT_EQ(gauge->previewLvl(), 0.f);
    const game::SavedDatas top = Saved();
    garage()->OnClickUpgradeBtn();
    EXPECT_EQ(Saved(), top) << "upgraded past the top level";

    // Equipping a car that is not owned is refused too.
    garage()->garageBtn(2)->EquipItem(true);
    EXPECT_EQ(session->datas()->selectedCar(), 0);
}

// Runs one button through a table of ways to get a car and compares its whole status for every
// row, so a sign that stays on from the previous row is noticed too.
TEST_F(GaragePageScenario, ACarButtonShowsHowTheCarIsHad) {
    OpenGarage(0);
    GarageBtn* button = garage()->garageBtn(0);
    ASSERT_NE(button, nullptr);
    // The first fields set up the case, and those from info onwards are what the button should
    // show. The sign for an owned car wins over its claim type: the owned video car shows info
    // like the owned shop car.
    struct Case {
        const char* what;
        ClaimType claim;
        bool owned;
        int32_t price;
        uint64_t coins;
        bool info, lock, purchasable, trophy, mission, vip;
        std::string text;
    };
    // The shop rows pin the limit: at a price of 500, 499 coins give the lock and 500 make it
    // purchasable. The video row has a price and plenty of coins but shows neither text nor
    // purchase sign, since the price counts just for shop cars.
    const Case cases[] = {
        {"owned", ClaimType::Shop, true, 500, 0, true, false, false, false, false, false, ""},
        {"owned video car", ClaimType::RV, true, 0, 0, true, false, false, false, false, false, ""},
        {"coins short", ClaimType::Shop, false, 500, 499, false, true, false, false, false, false,
         "500"},
        {"coins exactly", ClaimType::Shop, false, 500, 500, false, false, true, false, false, false,
         "500"},
        {"video", ClaimType::RV, false, 500, 9999, false, false, false, false, false, false, ""},
        {"tournament", ClaimType::Tournament, false, 0, 0, false, false, false, true, false, false,
         ""},
        {"mission", ClaimType::Mission, false, 0, 0, false, false, false, false, true, false, ""},
        {"VIP", ClaimType::VIP, false, 0, 0, false, false, false, false, false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A car of the catalogue's first place, authored as the case says.
        auto car = std::make_shared<game::UnlockableContentScriptable>(
            *session->datas()->GetUnlockableContent(UnlockableContentType::CAR, 0));
        // The edits land on a copy of the content, so the catalogue's own entry stays as it was
        // for the next row.
        car->claimType = c.claim;
        car->carPrice = c.price;
        // The copy still stands for car 0, so listing 0 as unlocked or leaving the list empty
        // decides whether it counts as owned.
        session->datas()->SetUnlockedCars(c.owned ? std::vector<int32_t>{0}
                                                  : std::vector<int32_t>{});
        session->datas()->SetSoftCurrency(c.coins);
        // Called after the save and coins are set, because the status read on the next line has to
        // reflect them; no frame is run in between.
        button->SetButtonInfo(car, ui());
        const GarageBtn::Status s = button->status();
        EXPECT_EQ(s.info, c.info);
        EXPECT_EQ(s.lock, c.lock);
        EXPECT_EQ(s.purchasable, c.purchasable);
        EXPECT_EQ(s.trophy, c.trophy);
        EXPECT_EQ(s.mission, c.mission);
        EXPECT_EQ(s.vip, c.vip);
        EXPECT_FALSE(s.vipWeekly);
        EXPECT_FALSE(s.video) << "no video is ready in this run";
        EXPECT_EQ(s.text, c.text);
    }
}

}  // namespace

// --- the car trial before a race --------------------------------------------------------------

namespace {

// Adds ready videos to the garage page tests by replacing SetUp and TearDown, while Press, Settle
// and Saved are inherited. The ad setup is global to the process, which is why this fixture has to
// undo it.
class TrialScenario : public GaragePageScenario {
  protected:
    /// The game as the program starts it with its ad scheduler; rewarded
    /// videos are ready and run for a second.
    void SetUp() override {
        session = std::make_unique<test::PlaySession>(game::LevelPlaySetup{});
        // The session comes first because the file goes into its root folder. The stream is a
        // temporary that closes at the end of this statement, so the text is on disk before
        // InstallAds runs.
        std::ofstream(session->root() / "publisher.json") << R"({"ads": "ready", "adSeconds": 1})";
        game::InstallAds();
        // Registered before the first scene is opened, so that the ad objects are built along with
        // it.
        game::RegisterInitScene(game::BuildAdsOfFirstScene);
        session->OpenFromFirstScene();
        ASSERT_TRUE(session->RunUntil(
            [&] { return UiDriver::CurrentPanel() == "MainPanel" && session->car(); }, 20.0));
        ASSERT_TRUE(Settle());
    }
    void TearDown() override {
        // The session goes first, while the publisher services it may use still exist. The
        // publisher and the time scale are global and would otherwise carry over into the next
        // test.
        session.reset();
        game::ResetDesktopPublisher();
        game::PublisherServices::SetCurrent(nullptr);
        eng::Time::SetTimeScale(1.f);
    }
    // Brings the home page back in the same way as OpenGarage, but leaves the coins alone and
    // stops there. It is also used after a race, to see what returning home does to a trial.
    void HomeAfterFiveLevels() {
        session->datas()->SetTotalLevelDoneCount(5);
        session->datas()->SetGarageIsUnlocked(true);  // no unlock dialogs in the way
        session->datas()->SetTournamentIsUnlocked(true);
        ui()->OpenPanel<game::GamePanel>();
        ui()->SetCurrentPanelAsRoot();
        game::MainSceneManager::Current()->ReturnHome(false);
        ASSERT_TRUE(
            session->RunUntil([&] { return UiDriver::CurrentPanel() == "MainPanel"; }, 3.0));
        ASSERT_TRUE(session->RunUntil(
            [&] {
                game::FXManager* fx = game::FXManager::Instance();
                return (!fx || !fx->fadeTween().IsActive()) && Settle();
            },
            5.0));
    }
    // The limit of 5 s has to cover the one-second video as well as the start of the race.
    bool InGame() {
        return session->RunUntil(
            [&] { return session->gm()->gameState == game::GameState::InGame; }, 5.0);
    }
    const game::CarDatas& selectedCar() const {
        return session->datas()->GetCurrentUnlockableContent(UnlockableContentType::CAR)->carDatas;
    }
};

TEST_F(TrialScenario, AWatchedVideoDrivesTheTrialStatsForOneLevelThenTheCarIsItsOwnAgain) {
    HomeAfterFiveLevels();
    Press("StartButton");
    ASSERT_EQ(UiDriver::CurrentPanel(), "TryPanel") << "no trial offer with a video ready";
    game::TryPanel* trial = ui()->GetPanel<game::TryPanel>();
    session->Frames(60);
    EXPECT_EQ(
        trial->carNameText(),
        session->datas()->GetCurrentUnlockableContent(UnlockableContentType::CAR)->name + " Lvl 1");
    EXPECT_TRUE(game::CarPreview::Current()->isShown());
    // Gauge i shows entry i of listStats, so both follow the same order. The current level is the
    // car's lowest stats and the preview is the trial's.
    for (size_t i = 0; i < trial->gauges().size(); ++i) {
        EXPECT_FLOAT_EQ(trial->gauges()[i]->currentLvl(), selectedCar().minCarStats().listStats[i]);
        EXPECT_FLOAT_EQ(trial->gauges()[i]->previewLvl(), selectedCar().tryCarStas.listStats[i]);
    }
    const game::SavedDatas before = Saved();

    Press("TryOkButton");
    // The press starts the video and the race begins after it, so the test waits for the game
    // state and does not count frames.
    ASSERT_TRUE(InGame()) << "the race did not start after the video";
    EXPECT_TRUE(game::ApplicationManager::tryModel());
    EXPECT_EQ(UiDriver::CurrentPanel(), "GamePanel");
    EXPECT_FLOAT_EQ(session->car()->frontSpeed(), selectedCar().tryCarStas.wheelSpeed);
    EXPECT_FLOAT_EQ(session->car()->carSpeed(), selectedCar().tryCarStas.acceleration);
    // The trial lives in the tryModel flag and the stats on the car; the stored levels stay
    // untouched, which is what lets the car return to its own stats.
    EXPECT_EQ(Saved().carLevels, before.carLevels) << "the trial changed stored data";

    // Home again after the race: the trial is over and the car is its own.
    session->gm()->gameState = game::GameState::InMenu;
    // The state was set to InMenu by hand because the race is not driven to its end here.
    // Returning home is what must clear the trial flag and put the car's own stats back.
    HomeAfterFiveLevels();
    EXPECT_FALSE(game::ApplicationManager::tryModel());
    EXPECT_FLOAT_EQ(session->car()->frontSpeed(), selectedCar().minCarStats().wheelSpeed);
}

// The counterpart of the watched video: declining the offer still starts the race, but the flag
// stays off and the car keeps its lowest stats.
TEST_F(TrialScenario, GoingBackStartsTheRaceWithTheCarsOwnStats) {
    HomeAfterFiveLevels();
    Press("StartButton");
    ASSERT_EQ(UiDriver::CurrentPanel(), "TryPanel");
    session->Frames(60);
    Press("TryBackButton");
    ASSERT_TRUE(InGame());
    EXPECT_FALSE(game::ApplicationManager::tryModel());
    EXPECT_FLOAT_EQ(session->car()->frontSpeed(), selectedCar().minCarStats().wheelSpeed);
    // The trial page showed the preview, so leaving by the back button must also hide it; the wait
    // allows for the fade.
    ASSERT_TRUE(session->RunUntil([&] { return !game::CarPreview::Current()->isShown(); }, 2.0));
}

}  // namespace
