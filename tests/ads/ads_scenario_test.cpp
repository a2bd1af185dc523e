// The advertising layer in the real game, headless, from the first scene: the
// scheduler made with it and kept across the switch to the main scene, level
// events reaching analytics.jsonl as the bot plays two levels, the leave
// button's interstitial, a rewarded video muting the game's sounds until it
// was watched, and the back key at the root page opening the exit dialog.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ads/ads.h"
#include "engine/audio/audio_source.h"
#include "engine/input/fake_input.h"
#include "engine/platform/atomic_file.h"
#include "play_session.h"
#include "ui/framework/ui_driver.h"

namespace {

using game::GameState;
using game::NativeAdManger;

class AdsScenario : public ::testing::Test {
  protected:
    void Open(const std::string& publisherJson = {}) {
        session = std::make_unique<test::PlaySession>(game::LevelPlaySetup{true, "smart", ""});
        if (!publisherJson.empty()) {
            std::ofstream(session->root() / "publisher.json") << publisherJson;
        }
        game::InstallAds();
        game::RegisterInitScene(game::BuildAdsOfFirstScene);
        session->OpenFromFirstScene();
        ASSERT_TRUE(session->WaitForLevel(20.0))
            << "the main scene never loaded a level with a car";
    }
    void TearDown() override {
        session.reset();
        game::ResetDesktopPublisher();
        game::PublisherServices::SetCurrent(nullptr);
        eng::Time::SetTimeScale(1.f);
    }
    bool PlayToTheEnd() {
        return session->RunUntil([&] { return session->gm()->gameState == GameState::InGame; },
                                 5.0) &&
               session->RunUntil([&] { return session->gm()->gameState == GameState::EndGame; },
                                 90.0);
    }
    std::vector<std::string> AnalyticsLines() const {
        std::vector<std::string> lines;
        std::istringstream in(eng::AtomicFile::Read(session->root() / "analytics.jsonl").bytes);
        for (std::string line; std::getline(in, line);) {
            const auto json = nlohmann::json::parse(line);
            lines.push_back(json.value("event", "") + " " + json.value("level", ""));
        }
        return lines;
    }

    std::unique_ptr<test::PlaySession> session;
};

TEST_F(AdsScenario, LevelEventsReachAnalyticsOnceAndLeavingTheThirdLevelShowsAnInterstitial) {
    // The win popup's own interstitial stays away: the leave button's is the one looked for.
    Open(R"({"interstitials": {"level_win": -1}})");
    NativeAdManger* manager = NativeAdManger::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->gameObject()->scene(), &eng::SceneManager::PersistentScene());
    ASSERT_TRUE(PlayToTheEnd()) << "the bot did not finish the first level";
    ASSERT_EQ(session->datas()->totalLevelDoneCount(), 1);
    // The first level is number 0 of the finished-level count: never reported.
    EXPECT_TRUE(AnalyticsLines().empty());

    ASSERT_TRUE(test::PressWhenShown(*session, "NormalCollectBtn", 10.0));
    ASSERT_TRUE(
        session->RunUntil([&] { return session->gm()->gameState == GameState::InGame; }, 20.0));
    ASSERT_TRUE(PlayToTheEnd()) << "the bot did not finish the second level";
    EXPECT_EQ(AnalyticsLines(), (std::vector<std::string>{"levelEnter L_1", "levelFinish L_1"}));
    EXPECT_EQ(NativeAdManger::Instance(), manager);

    // Two levels done: leaving the third through the HUD's leave button shows
    // the interstitial the publisher now permits.
    ASSERT_TRUE(test::PressWhenShown(*session, "NormalCollectBtn", 10.0));  // the win popup goes on
    ASSERT_TRUE(session->RunUntil(
        [&] {
            return session->gm()->gameState == GameState::InGame &&
                   session->datas()->totalLevelDoneCount() == 2;
        },
        20.0));
    // The bot lifts its finger, so the mouse alone presses the button, once
    // the win popup's "Loading ad" pause has ended.
    eng::SceneManager::FindObjectOfType<game::DrivingBot>()->SetEnabled(false);
    for (int i = 0; i < 120 && eng::Time::timeScale() == 0.f; ++i) session->Frames(1);
    session->Frames(30);
    ASSERT_TRUE(game::UiDriver::Press("RestartButton"));
    session->Frames(3);
    game::SponsorCard* card = game::SponsorCard::Ensure();
    EXPECT_TRUE(card->isShowing());
    EXPECT_EQ(card->adName(), "restart_game");
}

TEST_F(AdsScenario, ARewardedVideoMutesTheGameUntilItWasWatched) {
    Open(R"({"adSeconds": 2})");
    ASSERT_TRUE(
        session->RunUntil([&] { return session->gm()->gameState == GameState::InGame; }, 5.0));
    session->Frames(30);
    std::vector<eng::AudioSource*> playing;
    for (eng::AudioSource* source : eng::AudioSource::All())
        if (!source->mute()) playing.push_back(source);
    ASSERT_FALSE(playing.empty()) << "nothing sounds in a level";

    int rewards = 0;
    NativeAdManger::Instance()->OpenAd("level_win_kvtr", [&] { ++rewards; });
    game::SponsorCard* card = game::SponsorCard::Ensure();
    EXPECT_TRUE(card->isShowing());
    session->Frames(60);
    EXPECT_EQ(rewards, 0);
    for (eng::AudioSource* source : playing) EXPECT_TRUE(source->mute());
    session->Frames(120);
    EXPECT_FALSE(card->isShowing());
    EXPECT_EQ(rewards, 1);
    for (eng::AudioSource* source : playing) EXPECT_FALSE(source->mute());
}

TEST_F(AdsScenario, BackAtTheRootPausesUnderTheExitDialogAndBackOrPlayOnResumes) {
    Open();
    ASSERT_TRUE(
        session->RunUntil([&] { return session->gm()->gameState == GameState::InGame; }, 5.0));
    eng::GameObject* dialog = NativeAdManger::Instance()->exitPanel.get();
    ASSERT_NE(dialog, nullptr);
    // The race HUD refuses Back; forced past it, the root page hands the key over.
    eng::FakeInput::PressBack();
    session->Frames(2);
    EXPECT_FALSE(dialog->activeSelf());
    for (const char* resume : {"back key", "CancelButton"}) {
        SCOPED_TRACE(resume);
        game::AUIManager::Current()->Back(true);
        EXPECT_TRUE(dialog->activeSelf());
        EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.f);
        if (std::string(resume) == "back key")
            eng::FakeInput::PressBack();
        else
            EXPECT_TRUE(game::UiDriver::Press(resume));
        session->Frames(3);
        EXPECT_FALSE(dialog->activeSelf());
        EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.f);
        EXPECT_EQ(session->gm()->gameState, GameState::InGame);
        EXPECT_EQ(game::UiDriver::CurrentPanel(), "GamePanel");
    }
}

}  // namespace
