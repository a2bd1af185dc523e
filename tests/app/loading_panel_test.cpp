// The loading screen: channel, texts, the held switch-in of the main scene.
#include <gtest/gtest.h>

#include "app/application_manager.h"
#include "app/authored_content.h"
#include "app/global_date.h"
#include "app/init_scene.h"
#include "app/loading_panel.h"
#include "app/publisher_services.h"
#include "engine/core/core.h"
#include "engine/widgets/canvas.h"
#include "test_support.h"

namespace {

using game::LoadingPanel;

// Runs the loading panel on an engine that the tests tick by hand, with a tiny MainScene that
// counts how often it is built. Create() hooks the panel's progress event: fills takes every
// reported value, while texts takes a line only when it differs from the last one, so it reads as
// the sequence of texts shown. Tests compare these records with the active scene at chosen frames.
class LoadingPanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The current service is shared by the whole process. Clearing it keeps a service, and the
        // channel it read, from passing from one test to the next.
        game::PublisherServices::SetCurrent(nullptr);
        // The builder captures this fixture, so it has to be registered afresh for each test, or
        // it would count into an object that is gone.
        eng::SceneManager::Register("MainScene", [this](eng::Scene&) {
            ++mainBuilt;
            eng::GameObject::Create("Home");
        });
    }
    void TearDown() override { game::PublisherServices::SetCurrent(nullptr); }

    LoadingPanel* Create() {
        LoadingPanel* panel = eng::GameObject::Create("LoadingPanel")->AddComponent<LoadingPanel>();
        // Connected before the first tick, so the opening 5% report is caught. The connection is a
        // member because it has to outlive this method.
        connection = panel->onProgressChanged.Add([this](float fill, const std::string& text) {
            fills.push_back(fill);
            if (texts.empty() || texts.back() != text) texts.push_back(text);
        });
        return panel;
    }

    // Members are destroyed in reverse order, so the folder outlives the engine, and the
    // connection at the end goes before the lists its handler fills.
    test::TempDataFolder folder;
    eng::Engine engine;
    int mainBuilt = 0;
    std::vector<float> fills;
    std::vector<std::string> texts;
    eng::ScopedConnection connection;
};

TEST_F(LoadingPanelTest, ReadsTheChannelAndLogsIt) {
    // Written before the panel exists, so the text is there whenever the panel reads its channel.
    folder.Write("publisher.json", R"({"channel": "oppo", "ads": "none"})");
    eng::LogCapture log;
    Create();
    engine.Tick(1.f / 60.f);
    EXPECT_EQ(game::GlobalDate::channel, "oppo");
    EXPECT_EQ(log.Count("渠道：oppo"), 1);
}

TEST_F(LoadingPanelTest, TextsCountUpFromFiveAndTheSceneIsHeldUntilFull) {
    Create();
    engine.Tick(1.f / 60.f);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "正在加载中......(5%)");
    EXPECT_FLOAT_EQ(fills.front(), 0.05f);

    // The main scene is built in the background but not switched in.
    engine.RunFrames(60);
    // Built once but not active: building the scene and switching to it are separate steps, and
    // the second waits for the bar.
    EXPECT_EQ(mainBuilt, 1);
    EXPECT_NE(eng::SceneManager::ActiveScene().name(), "MainScene");

    // Leaves room for the real-time half second before the bar moves and for the bar's five
    // seconds.
    engine.RunFrames(60 * 6);
    EXPECT_EQ(eng::SceneManager::ActiveScene().name(), "MainScene");
    // Still one, so the switch uses the scene built earlier and does not build it again.
    EXPECT_EQ(mainBuilt, 1);
    EXPECT_EQ(texts.back(), "正在加载中......(100%)");

    // Whole percents, rising by at most a few per frame, never above 100.
    int last = 0;
    for (const std::string& t : texts) {
        const size_t open = t.find('(');
        // The number starts right after the bracket, and stoi stops at the percent sign: "(57%)"
        // gives 57.
        const int percent = std::stoi(t.substr(open + 1));
        EXPECT_GE(percent, last) << t;
        EXPECT_LE(percent, 100) << t;
        last = percent;
    }
    // Repeats are not recorded, so more than 50 entries means the bar climbs in small steps and
    // does not jump from 5 to 100.
    EXPECT_GT(texts.size(), 50u);
    EXPECT_EQ(texts[1], "正在加载中......(6%)");
}

TEST_F(LoadingPanelTest, AFrameLongerThanTheRestStillSwitchesTheSceneIn) {
    Create();
    engine.Tick(1.f / 60.f);
    engine.Tick(0.3f);   // the background load is built
    engine.Tick(0.3f);   // the real-time half second is over
    engine.Tick(0.01f);  // the first bar frame
    EXPECT_NE(eng::SceneManager::ActiveScene().name(), "MainScene");
    // Raised only once the bar is running. The next tick of 0.3 s then stands for 0.3 * 20 = 6 s
    // of game time, more than the whole bar in a single step.
    eng::Time::SetTimeScale(20.f);  // one frame of far more than five seconds of game time
    engine.Tick(0.3f);
    // Two short ticks let the switch follow the frame that filled the bar.
    engine.Tick(0.01f);
    engine.Tick(0.01f);
    EXPECT_EQ(eng::SceneManager::ActiveScene().name(), "MainScene");
    EXPECT_EQ(texts.back(), "正在加载中......(100%)");
}

TEST_F(LoadingPanelTest, TheBuiltPanelShowsProgressInItsWidgets) {
    // Made by the game's own builder and not by Create(), so the fixture's lists stay empty and
    // the panel is asked directly.
    LoadingPanel* panel = game::BuildLoadingPanel();
    ASSERT_TRUE(panel->sliderBar);
    ASSERT_TRUE(panel->loadingText);
    EXPECT_NE(panel->GetComponent<eng::Canvas>(), nullptr);
    engine.RunFrames(90);
    EXPECT_GT(panel->fill(), 0.05f);
    EXPECT_FLOAT_EQ(panel->sliderBar->fillAmount(), panel->fill());
    EXPECT_EQ(panel->loadingText->text, panel->text());
    EXPECT_EQ(panel->sliderBar->type, eng::Image::Type::Filled);
}

TEST_F(LoadingPanelTest, ProgressTextFormat) {
    EXPECT_EQ(LoadingPanel::ProgressText(0), "正在加载中......(0%)");
    EXPECT_EQ(LoadingPanel::ProgressText(57), "正在加载中......(57%)");
}

TEST_F(LoadingPanelTest, InitSceneHoldsTheManagerAndThePanel) {
    // Drops static state left by an earlier manager, so the later isInitialized() check speaks for
    // the one made by this scene.
    game::ApplicationManager::ResetStatics();
    game::GameConfig config;
    game::GameAssets assets = test::MakeCatalogue(1);
    game::RegisterInitScene([&](eng::Scene& scene) {
        eng::GameObject::Create("Extra");
        (void)scene;
    });
    // Use this test's own content rather than the process content.
    game::Authored().config = config;
    // The authored content is shared by the process and has to be replaced before LoadScene, as
    // the scene is built from it.
    game::Authored().assets = assets;
    eng::SceneManager::LoadScene("InitScene");
    engine.RunFrames(2);
    eng::Scene& init = eng::SceneManager::ActiveScene();
    EXPECT_EQ(init.name(), "InitScene");
    EXPECT_NE(init.FindObjectOfType<LoadingPanel>(), nullptr);
    EXPECT_NE(init.Find("Extra"), nullptr);
    EXPECT_TRUE(game::ApplicationManager::isInitialized());
    engine.RunFrames(60 * 6);
    EXPECT_EQ(eng::SceneManager::ActiveScene().name(), "MainScene");
    EXPECT_TRUE(game::ApplicationManager::isInitialized());  // kept across the switch
}

TEST(PublisherSettings, FileAndOverride) {
    using Mode = game::PublisherServices::AdMode;
    using game::DesktopPublisherServices;
    struct Case {
        const char* what;
        std::string text;
        bool exists;
        const char* env;
        std::string channel;
        Mode mode;
    };
    // The env column is the override, with nullptr for none. It replaces only the ads mode: in the
    // "override" row the mode becomes None while the channel stays "vivo" from the file.
    // Unreadable text or an unknown word for the mode falls back to the defaults, "desktop" and
    // Ready, and does not switch ads off.
    const std::vector<Case> cases = {
        {"no file", "", false, nullptr, "desktop", Mode::Ready},
        {"file", R"({"channel":"vivo","ads":"abort"})", true, nullptr, "vivo", Mode::Abort},
        {"override", R"({"channel":"vivo","ads":"abort"})", true, "none", "vivo", Mode::None},
        {"bad file", "[", true, "ready", "desktop", Mode::Ready},
        {"bad ads value", R"({"ads":"sometimes"})", true, nullptr, "desktop", Mode::Ready},
        {"bad override", "", false, "maybe", "desktop", Mode::Ready},
    };
    for (const Case& c : cases) {
        const auto s = DesktopPublisherServices::ReadSettings(c.text, c.exists, c.env);
        EXPECT_EQ(s.channel, c.channel) << c.what;
        EXPECT_EQ(s.ads, c.mode) << c.what;
    }
}

}  // namespace
