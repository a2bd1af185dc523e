// Publisher services: the desktop settings, the interstitial permission, the
// advertising facade's callbacks and muting, the sponsor card's answers.
#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "engine/audio/audio_source.h"
#include "ui/framework/back_key.h"

namespace {

using Mode = game::PublisherServices::AdMode;
using game::DesktopPublisherServices;

// One bad key costs only its own value. An unknown mode becomes Ready while the 5 s beside it are
// kept, and a length of -1 becomes the default 3 s while the abort mode is kept. Text that is not
// a JSON object gives the defaults for everything, with the warning naming "ads".
TEST(PublisherSettings, ABadFileLogsOneWarningNamingFileAndKeyAndFallsBackToReady) {
    struct Case {
        const char* text;
        const char* key;  // named in the warning
        Mode mode;
        float adSeconds;
    };
    const Case cases[] = {
        {"{\"ads\": ", "\"ads\"", Mode::Ready, 3.f},  // not JSON
        {"[1, 2]", "\"ads\"", Mode::Ready, 3.f},      // not an object
        {R"({"ads": "sometimes", "adSeconds": 5})", "\"ads\"", Mode::Ready,
         5.f},  // unknown mode, rest kept
        {R"({"ads": 1, "channel": "oppo"})", "\"ads\"", Mode::Ready, 3.f},  // wrong type
        {R"({"ads": "abort", "adSeconds": -1})", "\"adSeconds\"", Mode::Abort,
         3.f},  // out of range
        {R"({"ads": "none", "interstitials": [1]})", "\"interstitials\"", Mode::None, 3.f},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so the count below covers the warnings of a single ReadSettings
        // call.
        eng::LogCapture log;
        const auto s = DesktopPublisherServices::ReadSettings(c.text, true, nullptr);
        EXPECT_EQ(s.ads, c.mode) << c.text;
        EXPECT_FLOAT_EQ(s.adSeconds, c.adSeconds) << c.text;
        int warnings = 0;
        for (const eng::LogLine& line : log.lines()) {
            if (line.level != eng::LogLevel::Warning) continue;
            ++warnings;
            // A player has to find the mistake from the log alone, so the warning must carry the
            // file name and, below, the key in quotes.
            EXPECT_NE(line.text.find("publisher.json"), std::string::npos) << line.text;
            EXPECT_NE(line.text.find(c.key), std::string::npos) << line.text;
        }
        EXPECT_EQ(warnings, 1) << c.text;
    }
}

// The same file says none throughout. With nothing else given it wins, an environment value of
// abort beats it, and the override of Ready beats both.
TEST(PublisherSettings, TheCommandLineBeatsTheEnvironmentWhichBeatsTheFile) {
    const std::string file = R"({"ads": "none"})";
    EXPECT_EQ(DesktopPublisherServices::ReadSettings(file, true, nullptr).ads, Mode::None);
    EXPECT_EQ(DesktopPublisherServices::ReadSettings(file, true, "abort").ads, Mode::Abort);
    DesktopPublisherServices::SetAdsOverride(Mode::Ready);
    EXPECT_EQ(DesktopPublisherServices::ReadSettings(file, true, "abort").ads, Mode::Ready);
    // The override is static and outlasts the test. Left in place, it would force Ready on every
    // later reading of the settings.
    DesktopPublisherServices::SetAdsOverride(std::nullopt);
}

TEST(PublisherSettings, InterstitialPermissionByPlacementAndFinishedLevels) {
    // A placement with its own entry uses that number as the finished levels it needs, and -1
    // forbids it at any count. A placement without an entry, such as restart_game, falls back to
    // interstitialFromLevel. So level_win is refused at 4 and allowed at 5, while level_fail is
    // refused even at 1000.
    const auto s = DesktopPublisherServices::ReadSettings(
        R"({"interstitialFromLevel": 2, "interstitials": {"exit_game": 0, "level_fail": -1, "level_win": 5}})",
        true, nullptr);
    struct Case {
        const char* placement;
        int levelsDone;
        bool allowed;
    };
    const Case cases[] = {
        {"restart_game", 0, false},  {"restart_game", 1, false}, {"restart_game", 2, true},
        {"restart_game", 40, true},  {"exit_game", 0, true},     {"level_fail", 0, false},
        {"level_fail", 1000, false}, {"level_win", 4, false},    {"level_win", 5, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s.IsInterstitialAllowed(c.placement, c.levelsDone), c.allowed)
            << c.placement << " " << c.levelsDone;
    // Without a file: every placement from two finished levels on.
    const auto defaults = DesktopPublisherServices::ReadSettings("", false, nullptr);
    EXPECT_FALSE(defaults.IsInterstitialAllowed("level_win", 1));
    EXPECT_TRUE(defaults.IsInterstitialAllowed("level_win", 2));
}

using AdManagerTest = test::AdsFixture;

TEST_F(AdManagerTest, AnAnswerNobodyWaitsForIsDroppedWithALogLine) {
    Install();
    Qd::ADManager& ads = Qd::ADManager::Instance();
    int shopCalls = 0;
    // No time passes in this test, so the sponsor card cannot answer by itself, and the calls to
    // VideoCallBack below are the only answers.
    ads.OpenAd("shop_kvtr", [&](bool) { ++shopCalls; });
    eng::LogCapture log;
    ads.VideoCallBack("skin_kvtr#true");
    EXPECT_TRUE(log.Contains("nothing waits for the video \"skin_kvtr\""));
    EXPECT_EQ(shopCalls, 0);
    // The request for the shop still waits. An answer under another name must neither run nor
    // remove it.
    EXPECT_EQ(ads.WaitingCallbacks("shop_kvtr"), 1u);
    // An answer is a name and a flag joined by #. Without the # there is no name to look up, so it
    // is logged and dropped.
    ads.VideoCallBack("no separator");
    EXPECT_TRUE(log.Contains("is not name#true or name#false"));
    EXPECT_EQ(shopCalls, 0);
}

TEST_F(AdManagerTest, CallbacksRunOnceWithTheFlagAndTheAudioIsMutedMeanwhile) {
    Install();
    auto* playing = eng::GameObject::Create("Music")->AddComponent<eng::AudioSource>();
    auto* mutedByGame = eng::GameObject::Create("Muted")->AddComponent<eng::AudioSource>();
    // Muted before the advertisement opens. The facade has to remember which sources it silenced
    // itself, or ending the advertisement would turn this one on too.
    mutedByGame->SetMute(true);
    Qd::ADManager& ads = Qd::ADManager::Instance();
    std::vector<bool> answers;
    ads.OpenAd("dj_kvtr", [&](bool watched) { answers.push_back(watched); });
    // Two requests under one name wait side by side, and a single answer runs both with the same
    // flag.
    ads.OpenAd("dj_kvtr", [&](bool watched) { answers.push_back(watched); });
    EXPECT_TRUE(playing->mute());
    ads.VideoCallBack("dj_kvtr#false");
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
    EXPECT_FALSE(playing->mute());
    EXPECT_TRUE(mutedByGame->mute());   // the game's own choice is kept
    ads.VideoCallBack("dj_kvtr#true");  // forgotten after the first answer
    EXPECT_EQ(answers.size(), 2u);
}

TEST_F(AdManagerTest, AFacadeWithoutItsPlatformClassLogsOnceAndDoesNothing) {
    Install();
    // A factory that returns null stands in for a platform class that does not exist.
    Qd::PlatformRegistry::Register("Qd.ADDesktop", [] { return std::unique_ptr<Qd::IPlatform>(); });
    // The facade makes its platform when the instance is created, so the old instance must go
    // after the new factory is registered. The log capture starts before Instance is called, since
    // the message is written at that moment.
    Qd::ADManager::Reset();
    eng::LogCapture log;
    Qd::ADManager& ads = Qd::ADManager::Instance();
    EXPECT_EQ(log.CountContaining("no implementation Qd.ADDesktop"), 1);
    int calls = 0;
    ads.OpenAd("shop_kvtr", [&](bool) { ++calls; });
    EXPECT_FALSE(ads.IsAdReady("shop_kvtr"));
    EXPECT_FALSE(ads.IsAdBeOpenInLevel("level_win", 10));
    EXPECT_EQ(ads.WaitingCallbacks(), 0u);
    // With no platform no answer would ever come, so muting here would leave the game silent for
    // good.
    EXPECT_FALSE(ads.isMuting());
    ads.CloseAd("banner");
    game::RegisterDesktopPublisher();  // back for the other tests
}

TEST_F(AdManagerTest, NothingOpensWhenVideosAreNotAvailable) {
    Install(R"({"ads": "none"})");
    // In this mode a request is neither kept nor answered, not even with false. A caller that
    // needs to tell the player something cannot rely on the callback for it.
    int calls = 0;
    Qd::ADManager::Instance().OpenAd("shop_kvtr", [&](bool) { ++calls; });
    EXPECT_EQ(Qd::ADManager::Instance().WaitingCallbacks(), 0u);
    EXPECT_FALSE(game::SponsorCard::Ensure()->isShowing());
    Seconds(5.f);
    EXPECT_EQ(calls, 0);
}

TEST_F(AdManagerTest, TheSponsorCardCountsDownAndAnswersByHowItEnded) {
    struct Case {
        const char* what;
        std::string file;
        // Counted from the opening of the card, not from the check at half a second.
        float closeAt;  // s at which the player presses close; < 0: never
        bool watched;
        bool byBackKey = false;  // the back key instead of the close button
    };
    const std::vector<Case> cases = {
        {"ready, run to the end", R"({"ads": "ready", "adSeconds": 2})", -1.f, true},
        {"ready, closed early", R"({"ads": "ready", "adSeconds": 2})", 1.f, false},
        {"ready, back key early", R"({"ads": "ready", "adSeconds": 2})", 1.f, false, true},
        {"ready, closed in the last moment", R"({"ads": "ready", "adSeconds": 2})", 2.2f, true},
        {"abort closes itself early", R"({"ads": "abort", "adSeconds": 2})", -1.f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Install(c.file);
        game::SponsorCard* card = game::SponsorCard::Ensure();
        std::vector<bool> answers;
        Qd::ADManager::Instance().OpenAd("level_win_kvtr",
                                         [&](bool watched) { answers.push_back(watched); });
        EXPECT_TRUE(card->isShowing());
        Seconds(0.5f);
        EXPECT_TRUE(answers.empty());
        // After 0.5 s of a 2 s card about 1.5 s remain, which rounds up to 2. Rounding keeps the
        // check independent of the exact frame times.
        EXPECT_FLOAT_EQ(std::ceil(card->remaining()), 2.f);
        if (c.closeAt >= 0.f) {
            // Half a second has already passed, so it is taken off. Closing at 1 s comes before
            // the countdown ends and counts as not watched. Closing at 2.2 s comes after the full
            // 2 s and counts as watched.
            Seconds(c.closeAt - 0.5f);
            if (c.byBackKey)
                game::BackKey::Dispatch();
            else
                card->closeButton->onClick.Raise();
        }
        Seconds(3.f);
        EXPECT_FALSE(card->isShowing());
        // Compared as a list, so that a card which answers both on closing and at the end of its
        // countdown would fail.
        EXPECT_EQ(answers, std::vector<bool>{c.watched});
        EXPECT_FALSE(game::BackKey::handler);  // handed back
        game::ResetDesktopPublisher();
    }
}

TEST_F(AdManagerTest, ARequestWhileACardShowsIsAnsweredNotWatchedAndTheCardGoesOn) {
    Install(R"({"adSeconds": 1})");
    std::vector<std::string> answers;
    Qd::ADManager& ads = Qd::ADManager::Instance();
    // An interstitial passes an empty callback, so the card must be able to end without anyone to
    // tell.
    ads.OpenAd("level_win", {});  // an interstitial
    ads.OpenAd("shop_kvtr",
               [&](bool watched) { answers.push_back(watched ? "shop true" : "shop false"); });
    // The refusal may arrive a frame later than the request, so the answer is read only after one
    // frame.
    Frames(1);
    EXPECT_EQ(answers, std::vector<std::string>{"shop false"});
    EXPECT_EQ(game::SponsorCard::Ensure()->adName(), "level_win");
}

}  // namespace
