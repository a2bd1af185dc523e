// The rules over the item catalogues: draws, ownership, unlocks, upgrades and
// the "something to buy" predicates.
#include <gtest/gtest.h>

#include <map>

#include "app/application_manager.h"
#include "app/game_datas.h"
#include "engine/core/core.h"
#include "test_support.h"

namespace {

using game::ClaimType;
using game::GameDatas;
using game::UnlockableContentType;
using Type = game::UnlockableContentType;

// Each test starts from a save folder of its own, a catalogue of three items per kind and a
// GameDatas freshly loaded from them. Tests may edit config and assets afterwards and expect the
// rules to follow, so GameDatas has to read these very objects, not copies made in SetUp.
class RulesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        datas = std::make_unique<GameDatas>(config, assets);
        datas->LoadDatas();
    }
    // The clock override is static and would otherwise carry over into the next test, so it is
    // cleared even after tests that set none.
    void TearDown() override { eng::Clock::ClearOverride(); }

    // The record in product.sav: every change of these rules is saved at once.
    game::SavedDatas OnDisk() const {
        // Decodes the bytes directly instead of going through GameDatas, so a change that stayed
        // in memory shows up as a mismatch. A failed read is reported, and the helper still
        // returns a record, because gtest's fatal ASSERT macros cannot be used in a function that
        // returns a value.
        game::SavedDatas record;
        EXPECT_TRUE(game::SavedDatas::FromStream(folder.Read("product.sav"), record));
        return record;
    }

    void SetBodies(std::vector<ClaimType> claims) {
        // Replaces the body catalogue after LoadDatas has run. The owned indices stay as they
        // were, so index 0 of the new list counts as owned.
        assets.unlockableRealistBodyScriptableArray.clear();
        for (ClaimType c : claims)
            assets.unlockableRealistBodyScriptableArray.push_back(test::Item(Type::BODY, c));
    }

    test::TempDataFolder folder;
    game::GameConfig config;
    game::GameAssets assets = test::MakeCatalogue(3);
    // Declared last so that it is destroyed first, while the folder, config and assets it works
    // with still exist.
    std::unique_ptr<GameDatas> datas;
};

TEST_F(RulesTest, DrawWalksPastItemsThatCannotBeDrawn) {
    // [Shop owned, RV, Shop locked, Shop locked]
    SetBodies({ClaimType::Shop, ClaimType::RV, ClaimType::Shop, ClaimType::Shop});
    // Of four bodies, index 0 is owned and index 1 is an RV item, which leaves indices 2 and 3.
    EXPECT_EQ(datas->RandomUnlockableContentRemainingCount(Type::BODY), 2);
    // The second argument is a position among the drawable items, not a catalogue index: 0 gives
    // index 2 and 1 gives index 3.
    const game::UnlockableDraw first = datas->PickDrawableContent(Type::BODY, 0);
    const game::UnlockableDraw second = datas->PickDrawableContent(Type::BODY, 1);
    EXPECT_EQ(first.index, 2);
    EXPECT_EQ(first.item, assets.unlockableRealistBodyScriptableArray[2]);
    EXPECT_EQ(second.index, 3);
    EXPECT_EQ(second.item, assets.unlockableRealistBodyScriptableArray[3]);
}

TEST_F(RulesTest, RandomDrawsReachEveryLockedShopItemAndNothingElse) {
    SetBodies({ClaimType::Shop, ClaimType::RV, ClaimType::Shop, ClaimType::VIP, ClaimType::Shop,
               ClaimType::Shop});
    // With 0 owned, 1 an RV item, 3 a VIP item and 4 unlocked here, only 2 and 5 can still be
    // drawn.
    datas->UnlockContent(Type::BODY, 4);
    eng::Random::Seed(7);
    std::map<int, int> seen;
    // Selecting does not unlock, so the pool stays at two items for all 300 draws. The fixed seed
    // makes the sequence repeatable.
    for (int i = 0; i < 300; ++i) ++seen[datas->SelectRandomUnlockableContent(Type::BODY, 0).index];
    // The size has to be checked before the lookups below, since operator[] on a map inserts a
    // missing key.
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_GT(seen[2], 0);
    EXPECT_GT(seen[5], 0);
}

TEST_F(RulesTest, ExhaustedKindsAreNeverDrawn) {
    // Starts at 1 because index 0 is owned from the start.
    for (int i = 1; i < 3; ++i) datas->UnlockContent(Type::BODY, i);
    EXPECT_EQ(datas->RandomUnlockableContentRemainingCount(Type::BODY), 0);
    eng::Random::Seed(3);
    // This overload chooses the kind as well. The other kinds still have locked items, so an item
    // comes back each time and can be dereferenced.
    for (int i = 0; i < 100; ++i)
        EXPECT_NE(datas->SelectRandomUnlockableContent()->contentType, Type::BODY);

    for (Type t : {Type::WHEEL, Type::FLAG, Type::FX})
        for (int i = 1; i < 3; ++i) datas->UnlockContent(t, i);
    EXPECT_TRUE(datas->RandomUnlockableContentRemainingCount(Type::CAR) > 0);  // cars are not drawn
    // Locked cars remain at this point, and the overall check still has to say that nothing is
    // left.
    EXPECT_FALSE(datas->HasRandomUnlockableContentRemaining());
}

TEST_F(RulesTest, UnlockRandomUnlocksTheDrawnIndex) {
    eng::Random::Seed(11);
    const game::UnlockableContentPtr item = datas->UnlockRandomUnlockableContent(Type::FLAG, 0);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(datas->IsContentUnlocked(item));
    // Index 0 plus the one drawn item.
    EXPECT_EQ(datas->unlockedFlags().size(), 2u);
    // The flag is already clear because the unlock has written the file, which the next line
    // compares with memory.
    EXPECT_FALSE(datas->dirty());
    EXPECT_EQ(OnDisk().unlockedFlags, datas->unlockedFlags());
}

TEST_F(RulesTest, UnlockContentAppendsOnceAndOwnershipIgnoresClaimType) {
    // Clearing the flag first gives the checks below a known start.
    datas->SetDirty(false);
    // Index 0 is owned already, so the call reports false and adds nothing.
    EXPECT_FALSE(datas->UnlockContent(Type::WHEEL, 0));
    EXPECT_FALSE(datas->dirty());
    EXPECT_TRUE(datas->UnlockContent(Type::WHEEL, 2));
    EXPECT_TRUE(datas->UnlockContent(Type::WHEEL, 1));
    EXPECT_FALSE(datas->dirty());
    EXPECT_EQ(datas->unlockedWheels(), (std::vector<int32_t>{0, 2, 1}));  // not sorted
    EXPECT_EQ(OnDisk().unlockedWheels, (std::vector<int32_t>{0, 2, 1}));
    EXPECT_FALSE(datas->UnlockContent(Type::WHEEL, 2));
    EXPECT_EQ(datas->unlockedWheels().size(), 3u);
    // Ownership goes by kind and index, so passing VIP does not change the answer. The FX check
    // below shows that each kind has its own list: wheel 2 is owned, FX 2 is not.
    EXPECT_TRUE(datas->IsContentUnlocked(Type::WHEEL, 2, ClaimType::VIP));
    EXPECT_FALSE(datas->IsContentUnlocked(Type::FX, 2, ClaimType::Shop));
}

TEST_F(RulesTest, ContentIndexAndEquippedItems) {
    const auto& flags = assets.unlockableRealistFlagScriptableArray;
    EXPECT_EQ(datas->GetContentIndex(flags[2]), 2);
    // An item of the right kind that is not in the catalogue gives -1.
    EXPECT_EQ(datas->GetContentIndex(test::Item(Type::FLAG, ClaimType::Shop)), -1);

    std::vector<game::UnlockableContentPtr> equipped;
    // The action is static and the handler captures a local vector. The scoped connection is
    // declared after the vector, so it is released before the vector goes away.
    eng::ScopedConnection c = GameDatas::onEquipUnlockableContentAction.Add(
        [&](const game::UnlockableContentPtr& i) { equipped.push_back(i); });
    datas->SetDirty(false);
    datas->SetCurrentUnlockableContent(Type::FLAG, 2);
    EXPECT_FALSE(datas->dirty());
    EXPECT_EQ(OnDisk().selectedFlag, 2);
    EXPECT_EQ(datas->selectedFlag(), 2);
    EXPECT_EQ(datas->GetCurrentUnlockableContent(Type::FLAG), flags[2]);
    // One selection raises exactly one event, carrying the catalogue's own item.
    EXPECT_EQ(equipped, std::vector<game::UnlockableContentPtr>{flags[2]});
}

TEST_F(RulesTest, UpgradeRaisesTheLevelAndAsksForTheCarToBeSetUp) {
    std::vector<game::UnlockableContentPtr> applied;
    eng::ScopedConnection c = GameDatas::onApplyCarUpgrades.Add(
        [&](const game::UnlockableContentPtr& car) { applied.push_back(car); });
    datas->SetCurrentUnlockableContent(Type::CAR, 0);
    datas->UpgradeCars(0);
    datas->UpgradeCars(0);
    // Levels are indexed by car, so two upgrades of car 0 leave the others at 0.
    EXPECT_EQ(datas->carLevels(), (std::vector<int32_t>{2, 0, 0}));
    EXPECT_EQ(OnDisk().carLevels, (std::vector<int32_t>{2, 0, 0}));
    EXPECT_EQ(datas->selectedCarLevel(), 2);
    // A level at the top of its range stays there.
    datas->SetCarLevels({INT32_MAX, 0, 0});
    // Adding one here would overflow a signed 32-bit value, which is undefined behaviour in C++,
    // so the level has to stop at the maximum.
    datas->UpgradeCars(0);
    EXPECT_EQ(datas->carLevels()[0], INT32_MAX);
    datas->TryCars();
    EXPECT_EQ(applied.size(), 4u);
    EXPECT_EQ(applied.back(), assets.unlockableRealistCarScriptableArray[0]);
}

TEST_F(RulesTest, ShopPredicateAtAndAroundThePrices) {
    config.game.firstBuyPrice = 250;
    config.game.classicBuyPrice = 1000;
    // Own two of each kind so only the classic price applies, one item left per kind.
    for (Type t : {Type::BODY, Type::WHEEL, Type::FLAG}) datas->UnlockContent(t, 1);
    struct Case {
        uint64_t coins;
        bool affordable;
    };
    // The price is inclusive: 999 coins are too few, and exactly 1000 are enough.
    for (const Case c : {Case{999, false}, Case{1000, true}, Case{1001, true}}) {
        datas->SetSoftCurrency(c.coins);
        EXPECT_EQ(datas->HasShopPurchaseAvailable(), c.affordable) << c.coins << " coins";
    }
    // Nothing left to draw: the classic price buys nothing; FX plays no part.
    for (Type t : {Type::BODY, Type::WHEEL, Type::FLAG}) datas->UnlockContent(t, 2);
    // 5000 coins cover both prices, and FX items 1 and 2 are still locked, yet the answer is no
    // because bodies, wheels and flags are all owned.
    datas->SetSoftCurrency(5000);
    EXPECT_FALSE(datas->HasShopPurchaseAvailable());
    // Owning at most one of a kind offers the first price.
    datas->SetUnlockedWheels({0});
    // Wheels are back to one owned item, so the first price of 250 applies to them and there are
    // wheels to draw again.
    datas->SetSoftCurrency(250);
    EXPECT_TRUE(datas->HasShopPurchaseAvailable());
    datas->SetSoftCurrency(249);
    EXPECT_FALSE(datas->HasShopPurchaseAvailable());
    // Coins are taken as their low 32 bits, signed.
    datas->SetSoftCurrency(0x1'0000'0000ull + 250);
    // The low half of this amount is 250, exactly the first price. The next amount reads as -1,
    // which is below any price here.
    EXPECT_TRUE(datas->HasShopPurchaseAvailable());
    datas->SetSoftCurrency(0xFFFF'FFFFull);  // −1
    EXPECT_FALSE(datas->HasShopPurchaseAvailable());
}

TEST_F(RulesTest, GaragePredicateAtAndAroundThePrices) {
    config.game.carUpgradeCount = 2;
    // The car's current level picks the price: level 0 pays 500, level 1 pays 1500, and level 2
    // has reached the upgrade count and has nothing more to buy.
    config.game.upgradePricesArray = {500, 1500};
    // Cars cost 0, 1000, 2000; own car 0 and 1, car 2 costs 2000.
    datas->UnlockContent(Type::CAR, 1);
    struct Case {
        const char* what;
        std::vector<int32_t> levels;
        uint64_t coins;
        bool affordable;
    };
    // Car 1 is at level 2 throughout, so only car 0 can offer an upgrade. Car 2 is not owned, so
    // its level 0 must not offer the 500 upgrade: the row with 1999 coins would come out true if
    // it did.
    const std::vector<Case> cases = {
        {"first upgrade at exactly its price", {0, 2, 0}, 500, true},
        {"one coin short of the first upgrade", {0, 2, 0}, 499, false},
        {"second upgrade at exactly its price", {1, 2, 0}, 1500, true},
        {"fully upgraded: only the car for sale", {2, 2, 0}, 1999, false},
        {"fully upgraded: the car at exactly its price", {2, 2, 0}, 2000, true},
    };
    for (const Case& c : cases) {
        datas->SetCarLevels(c.levels);
        datas->SetSoftCurrency(c.coins);
        EXPECT_EQ(datas->HasGaragePurchaseAvailable(), c.affordable) << c.what;
    }
}

TEST_F(RulesTest, TournamentCooldown) {
    const uint32_t now = test::Utc(2026, 5, 1);
    eng::Clock::SetOverride(now);
    // The lock is checked as well as the time: no cooldown is running here, and the answer is
    // still no.
    EXPECT_FALSE(datas->HasTournamentAvailable());  // still locked
    datas->SetTournamentIsUnlocked(true);
    EXPECT_TRUE(datas->HasTournamentAvailable());  // the stored end is 0
    // Despite its name the field holds the moment the cooldown ends, not a duration. utcTime
    // follows the overridden clock, so the end is counted from now.
    datas->SetTournamentCooldownRemainingTime(game::ApplicationManager::utcTime() +
                                              config.game.tournamentCooldown);
    struct Case {
        uint32_t after;
        bool ready;
    };
    // The default cooldown is 28800 seconds, eight hours. One second before the end is still too
    // early, and the end itself already counts as ready.
    for (const Case c :
         {Case{0, false}, Case{28799, false}, Case{28800, true}, Case{90000, true}}) {
        eng::Clock::SetOverride(now + c.after);
        EXPECT_EQ(datas->HasTournamentAvailable(), c.ready) << c.after << " s after the win";
    }
}

TEST_F(RulesTest, DailyGiftDateIsNow) {
    eng::Clock::SetOverride(test::Utc(2026, 2, 3));
    datas->SetDirty(false);
    datas->UpdateLastDailyGiftDate();
    // Memory and file are checked separately, because the update has to reach both without a
    // separate save call.
    EXPECT_EQ(datas->savedDatas().lastDailyGiftDate, test::Utc(2026, 2, 3));
    EXPECT_EQ(OnDisk().lastDailyGiftDate, test::Utc(2026, 2, 3));
}

}  // namespace
