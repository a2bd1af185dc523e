#pragma once
// The advertising layer on a bare engine: a private data folder with an
// optional publisher.json, the desktop publisher installed, analytics on,
// and helpers to run frames and read analytics.jsonl.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "ads/ads.h"
#include "app/global_date.h"
#include "engine/core/core.h"
#include "engine/platform/analytics.h"
#include "engine/platform/preferences.h"
#include "engine/tween/tween_module.h"
#include "engine/widgets/widgets.h"
#include "test_support.h"
#include "ui/framework/back_key.h"

namespace test {

class AdsFixture : public ::testing::Test {
  protected:
    AdsFixture() { engine.AddModule(&tweens); }
    ~AdsFixture() override { engine.RemoveModule(&tweens); }

    /// Writes publisher.json (empty: none) and installs the advertising layer.
    void Install(const std::string& publisherJson = {},
                 std::optional<game::PublisherServices::AdMode> mode = {}) {
        eng::Application::SetContentPath(CRESTLINE_DATA_DIR);  // the strings table
        if (!publisherJson.empty()) folder.Write("publisher.json", publisherJson);
        game::AdsSetup setup;
        setup.ads = mode;
        game::InstallAds(setup);
        eng::Analytics::Initialize();
        game::GlobalDate::channel = game::PublisherServices::Current().GetChannel();
        game::GlobalDate::isOpenBanner = false;
    }
    void TearDown() override {
        game::ResetDesktopPublisher();
        game::DesktopPublisherServices::SetAdsOverride(std::nullopt);
        game::PublisherServices::SetCurrent(nullptr);
        eng::Analytics::Shutdown();
        eng::Time::SetTimeScale(1.f);
        game::BackKey::handler = nullptr;  // a card left showing keeps it
    }

    void Frames(int n) { engine.RunFrames(n); }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.f + 0.5f)); }

    /// The analytics lines as (event, level) pairs.
    std::vector<std::pair<std::string, std::string>> AnalyticsLines() const {
        std::vector<std::pair<std::string, std::string>> lines;
        std::istringstream in(folder.Read("analytics.jsonl"));
        for (std::string line; std::getline(in, line);) {
            const auto json = nlohmann::json::parse(line);
            lines.emplace_back(json.value("event", ""), json.value("level", ""));
        }
        return lines;
    }

    TempDataFolder folder;
    eng::Engine engine;
    eng::TweenModule tweens;
};

}  // namespace test
