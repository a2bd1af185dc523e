// Construction defaults of the authored records, the catalogue accessors and
// the sound lookup.
#include <gtest/gtest.h>

#include "app/app.h"
#include "engine/core/core.h"
#include "test_support.h"

namespace {

using game::ClaimType;
using game::UnlockableContentType;

// Pins the values a newly built settings record starts with, so that a changed default shows up
// here and not as a quiet change in play. Single floats are compared with a small tolerance.
TEST(Records, GameSettingsDefaults) {
    const game::GameSettings s;
    EXPECT_EQ(s.onBoardingLevelToSkipCount, 4);
    EXPECT_FLOAT_EQ(s.randomVariationScale, 0.15f);
    // Compared as a whole with ==, which holds because both sides come from the same literals.
    EXPECT_EQ(s.cameraOffset, eng::Vec3(-12.37f, 4.37f, -15.52f));
    EXPECT_FLOAT_EQ(s.fadeTransitionDuration, 0.5f);
    EXPECT_FLOAT_EQ(s.loseItBtnDelay, 3.f);
    EXPECT_FLOAT_EQ(s.normalCollectBtnDelay, 3.f);
    EXPECT_EQ(s.groundLayerMask, 0u);
    EXPECT_EQ(s.aIGroundLayerMask, 0u);
    EXPECT_EQ(s.softGainByCollectible, 0);
    EXPECT_EQ(s.softGainByMoneyRV, 0u);
    EXPECT_EQ(s.firstBuyPrice, 0);
    EXPECT_EQ(s.classicBuyPrice, 0);
    EXPECT_EQ(s.rankToUnlockGarage, 3);
    EXPECT_EQ(s.carUpgradeCount, 2);
    EXPECT_TRUE(s.upgradePricesArray.empty());
    EXPECT_EQ(s.opponentsCount, 1);
    EXPECT_EQ(s.opponentsOffset, eng::Vec3(10.f, 0.f, 5.f));
    EXPECT_FLOAT_EQ(s.iOStartZoneSize, 100.f);
    EXPECT_FLOAT_EQ(s.opponentSaturation, 0.5f);
    EXPECT_FLOAT_EQ(s.opponentOpacity, 0.6f);
    EXPECT_EQ(s.tournamentCooldown, 28800u);
    EXPECT_EQ(s.rankToUnlockTournament, 8);
    EXPECT_EQ(s.gemDoneTournamentReward, 500);
    EXPECT_EQ(s.gemTournamentReward, 550);
    EXPECT_EQ(s.gemTournamentRewardIncrease, 200);
    EXPECT_EQ(s.cohortLevelSize, 0);
    EXPECT_EQ(s.cohortFakeMulti, 0);
    EXPECT_EQ(s.cohortRandomLevels, 0);
}

TEST(Records, OtherConstructionDefaults) {
    const game::ApplicationConfig app;
    EXPECT_EQ(app.version, "1.0");
    EXPECT_EQ(app.targetFrameRate, 60);
    EXPECT_EQ(app.splashScreenDuration, 0);
    EXPECT_FALSE(app.enableRemoteSettings);
    EXPECT_FALSE(app.enableAds);
    EXPECT_FALSE(app.enableOfflineEarning);
    EXPECT_TRUE(app.amplitudeAPIKey.empty());

    const game::AdsSettings ads;
    EXPECT_EQ(ads.lifetimeCollectBeforeInterstitial, 1);
    EXPECT_FLOAT_EQ(ads.delayBetweenInterstitials, 0.f);
    EXPECT_FLOAT_EQ(ads.delayFirstInterstitial, 0.f);
    EXPECT_EQ(ads.banner, game::AdsSettings::Banner::None);
    EXPECT_FALSE(ads.useSmartBanner);
    EXPECT_FALSE(ads.isFirstInterstitial);

    const game::RandomGeneratorSettings random;
    EXPECT_EQ(random.pointCount, 0);
    EXPECT_FLOAT_EQ(random.maxDiffBetweenPoints, 0.f);

    // Built as temporaries, since only the default volume is of interest. Effects and music are
    // separate types and are checked separately.
    EXPECT_FLOAT_EQ(game::Sfx{}.volume, 0.8f);
    EXPECT_FLOAT_EQ(game::Music{}.volume, 0.8f);

    const game::CarDatas car;
    EXPECT_FLOAT_EQ(car.wheelFrontMass, 15.f);
    EXPECT_FLOAT_EQ(car.wheelBackMass, 15.f);
    EXPECT_FLOAT_EQ(car.carMass, 35.f);
    EXPECT_FLOAT_EQ(car.carTorque, -100.f);
    EXPECT_FLOAT_EQ(car.maxSpeed, 4500.f);
    const game::CarStats stats;
    EXPECT_FLOAT_EQ(stats.wheelSpeed, 100.f);
    EXPECT_FLOAT_EQ(stats.acceleration, 250.f);
    EXPECT_FLOAT_EQ(stats.friction, 10.f);
    EXPECT_TRUE(stats.listStats.empty());

    const game::ObstacleSO pattern;
    EXPECT_TRUE(pattern.objectsDatas.empty());
    // A curve without keys has length 0, so a new pattern has neither objects nor a shape.
    EXPECT_EQ(pattern.curve.length(), 0);
    // The constructor is given four values only. The collider points, body type and bridge length
    // checked below have to come from the member defaults.
    const game::PrefabData piece(game::NamedTemplate("Rock"), {1.f, 2.f}, {1.f, 1.f, 1.f},
                                 eng::Quat(1, 0, 0, 0));
    // No template called "Rock" is registered in this test. The piece keeps the name and does not
    // need the template to exist.
    EXPECT_EQ(piece.prefab.name(), "Rock");
    EXPECT_EQ(piece.position, eng::Vec2(1.f, 2.f));
    EXPECT_TRUE(piece.colliderPoints.empty());
    EXPECT_EQ(piece.isRigidbodyType, game::RigidbodyType2D::Dynamic);
    EXPECT_FLOAT_EQ(piece.bridgeLength, 0.f);
}

TEST(Records, EnumerationValuesAreTheSavedOnes) {
    // These numbers must not move. Putting a new enumerator in front of one of these without a
    // number of its own would shift it and fail here.
    EXPECT_EQ(static_cast<int>(UnlockableContentType::CAR), 4);
    EXPECT_EQ(static_cast<int>(ClaimType::VIP), 4);
    EXPECT_EQ(static_cast<int>(game::EnviroType::Forest), 6);
    // Forest is 6 counting from zero, so the count is 6 + 1 = 7. A type added after Forest has to
    // raise the constant too.
    EXPECT_EQ(game::kEnviroTypeCount, 7);
    EXPECT_EQ(static_cast<int>(game::LevelType::Tournament), 1);
    EXPECT_EQ(static_cast<int>(game::AdsSettings::Banner::Top), 2);
    EXPECT_EQ(game::SceneName(game::Scene::MainScene), "MainScene");
}

TEST(Records, InititializeSetsTheFlagOnce) {
    game::GameConfig config;
    EXPECT_FALSE(config.isInitialized());
    config.Inititialize();
    EXPECT_TRUE(config.isInitialized());
}

TEST(Records, LevelsFollowCohortLevelSize) {
    game::GameAssets assets;
    assets.shortLevels = {game::NamedTemplate("Short")};
    // The second entry is an empty template. It plays no part in the result, because the test
    // looks only at the front of the list.
    assets.LongLevels = {game::NamedTemplate("Long"), {}};
    game::GameSettings settings;
    struct Case {
        int32_t cohortLevelSize;
        const char* first;
    };
    // Only 0 selects the short levels, and any other tested value selects the long ones. The -1
    // row rules out a "greater than zero" test, and 7 rules out a comparison with 1.
    for (const Case c : {Case{0, "Short"}, Case{1, "Long"}, Case{-1, "Long"}, Case{7, "Long"}}) {
        settings.cohortLevelSize = c.cohortLevelSize;
        EXPECT_EQ(assets.levels(settings).front().name(), c.first)
            << "cohortLevelSize " << c.cohortLevelSize;
    }
}

TEST(Records, ArrayAccessorsReturnTheRealistArrays) {
    const game::GameAssets assets = test::MakeCatalogue(2);
    // Addresses are compared, not contents: an accessor has to return a reference to the member
    // itself. One that returned a copy, or another array with equal entries, would fail.
    EXPECT_EQ(&assets.unlockableCarScriptableArray(), &assets.unlockableRealistCarScriptableArray);
    EXPECT_EQ(&assets.unlockableBodyScriptableArray(),
              &assets.unlockableRealistBodyScriptableArray);
    EXPECT_EQ(&assets.unlockableWheelScriptableArray(),
              &assets.unlockableRealistWheelScriptableArray);
    EXPECT_EQ(&assets.unlockableFlagScriptableArray(),
              &assets.unlockableRealistFlagScriptableArray);
    EXPECT_EQ(&assets.unlockableFxScriptableArray(), &assets.unlockableRealistFxScriptableArray);
}

// Sets up two cars with templates of their own and a body that carries only a material name, then
// registers both templates. This is the smallest catalogue in which a body's answer can be seen to
// depend on the equipped car.
class ContentToLoadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The manager keeps its state in statics, so one left by another test has to be cleared
        // before a test adds its own.
        game::ApplicationManager::ResetStatics();
        // The template library is shared by the process. It is emptied here and in TearDown so
        // that names registered elsewhere cannot answer a lookup.
        eng::TemplateLibrary::Clear();
        assets = test::MakeCatalogue(2);
        // The catalogue item is copied and the copy is changed, then put in the item's place, so
        // the original stays as it was made.
        auto car0 = std::make_shared<game::UnlockableContentScriptable>(
            *assets.unlockableRealistCarScriptableArray[0]);
        car0->contentToLoad = game::NamedTemplate("Car_A");
        auto car1 = std::make_shared<game::UnlockableContentScriptable>(
            *assets.unlockableRealistCarScriptableArray[1]);
        car1->contentToLoad = game::NamedTemplate("Car_B");
        assets.unlockableRealistCarScriptableArray = {car0, car1};
        auto body = std::make_shared<game::UnlockableContentScriptable>(
            *assets.unlockableRealistBodyScriptableArray[0]);
        body->contentToLoad = game::MaterialName{"Body_Red"};
        assets.unlockableRealistBodyScriptableArray[0] = body;
        // Registered after the items that name them, which works because a name is looked up only
        // when asked for. The references are kept for comparison, and no builder is needed since
        // nothing is created from them.
        carA = eng::TemplateLibrary::Register("Car_A", nullptr);
        carB = eng::TemplateLibrary::Register("Car_B", nullptr);
    }
    void TearDown() override { eng::TemplateLibrary::Clear(); }

    test::TempDataFolder folder;
    eng::Engine engine;
    game::GameConfig config;
    game::GameAssets assets;
    eng::TemplateRef carA, carB;
};

TEST_F(ContentToLoadTest, BodyGivesTheEquippedCarsTemplateAndCarGivesNoMaterial) {
    eng::GameObject::Create("ApplicationManager")
        ->AddComponent<game::ApplicationManager>(config, assets);
    // Available as soon as the component is added, without a tick.
    game::GameDatas* datas = game::ApplicationManager::datas();
    const auto& body = assets.unlockableRealistBodyScriptableArray[0];
    const auto& car1 = assets.unlockableRealistCarScriptableArray[1];

    // The body has no template of its own and answers with that of the equipped car, at first car
    // 0 with "Car_A". Equipping car 1 below changes the answer to "Car_B" although the body item
    // is untouched.
    EXPECT_EQ(body->contentToLoadGO(), carA);
    datas->SetCurrentUnlockableContent(UnlockableContentType::CAR, 1);
    EXPECT_EQ(body->contentToLoadGO(), carB);

    // Stops the test on null, because the next line dereferences the result.
    ASSERT_NE(body->contentToLoadMat(), nullptr);
    EXPECT_EQ(body->contentToLoadMat()->name, "Body_Red");
    EXPECT_EQ(car1->contentToLoadGO(), carB);
    // The car's content is a template, so asking it for a material gives null and not an error.
    EXPECT_EQ(car1->contentToLoadMat(), nullptr);
    EXPECT_EQ(assets.unlockableRealistWheelScriptableArray[0]->contentToLoadMat(),
              nullptr);  // empty
}

TEST_F(ContentToLoadTest, TemplatesAreResolvedWhenAskedFor) {
    const game::NamedTemplate later("RegisteredLater");
    eng::LogCapture log;
    // Asked twice on purpose: both calls return null, but the log may hold only one line about the
    // name.
    EXPECT_EQ(later.Get(), nullptr);
    EXPECT_EQ(later.Get(), nullptr);
    EXPECT_EQ(log.CountContaining("RegisteredLater"), 1);  // a missing name is reported once
    const eng::TemplateRef made = eng::TemplateLibrary::Register("RegisteredLater", nullptr);
    // The same object that failed twice now succeeds, so an earlier miss is not remembered as the
    // final answer.
    EXPECT_EQ(later.Get(), made);
    // A template without a name resolves to null.
    EXPECT_EQ(game::NamedTemplate().Get(), nullptr);
}

TEST(Records, SoundLookupTakesTheFirstExactName) {
    game::AudioLibrairy library;
    // Adds entries in call order. The two called "Click" differ only in volume, so the volume
    // returned tells which one was found: 0.5 means the first.
    auto add = [&](const char* name, float volume) {
        game::Sfx sfx;
        sfx.audioClip.name = name;
        sfx.volume = volume;
        library.SfxList.push_back(sfx);
    };
    add("Click", 0.5f);
    add("Click", 0.9f);
    add("Level Won", 0.8f);
    ASSERT_NE(library.FindSfx("Click"), nullptr);
    EXPECT_FLOAT_EQ(library.FindSfx("Click")->volume, 0.5f);

    // Opened after the successful lookups, so the single error counted below belongs to the failed
    // one.
    eng::LogCapture log;
    // Differs from "Click" only in the case of one letter, which is enough to miss. The caller
    // gets null and has to handle it.
    EXPECT_EQ(library.FindSfx("click"), nullptr);
    EXPECT_EQ(log.Count(eng::LogLevel::Error, "There is no SFX named click in the Audio Librairy"),
              1);
}

}  // namespace
