// The ad scheduler: rewarded videos by mode, interstitials, banner and native
// advertisement taking turns, level events reported once, notices, the back key.
#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "engine/core/time.h"
#include "ui/framework/back_key.h"
#include "ui/framework/push_button.h"
#include "ui/framework/strings.h"

namespace {

using game::NativeAdManger;

// Records what the scheduler asks of the advertising platform.
struct RecordingAds final : Qd::IAdPlatform {
    // Borrowed from the fixture. It must be set before the first opening or closing, because those
    // overrides write through it without a null check.
    std::vector<std::string>* calls = nullptr;
    void OpenAd(const std::string& n) override { calls->push_back("open " + n); }
    void OpenYsAd(const std::string& n, int, int, int, int) override {
        calls->push_back("openYs " + n);
    }
    void CloseAd(const std::string& n) override { calls->push_back("close " + n); }
    // Both queries answer true and leave no trace, so a recorded list holds openings and closings
    // only, in the order they were asked for.
    bool IsAdReady(const std::string&) override { return true; }
    bool IsAdBeOpenInLevel(const std::string&, int) override { return true; }
};

class NativeAdMangerTest : public test::AdsFixture {
  protected:
    /// The scheduler (made once per test) with these publisher settings.
    NativeAdManger* Make(const std::string& publisherJson = {}) {
        // The old publisher state goes first, then the new settings are installed, and only then
        // is the scheduler built. A test that loops over cases comes through here several times,
        // and BuildNativeAdManger hands back a scheduler that already exists, so its fields may
        // still hold values from the case before.
        game::ResetDesktopPublisher();
        Install(publisherJson);
        NativeAdManger* manager = game::BuildNativeAdManger();
        Frames(1);
        return manager;
    }
    // Hands the ADManager a recorder, which it then owns. The recorded calls land in m_calls, so
    // that is what a test compares. Both users call this after Make, so that the recorder replaces
    // whatever platform the publisher set up.
    std::vector<std::string> RecordPlatform() {
        auto platform = std::make_unique<RecordingAds>();
        platform->calls = &m_calls;
        Qd::ADManager::SetPlatform(std::move(platform));
        return {};
    }
    std::vector<std::string> m_calls;
};

// Runs one request per advertising mode. A video watched to its end pays once and leaves no
// notice. With no video, or one that breaks off, the reward stays at 0 and the notice names the
// reason.
TEST_F(NativeAdMangerTest, TheRewardRunsOnlyAfterAVideoWatchedToTheEnd) {
    struct Case {
        const char* mode;
        int rewards;
        const char* tip;  // notice shown, or empty
    };
    const Case cases[] = {
        {"ready", 1, ""},
        {"none", 0, NativeAdManger::kNotReadyTip},
        {"abort", 0, NativeAdManger::kNotWatchedTip},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        NativeAdManger* manager =
            Make(std::string(R"({"adSeconds": 1, "ads": ")") + c.mode + "\"}");
        // The same scheduler can serve all three cases, so the text of an earlier notice would
        // otherwise be compared in a later one.
        manager->cur_tip.clear();
        int rewards = 0;
        manager->OpenAd("level_win_kvtr", [&] { ++rewards; });
        // The video lasts 1 s. At 0.4 s it cannot have ended, and the 2 s after that take the
        // clock to 2.4 s, well past the end.
        Seconds(0.4f);
        EXPECT_EQ(rewards, 0);  // never before the end
        Seconds(2.f);
        EXPECT_EQ(rewards, c.rewards);
        // The tip is a key into the string table, while cur_tip holds the finished text. An empty
        // key stands for no notice at all.
        EXPECT_EQ(manager->cur_tip, *c.tip ? game::Strings::Get(c.tip) : "");
        game::ResetDesktopPublisher();
    }
}

// Both presses come before any frame runs, so the second surely meets an unfinished first request.
// The counter is shared by both callbacks, so 1 means that just one of them was paid.
TEST_F(NativeAdMangerTest, ASecondPressWhileAVideoPlaysDoesNotPayTwice) {
    NativeAdManger* manager = Make(R"({"adSeconds": 1})");
    int rewards = 0;
    manager->OpenAd("shop_kvtr", [&] { ++rewards; });
    manager->OpenAd("shop_kvtr", [&] { ++rewards; });
    Seconds(2.f);
    EXPECT_EQ(rewards, 1);
}

TEST_F(NativeAdMangerTest, TheSameNoticeWithinAThirdOfASecondShowsOnce) {
    NativeAdManger* manager = Make(R"({"ads": "none"})");
    // Each notice is a child of the scheduler's own transform, so counting the children counts the
    // notices. Any other child added there would upset these numbers.
    auto notices = [&] { return static_cast<int>(manager->transform()->childCount()); };
    manager->OpenAd("shop_kvtr", [] {});
    manager->OpenAd("shop_kvtr", [] {});
    EXPECT_EQ(notices(), 1);
    // 0.35 s is just over a third of a second, so the same text may show again. The first notice
    // is still there at that time, which makes the count 2 and not 1.
    Seconds(0.35f);
    manager->OpenAd("shop_kvtr", [] {});
    EXPECT_EQ(notices(), 2);
    manager->PopTip("另一条提示");  // another text shows at once
    EXPECT_EQ(notices(), 3);
}

TEST_F(NativeAdMangerTest, InterstitialsFollowThePublishersPermission) {
    // No player data: the finished-level count is 0.
    NativeAdManger* manager = Make(R"({"adSeconds": 1, "interstitials": {"exit_game": 0}})");
    eng::LogCapture log;
    // The placement level_win has no entry of its own, so the default of two finished levels
    // applies and 0 is refused. The exit_game entry asks for 0 levels, and 0 is enough, so the
    // card opens for it below.
    manager->OpenPlaqueAd("level_win");
    EXPECT_EQ(log.Count("当前插屏，不显示"), 1);
    EXPECT_FALSE(game::SponsorCard::Ensure()->isShowing());
    manager->OpenPlaqueAd("exit_game");
    EXPECT_TRUE(game::SponsorCard::Ensure()->isShowing());
    EXPECT_EQ(game::SponsorCard::Ensure()->adName(), "exit_game");
    Seconds(2.f);
    EXPECT_FALSE(game::SponsorCard::Ensure()->isShowing());
}

// A level is reported only if it is above the highest one already stored for that event. Of the
// eight calls here three get through: entering 3, finishing 5 and failing 6. The others are logged
// as repeats or dropped.
TEST_F(NativeAdMangerTest, EachLevelEventIsReportedOnce) {
    NativeAdManger* manager = Make();
    eng::LogCapture log;
    manager->LevelEnterStat(3);
    manager->LevelEnterStat(3);
    manager->LevelEnterStat(0);  // 0 is never above the stored value
    manager->LevelSueccessStat(5);
    manager->LevelFailStat(5);  // a level won is not reported as failed
    manager->LevelFailStat(6);
    manager->LevelFailStat(6);
    manager->LevelSueccessStat(5);
    using Line = std::pair<std::string, std::string>;
    // The whole list is compared, so an extra report or a different order fails as well as a
    // missing one.
    EXPECT_EQ(
        AnalyticsLines(),
        (std::vector<Line>{{"levelEnter", "L_3"}, {"levelFinish", "L_5"}, {"levelFail", "L_6"}}));
    EXPECT_EQ(log.Count("进入关卡: L_3"), 1);
    EXPECT_EQ(log.Count("重复进入关卡 不统计：3"), 1);
    EXPECT_EQ(log.Count("重复关卡失败 不统计：5"), 1);
    EXPECT_EQ(log.Count("重复关卡失败 不统计：6"), 1);
    EXPECT_EQ(log.Count("重复完成关卡 不统计：5"), 1);
    // The highest levels reported persist for the next run.
    eng::Preferences stored(folder.File("prefs.json"));
    // These values come from a second Preferences object that reads the file, so they show what
    // has reached the disk and not just what the scheduler holds in memory.
    EXPECT_EQ(stored.GetInt(NativeAdManger::kEnterKey), 3);
    EXPECT_EQ(stored.GetInt(NativeAdManger::kFinishKey), 5);
    EXPECT_EQ(stored.GetInt(NativeAdManger::kFailKey), 6);
}

TEST_F(NativeAdMangerTest, TheSchedulerIsTheLevelEventHookAndASecondOneGoesAway) {
    NativeAdManger* first = Make();
    EXPECT_EQ(&game::LevelEventHook(), first);
    EXPECT_EQ(game::BuildNativeAdManger(), first);
    // A frame passes before the count, so that a surplus scheduler has had time to go.
    Frames(1);
    EXPECT_EQ(NativeAdManger::Instance(), first);
    EXPECT_EQ(eng::SceneManager::FindObjectsOfType<NativeAdManger>().size(), 1u);
    EXPECT_EQ(&game::LevelEventHook(), first);
}

// On oppo the banner is closed once the native advertisement has opened, and requested again after
// that one closes. The last OpenBanner asks once more. On huawei the banner is neither closed nor
// requested again, so its list has three calls instead of six.
TEST_F(NativeAdMangerTest, BannerAndNativeAdvertisementTakeTurns) {
    struct Case {
        const char* channel;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"oppo",
         {"open banner", "openYs load_msg", "close banner", "close load_msg", "open banner",
          "open banner"}},
        // huawei: the banner is requested once per run and stays under the native one
        {"huawei", {"open banner", "openYs load_msg", "close load_msg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        NativeAdManger* manager = Make(std::string(R"({"channel": ")") + c.channel + "\"}");
        auto* plane = eng::CreateUiObject("YsPlane", nullptr);
        plane->AddComponent<eng::Canvas>();
        manager->ysPlane = eng::EnsureRectTransform(*plane);
        // The list belongs to the fixture and outlives a pass of the loop, so without this the
        // second case would begin with the calls of the first.
        m_calls.clear();
        RecordPlatform();
        manager->OpenBanner();
        manager->OpenNativeAd();
        EXPECT_TRUE(manager->isOpenYs);
        manager->ClearNativeAd();
        EXPECT_FALSE(manager->isOpenYs);
        manager->OpenBanner();
        EXPECT_EQ(m_calls, c.calls);
        game::ResetDesktopPublisher();
    }
}

TEST_F(NativeAdMangerTest, TheBackKeyPausesUnderTheExitDialogWhichTheBackKeyOrItsButtonCloses) {
    NativeAdManger* manager = Make(R"({"interstitials": {"exit_game": 0}})");
    game::PublisherPagesUI* pages = game::BuildPublisherPages(manager);
    Frames(1);
    eng::GameObject* dialog = manager->exitPanel.get();
    ASSERT_NE(dialog, nullptr);
    // Installed after the pages are built, so that the first recorded call is the one the back key
    // causes.
    RecordPlatform();
    eng::LogCapture log;
    manager->OnBackKey();
    EXPECT_EQ(log.Count("---Not SupportExit"), 1);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.f);
    EXPECT_TRUE(dialog->activeSelf());
    EXPECT_EQ(pages->activePopup(), dialog->GetComponent<game::ExitPanel>());
    EXPECT_EQ(m_calls.front(), "open exit_game");
    // While a page shows, the back key closes it and the game plays on.
    ASSERT_TRUE(game::BackKey::handler);
    // Dispatch goes to the handler that the open page installed, not to the scheduler's OnBackKey.
    // Closing the page must also clear that handler, or later presses would go to a closed page.
    game::BackKey::Dispatch();
    EXPECT_FALSE(dialog->activeSelf());
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.f);
    EXPECT_FALSE(game::BackKey::handler);
    // Its play-on button restores the time scale too; back on the open dialog closes it.
    manager->OnBackKey();
    dialog->GetComponent<game::ExitPanel>()->cancelButton->InvokeOnClick();
    EXPECT_FALSE(dialog->activeSelf());
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.f);
    // The first press opens the dialog and stops time, and the second finds it open and closes it.
    // Time scale 1 at the end shows that the pause was undone and not applied twice.
    manager->OnBackKey();
    manager->OnBackKey();
    EXPECT_FALSE(dialog->activeSelf());
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.f);
}

TEST_F(NativeAdMangerTest, TheLegalAndMoreGamesPagesAreTheGamesOwnPopups) {
    NativeAdManger* manager = Make();
    game::PublisherPagesUI* pages = game::BuildPublisherPages(manager);
    Frames(1);
    Qd::PayManager::Instance().OpenPrivacyPolicy();
    auto* legal = dynamic_cast<game::LegalPagePopup*>(pages->activePopup());
    ASSERT_NE(legal, nullptr);
    EXPECT_EQ(legal->title->text, game::Strings::Get("ads.privacy.title"));
    // The pointer from the first page is used again on purpose: the agreement appears in the same
    // popup object with a new title.
    Qd::PayManager::Instance().OpenUserAgreementByWeb();
    EXPECT_EQ(legal->title->text, game::Strings::Get("ads.agreement.title"));
    Qd::CoreManager::Instance().OpenMoreGame();  // replaces the legal page
    EXPECT_NE(dynamic_cast<game::MoreGamesPopup*>(pages->activePopup()), nullptr);
    EXPECT_FALSE(legal->gameObject()->activeSelf());
    // Closing the page leaves nothing active. The legal page it replaced does not come back, and
    // the back key is free again.
    pages->activePopup()->Close();
    EXPECT_EQ(pages->activePopup(), nullptr);
    EXPECT_FALSE(game::BackKey::handler);
}

}  // namespace
