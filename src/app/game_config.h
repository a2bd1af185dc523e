#pragma once
// The authored configuration: application, advertising, game and random-track
// settings. Default member values are the construction defaults; the content
// loader overwrites them from config.json. Read-only at run time except the
// two cohort switches that the developer menu changes in memory.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace game {

struct ApplicationConfig {
    std::string version = "1.0";      ///< text of ApplicationManager::applicationVersion
    int32_t targetFrameRate = 60;     ///< frames/s requested at start-up; fixed step = 1/(rate × 1.5) s
    int32_t splashScreenDuration = 0; ///< s; read only by a splash overlay the game never shows
    bool enableRemoteSettings = false;///< only meaningful inside an authoring editor
    bool enableAds = false;           ///< master switch of advertising
    bool enableOfflineEarning = false;///< read by nothing
    std::string amplitudeAPIKey;      ///< analytics key; read by nothing
};

/// Carried in the configuration; the ad scheduler keeps its own timing.
struct AdsSettings {
    enum class Banner : int32_t { None = 0, Bottom = 1, Top = 2 };

    int32_t lifetimeCollectBeforeInterstitial = 1;
    float delayBetweenInterstitials = 0.f;  ///< s
    float delayFirstInterstitial = 0.f;     ///< s
    Banner banner = Banner::None;
    bool useSmartBanner = false;
    std::string interstitialTestAdUnit;
    std::string rewardedVideoTestAdUnit;
    bool isFirstInterstitial = false;  ///< run-time flag, not authored
};

/// Distances in world units, times in seconds.
struct GameSettings {
    int32_t onBoardingLevelToSkipCount = 4;  ///< leading levels left out when the list cycles
    float randomVariationScale = 0.15f;      ///< half-width of the ground height jitter, world units
    eng::Vec3 cameraOffset{-12.37f, 4.37f, -15.52f};  ///< following camera offset from the car
    float fadeTransitionDuration = 0.5f;     ///< s, one full-screen fade
    float loseItBtnDelay = 3.f;              ///< s before a reward popup's decline button shows
    float normalCollectBtnDelay = 3.f;       ///< s before the win popup's plain collect button shows
    uint32_t groundLayerMask = 0;            ///< physics layers that count as ground (bit per layer)
    uint32_t aIGroundLayerMask = 0;          ///< ground layers for opponents' tires
    int32_t softGainByCollectible = 0;       ///< coins per diamond (special: ×3)
    uint64_t softGainByMoneyRV = 0;          ///< coins of the free-coins rewarded video
    int32_t firstBuyPrice = 0;               ///< coins, shop draw while at most one item of the kind is owned
    int32_t classicBuyPrice = 0;             ///< coins, shop draw afterwards
    int32_t rankToUnlockGarage = 3;          ///< garage unlocks when completed levels + 1 reaches this
    int32_t carUpgradeCount = 2;             ///< upgrade steps of a car (levels 0..carUpgradeCount)
    std::vector<int32_t> upgradePricesArray; ///< coins to upgrade from level i, indexed by i
    int32_t opponentsCount = 1;              ///< opponent cars in a race
    eng::Vec3 opponentsOffset{10.f, 0.f, 5.f};  ///< x: spacing ahead per opponent; z: depth; y unused
    float iOStartZoneSize = 100.f;           ///< world units of start zone before the track in races
    float opponentSaturation = 0.5f;         ///< colour saturation of opponents' car, tires, flag
    float opponentOpacity = 0.6f;            ///< opacity of opponents' tires and flag
    uint32_t tournamentCooldown = 28800;     ///< s (8 h) before another tournament
    int32_t rankToUnlockTournament = 8;      ///< tournaments unlock when completed levels + 1 reaches this
    int32_t gemDoneTournamentReward = 500;   ///< coins for beating a nation beaten before
    int32_t gemTournamentReward = 550;       ///< base coins for beating a new nation
    int32_t gemTournamentRewardIncrease = 200;  ///< added per nation already beaten
    int32_t rewardedCollectMultiplier = 3;   ///< the win popup's video multiplies the reward by this
    int32_t cohortLevelSize = 0;             ///< 0: short level list, otherwise the long list
    int32_t cohortFakeMulti = 0;             ///< non-zero: every classic level is a race
    int32_t cohortRandomLevels = 0;          ///< > 0: generated levels once the list is used up
};

struct RandomGeneratorSettings {
    int32_t pointCount = 0;            ///< curve steps of a generated track
    float maxDiffBetweenPoints = 0.f;  ///< scale of the height change between keys, world units
};

struct GameConfig {
    ApplicationConfig application;
    AdsSettings ads;
    GameSettings game;
    RandomGeneratorSettings randomGenerator;

    bool isInitialized() const { return m_isInitialized; }
    /// Declared for listeners; never invoked.
    std::function<void()> onInitialized;

    /// Called by the application manager on creation.
    void Inititialize() { m_isInitialized = true; }

private:
    bool m_isInitialized = false;
};

}  // namespace game
