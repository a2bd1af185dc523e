#pragma once
// Shared fixture of the cosmetics and effects tests: a headless engine with
// tweens and an application manager over a configuration and a small
// catalogue built in code, its player data in a private folder made at run
// time. One frame is 1/60 s.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/application_manager.h"
#include "app/game_assets.h"
#include "app/game_config.h"
#include "engine/core/core.h"
#include "engine/platform/data_folder.h"
#include "engine/tween/tween_module.h"

namespace cosmetics_test {

inline constexpr float kFrame = 1.f / 60.f;

/// A private data folder for the player data of one test.
class TempDataFolder {
public:
    TempDataFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "crestline-cosmetics-XXXXXX").string();
        m_root = ::mkdtemp(pattern.data());
        eng::DataFolder::SetRoot(m_root);
    }
    ~TempDataFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
        eng::DataFolder::SetRoot("/dev/null/no-data-folder");  // never the player's real folder
    }

private:
    std::filesystem::path m_root;
};

inline game::UnlockableContentPtr Item(game::UnlockableContentType type, std::string name,
                                       game::UnlockableContentScriptable::Content content = {}) {
    auto item = std::make_shared<game::UnlockableContentScriptable>();
    item->name = std::move(name);
    item->contentType = type;
    item->contentToLoad = std::move(content);
    return item;
}

class CosmeticsTest : public ::testing::Test {
protected:
    CosmeticsTest() {
        engine.AddModule(&tweens);
        game::ApplicationManager::ResetStatics();
        eng::Time::SetTimeScale(1.f);
        using game::UnlockableContentType;
        assets.unlockableRealistCarScriptableArray = {Item(UnlockableContentType::CAR, "Buggy")};
        assets.unlockableRealistBodyScriptableArray = {
            Item(UnlockableContentType::BODY, "Red", game::MaterialName{"Paint_Red"}),
            Item(UnlockableContentType::BODY, "Blue", game::MaterialName{"Paint_Blue"})};
        assets.unlockableRealistWheelScriptableArray = {Item(UnlockableContentType::WHEEL, "Standard")};
        assets.unlockableRealistFlagScriptableArray = {Item(UnlockableContentType::FLAG, "Flag")};
        assets.unlockableRealistFxScriptableArray = {Item(UnlockableContentType::FX, "None")};
    }
    ~CosmeticsTest() override {
        eng::Time::SetTimeScale(1.f);
        engine.RemoveModule(&tweens);
    }

    /// The application manager over `config` and `assets`, its player data loaded.
    void StartApplication() {
        eng::GameObject::Create("ApplicationManager")->AddComponent<game::ApplicationManager>(config, assets);
        Frames(3);
    }
    void Frames(int n) { engine.RunFrames(n, kFrame); }

    // The engine (whose teardown reaches the application manager) dies first.
    TempDataFolder folder;
    game::GameConfig config;
    game::GameAssets assets;
    eng::Engine engine;
    eng::TweenModule tweens;
};

}  // namespace cosmetics_test
