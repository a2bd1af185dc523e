// Missions in the real game, headless: a save one classic win short of the
// desert racer's goal wins a level with the smart bot; the car is unlocked
// and saved at the result, announced on the home page by the item unlock
// popup's mission row (taken without a video), and the garage shows it
// owned and driven. A goal already met by an older save unlocks at start-up.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/game_datas.h"
#include "app/missions.h"
#include "app/saved_datas.h"
#include "engine/platform/data_folder.h"
#include "engine/widgets/rect_transform.h"
#include "play_session.h"
#include "ui/framework/strings.h"
#include "ui/framework/ui_driver.h"
#include "ui/framework/ui_manager.h"
#include "ui/garage_panel.h"
#include "ui/item_unlock_popup.h"

namespace {

using game::UiDriver;
using game::UnlockableContentType;

/// The catalogue's mission car and its goal.
int MissionCar() {
    const auto& cars = game::Authored().assets.unlockableRealistCarScriptableArray;
    for (size_t i = 0; i < cars.size(); ++i)
        if (cars[i]->claimType == game::ClaimType::Mission && cars[i]->mission)
            return static_cast<int>(i);
    return -1;
}

class MissionScenario : public ::testing::Test {
  protected:
    void SetUp() override {
        test::EnsureContent();
        car = MissionCar();
        ASSERT_GE(car, 0) << "the catalogue has no mission car";
        const game::MissionGoal goal =
            *game::Authored()
                 .assets.unlockableRealistCarScriptableArray[static_cast<size_t>(car)]
                 ->mission;
        ASSERT_EQ(goal.stat, game::MissionStat::LevelsWon);
        goalCount = static_cast<int32_t>(goal.count);
        std::string pattern =
            (std::filesystem::temp_directory_path() / "crestline-mission-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
    }
    void TearDown() override {
        session.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    /// A save of a player with `won` classic wins, garage and tournaments open.
    void WriteSave(int32_t won) {
        game::SavedDatas record;
        record.totalLevelDoneCount = won;
        record.levelProgression = 3;  // a short authored level comes next
        record.playerRank = static_cast<uint64_t>(won) + 1;
        record.garageIsUnlocked = true;
        record.tournamentIsUnlocked = true;
        record.unlockedBodies = record.unlockedWheels = record.unlockedFlags = record.unlockedFxs =
            record.unlockedCars = {0};
        std::ofstream(folder / "product.sav", std::ios::binary) << record.ToStream();
    }
    void Open() {
        session = std::make_unique<test::PlaySession>(game::LevelPlaySetup{false, "smart", ""},
                                                      false, folder);
        session->OpenFromFirstScene();
        ASSERT_TRUE(session->WaitForLevel(20.0));
    }
    bool Owned() const {
        return session->datas()->IsContentUnlocked(UnlockableContentType::CAR, car,
                                                   game::ClaimType::Mission);
    }
    bool HomeIsFree() const {
        return UiDriver::CurrentPanel() == "MainPanel" && UiDriver::CurrentPopup().empty();
    }
    game::ItemUnlockPopup* Popup() const {
        return game::AUIManager::Current()->GetPopup<game::ItemUnlockPopup>();
    }
    bool Press(const std::string& name, double seconds = 10.0) {
        return test::PressWhenShown(*session, name, seconds);
    }

    int car = -1;
    int32_t goalCount = 0;
    std::filesystem::path folder;
    std::unique_ptr<test::PlaySession> session;
};

TEST_F(MissionScenario, TheLastWinUnlocksTheCarWhichTheHomePageAnnouncesAndTheGarageShowsOwned) {
    WriteSave(goalCount - 1);
    Open();
    ASSERT_TRUE(session->RunUntil([&] { return UiDriver::CurrentPanel() == "MainPanel"; }, 10.0));
    session->Frames(30);
    EXPECT_FALSE(Owned()) << "one win short of the goal";
    EXPECT_EQ(UiDriver::CurrentPopup(), "") << "nothing to announce yet";

    // The garage tells the goal and how far the player is.
    ASSERT_TRUE(Press("GarageButton"));
    ASSERT_TRUE(session->RunUntil([] { return UiDriver::CurrentPanel() == "GaragePanel"; }, 5.0));
    game::GaragePanel* garage = game::AUIManager::Current()->GetPanel<game::GaragePanel>();
    garage->OnClickGarageBtnSetEquipAndHighlightedCar(car);
    const std::string progress = std::to_string(goalCount - 1) + "/" + std::to_string(goalCount);
    EXPECT_NE(garage->claimHintText().find(progress), std::string::npos) << garage->claimHintText();
    EXPECT_TRUE(garage->garageBtn(car)->status().mission);
    EXPECT_EQ(garage->garageBtn(car)->status().text, progress);
    ASSERT_TRUE(Press("GarageBackButton"));
    ASSERT_TRUE(session->RunUntil([&] { return HomeIsFree(); }, 5.0));
    session->Frames(30);  // the home page takes clicks once its buttons are in

    // One won level reaches the goal: unlocked and saved at the result.
    ASSERT_TRUE(Press("StartButton"));
    ASSERT_TRUE(session->RunUntil(
        [&] { return session->gm()->gameState == game::GameState::EndGame; }, 120.0))
        << "the level never ended: state " << static_cast<int>(session->gm()->gameState)
        << ", page " << UiDriver::CurrentPanel() << ", popup " << UiDriver::CurrentPopup();
    session->Frames(2);
    ASSERT_EQ(session->datas()->totalLevelDoneCount(), goalCount) << "the bot did not win";
    EXPECT_TRUE(Owned()) << "the goal is met at the result";
    {
        game::SavedDatas saved;
        std::ifstream in(folder / "product.sav", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        ASSERT_TRUE(game::SavedDatas::FromStream(bytes, saved));
        EXPECT_NE(std::find(saved.unlockedCars.begin(), saved.unlockedCars.end(), car),
                  saved.unlockedCars.end())
            << "the unlock is on disk at once";
    }
    ASSERT_EQ(UiDriver::CurrentPopup(), "WinPopup") << "the win popup comes first";

    // Home again: the popup's mission row announces it; taking it needs no video.
    ASSERT_TRUE(Press("NormalCollectBtn"));
    ASSERT_TRUE(
        session->RunUntil([] { return UiDriver::CurrentPopup() == "ItemUnlockPopup"; }, 15.0))
        << "the mission reward was not announced on the home page";
    EXPECT_EQ(UiDriver::CurrentPanel(), "MainPanel");
    EXPECT_EQ(Popup()->claimType(), game::ClaimType::Mission);
    EXPECT_EQ(UiDriver::TextOf("ItemUnlockPopupTitle"), game::Strings::Get("item.mission.title"));
    EXPECT_EQ(UiDriver::TextOf("ItemUnlockPopupRibbonShadow"),
              game::Strings::Get("item.mission.title"))
        << "the title's shadow says the same";
    EXPECT_EQ(Popup()->unlockItemType(), UnlockableContentType::CAR);
    EXPECT_EQ(Popup()->unlockableContentId(), car);
    EXPECT_FALSE(game::MissionAnnouncements::Shared().empty()) << "queued until it is shown";
    session->Frames(30);  // the card's opening scale
    ASSERT_TRUE(Press("ItemUnlock_StatsPanelType_RV_ClaimBtn"));
    ASSERT_TRUE(session->RunUntil([&] { return HomeIsFree(); }, 6.0))
        << "the popup did not close: page " << UiDriver::CurrentPanel() << ", popup "
        << UiDriver::CurrentPopup() << ", claimed " << Popup()->claimed();
    EXPECT_EQ(session->datas()->selectedCar(), car) << "taken with the tick on: equipped";
    EXPECT_TRUE(game::MissionAnnouncements::Shared().empty()) << "announced once";
    session->Frames(60);
    EXPECT_EQ(UiDriver::CurrentPopup(), "") << "announced only once";

    // The garage: owned, driven, no mission marker.
    ASSERT_TRUE(Press("GarageButton"));
    ASSERT_TRUE(session->RunUntil([] { return UiDriver::CurrentPanel() == "GaragePanel"; }, 5.0));
    const game::GarageBtn::Status status = garage->garageBtn(car)->status();
    EXPECT_TRUE(status.info);
    EXPECT_TRUE(status.tick);
    EXPECT_FALSE(status.mission);
    EXPECT_EQ(garage->claimHintText(), "");
}

TEST_F(MissionScenario, AGoalMetByAnOlderSaveUnlocksAtStartAndIsAnnouncedOnce) {
    WriteSave(goalCount + 5);
    Open();
    EXPECT_TRUE(Owned()) << "checked at start-up";
    ASSERT_TRUE(
        session->RunUntil([] { return UiDriver::CurrentPopup() == "ItemUnlockPopup"; }, 10.0));
    // "Later" keeps the car, not equipped.
    ASSERT_TRUE(Press("ItemUnlock_StatsPanelType_NoThanksBtn", 8.0));
    ASSERT_TRUE(session->RunUntil([&] { return HomeIsFree(); }, 6.0));
    EXPECT_TRUE(Owned());
    EXPECT_EQ(session->datas()->selectedCar(), 0);
    session.reset();

    // The next start has nothing more to announce.
    Open();
    ASSERT_TRUE(session->RunUntil([&] { return HomeIsFree(); }, 10.0));
    session->Frames(120);
    EXPECT_EQ(UiDriver::CurrentPopup(), "");
    EXPECT_TRUE(Owned());
}

}  // namespace
