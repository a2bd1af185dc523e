#pragma once
// Shared fixtures of the application core tests: a private data folder made
// at run time, a small catalogue built in code, and a fixed clock.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/game_assets.h"
#include "app/game_config.h"
#include "engine/audio/audio_mixer.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/clock.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/preferences.h"

namespace test {

/// A fresh data folder for one test; removed afterwards.
class TempDataFolder {
  public:
    TempDataFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "crestline-app-XXXXXX").string();
        m_root = ::mkdtemp(pattern.data());
        eng::DataFolder::SetRoot(m_root);
    }
    ~TempDataFolder() {
        std::error_code ignored;
        std::filesystem::permissions(m_root, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(m_root, ignored);
        // Never fall back to the player's real folder; this one cannot be made.
        eng::DataFolder::SetRoot("/dev/null/no-data-folder");
    }
    const std::filesystem::path& root() const { return m_root; }
    std::filesystem::path File(const std::string& name) const { return m_root / name; }
    bool Exists(const std::string& name) const { return std::filesystem::exists(File(name)); }

    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(File(name), std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const { return Slurp(File(name)); }
    static std::string Slurp(const std::filesystem::path& file) {
        return eng::AtomicFile::Read(file).bytes;
    }

  private:
    std::filesystem::path m_root;
};

inline game::UnlockableContentPtr Item(game::UnlockableContentType type, game::ClaimType claim,
                                       std::string name = "item", int price = 0) {
    auto item = std::make_shared<game::UnlockableContentScriptable>();
    item->name = std::move(name);
    item->contentType = type;
    item->claimType = claim;
    item->carPrice = price;
    return item;
}

/// `count` Shop items of each kind; cars priced 0, 1000, 2000, ...
inline game::GameAssets MakeCatalogue(int count = 3) {
    using game::ClaimType;
    using game::UnlockableContentType;
    game::GameAssets assets;
    for (int i = 0; i < count; ++i) {
        assets.unlockableRealistCarScriptableArray.push_back(
            Item(UnlockableContentType::CAR, ClaimType::Shop, "car" + std::to_string(i), 1000 * i));
        assets.unlockableRealistBodyScriptableArray.push_back(
            Item(UnlockableContentType::BODY, ClaimType::Shop));
        assets.unlockableRealistWheelScriptableArray.push_back(
            Item(UnlockableContentType::WHEEL, ClaimType::Shop));
        assets.unlockableRealistFlagScriptableArray.push_back(
            Item(UnlockableContentType::FLAG, ClaimType::Shop));
        assets.unlockableRealistFxScriptableArray.push_back(
            Item(UnlockableContentType::FX, ClaimType::Shop));
    }
    return assets;
}

inline float MixerDb(const char* parameter) {
    float value = 1234.f;
    eng::AudioMixer::Main().GetFloat(parameter, value);
    return value;
}

/// Unix seconds of a UTC date and time.
inline uint32_t Utc(int year, int month, int day, int hour = 12, int minute = 0) {
    eng::DateTime d;
    d.year = year;
    d.month = month;
    d.day = day;
    d.hour = hour;
    d.minute = minute;
    return *eng::Clock::FromDateTime(d);
}

}  // namespace test
