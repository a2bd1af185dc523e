// The shop in the real game, headless, through the player's start and the
// UI driver: a random body won in the shop and equipped is on the preview,
// in the save and on the level's car when the level starts; the random
// unlock only ever lands on a still-locked coin item, costs the first price
// once and the classic price after, and is refused (nothing spent, a notice
// and a log line) when the coins are short or nothing is left; equipping an
// item not owned or not in the catalogue changes nothing in the save; the
// tabs page their items and the arrows wrap; every still-locked coin item is
// as likely to be drawn.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "ads/ads.h"
#include "ads/native_ad_manger.h"
#include "app/application_manager.h"
#include "content/vehicle_looks.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/fake_input.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer_component.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/text.h"
#include "level/game_manager.h"
#include "level/play_content.h"
#include "play_session.h"
#include "ui/car_preview.h"
#include "ui/framework/strings.h"
#include "ui/framework/ui_driver.h"
#include "ui/framework/ui_manager.h"
#include "ui/main_panel.h"
#include "ui/shop_panel.h"
#include "vehicle/car_body.h"
#include "vehicle/tire.h"
#include "vehicle/trail_effect.h"

namespace {

using game::ClaimType;
using game::ShopPanel;
using game::UiDriver;
using game::UnlockableContentType;

// Reads the whole file without any newline conversion, so two reads can be compared byte for byte
// to show that nothing was saved in between. A file that cannot be opened gives an empty string.
std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives the paint's material name, or an empty string when there is no body or the body carries no
// material.
std::string PaintOf(const game::UnlockableContentPtr& body) {
    const game::MaterialName* m = body ? body->contentToLoadMat() : nullptr;
    return m ? m->name : "";
}

// Every test starts on the home page with a car in the level, reached through the game's own
// start, with test ads whose videos pay out.
class ShopScenario : public ::testing::Test {
  protected:
    void SetUp() override {
        session = std::make_unique<test::PlaySession>(game::LevelPlaySetup{});
        game::AdsSetup ads;
        ads.ads = game::PublisherServices::AdMode::Ready;  // videos watched to the end
        // The ads and their first-scene builder are registered between creating the session and
        // opening the first scene, so that they are in place when the scene is built.
        game::InstallAds(ads);
        game::RegisterInitScene(game::BuildAdsOfFirstScene);
        session->OpenFromFirstScene();
        ASSERT_TRUE(session->RunUntil(
            [&] { return UiDriver::CurrentPanel() == "MainPanel" && session->car(); }, 20.0))
            << "the player's start did not reach the home page";
        session->Frames(120);  // the home page's own start-up sequence
    }
    void TearDown() override {
        // The game goes first, while the publisher services it may still use exist. The three
        // resets after it clear static state that would otherwise carry over into the next test.
        session.reset();
        game::ResetDesktopPublisher();
        game::DesktopPublisherServices::SetAdsOverride(std::nullopt);
        game::PublisherServices::SetCurrent(nullptr);
    }
    game::AUIManager* ui() const { return game::AUIManager::Current(); }
    ShopPanel* shop() const { return ui()->GetPanel<ShopPanel>(); }
    // Fetched from the session on each call and handed out by reference, so it must not be used
    // after TearDown has reset the session.
    game::GameDatas& datas() const { return *session->datas(); }
    void Press(const std::string& name) {
        ASSERT_TRUE(UiDriver::Press(name)) << name << " is not shown or cannot be pressed";
        session->Frames(3);
    }
    /// Opens the shop from the home page's button and waits until it takes clicks.
    void OpenShop() {
        ASSERT_TRUE(session->RunUntil([&] { return UiDriver::Press("ShopButton"); }, 5.0))
            << "the home page's shop button cannot be pressed";
        // The shop can be the current panel and still refuse clicks, so both conditions have to
        // hold before the test goes on.
        ASSERT_TRUE(session->RunUntil(
            [&] { return UiDriver::CurrentPanel() == "ShopPanel" && shop()->CanClick(); }, 3.0));
        session->Frames(50);  // the slides
    }
    /// Until the random unlock's highlight and celebration are over.
    bool Settle(double seconds = 6.0) {
        return session->RunUntil(
            [&] {
                if (shop()->isDrawing() || !shop()->CanClick()) return false;
                // The button list can hold empty entries, hence the null test before each one is
                // asked.
                for (const auto& b : shop()->skinBtns())
                    if (b && b->isCelebrating()) return false;
                return true;
            },
            seconds);
    }
    std::filesystem::path SaveFile() const { return session->root() / "product.sav"; }
    // Notices are read from the ad manager's current tip, which keeps the last one shown; with no
    // manager there is none, and the result is empty.
    std::string LastNotice() const {
        return game::NativeAdManger::HasInstance() ? game::NativeAdManger::Instance()->cur_tip : "";
    }
    std::unique_ptr<test::PlaySession> session;
};

TEST_F(ShopScenario, ARandomBodyWonAndEquippedInTheShopIsWornByTheLevelsCar) {
    // The balance is set before the shop opens so that the shop shows its prices and offers for
    // it.
    datas().SetSoftCurrency(5000);
    OpenShop();
    EXPECT_EQ(UiDriver::TextOf("ShopTitleText"), game::Strings::Get("shop.title"));
    game::CarPreview* preview = game::CarPreview::Current();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isShown());
    EXPECT_EQ(preview->currentMenuType(), game::CarPreview::MenuType::SHOP);

    const int price = game::CurrentGameSettings().firstBuyPrice;
    Press("Shop_UnlockRndBtn - Body");
    EXPECT_TRUE(shop()->isDrawing()) << "the highlight runs over the candidates first";
    ASSERT_TRUE(Settle());
    EXPECT_EQ(datas().softCurrency(), 5000u - static_cast<uint64_t>(price));
    // Two owned bodies are the starting one and the one just won. New items are added at the end,
    // so the won one is at position 1.
    ASSERT_EQ(datas().unlockedBodies().size(), 2u);
    const int won = datas().unlockedBodies()[1];
    EXPECT_EQ(datas().selectedBody(), won) << "the won item is equipped";
    const game::UnlockableContentPtr body =
        datas().GetUnlockableContent(UnlockableContentType::BODY, won);
    EXPECT_EQ(body->claimType, ClaimType::Shop);
    // The paint is compared by pointer below: the preview and later the level's car must use this
    // very shared material, not merely one that looks alike.
    const std::shared_ptr<eng::Material> paint = game::BodyPaint(PaintOf(body));
    ASSERT_NE(paint, nullptr);
    ASSERT_NE(preview->carBody(), nullptr);
    EXPECT_EQ(preview->carBody()->renderer()->sharedMaterial(), paint) << "the preview wears it";
    EXPECT_NE(shop()->FindButton(body)->selector(), nullptr);
    EXPECT_TRUE(shop()->FindButton(body)->selector()->activeSelf());
    // The price of the next draw is the classic one.
    EXPECT_EQ(shop()->currentPrice(), game::CurrentGameSettings().classicBuyPrice);

    // Back home, start: the level's car wears the paint.
    Press("ShopBackButton");
    ASSERT_TRUE(session->RunUntil([&] { return UiDriver::CurrentPanel() == "MainPanel"; }, 3.0));
    session->Frames(60);
    // The start button is pressed inside the wait because the home page may not take the press at
    // once after the return from the shop.
    ASSERT_TRUE(session->RunUntil([&] { return UiDriver::Press("StartButton"); }, 5.0));
    ASSERT_TRUE(session->RunUntil(
        [&] { return session->gm()->gameState == game::GameState::InGame; }, 10.0));
    ASSERT_NE(session->car(), nullptr);
    ASSERT_NE(session->car()->carBody(), nullptr);
    EXPECT_EQ(session->car()->carBody()->renderer()->sharedMaterial(), paint);

    // And it is saved.
    const std::string saved = FileBytes(SaveFile());
    // The save is searched as plain text, so this depends on the key being written without a space
    // after the colon; for body 3 it looks for "selectedBody":3.
    EXPECT_NE(saved.find("\"selectedBody\":" + std::to_string(won)), std::string::npos);
}

TEST_F(ShopScenario, ATrailEquippedInTheShopIsThrownByTheLevelsCarWhileItDrives) {
    // Unlocked directly instead of by a draw, so the test knows which trail it will equip.
    ASSERT_TRUE(datas().UnlockContent(UnlockableContentType::FX, 1));
    const game::UnlockableContentPtr sparks =
        datas().GetUnlockableContent(UnlockableContentType::FX, 1);
    OpenShop();
    Press("ShopTabFx");
    Press("Shop_FxSkin1Btn");
    EXPECT_EQ(datas().selectedFx(), 1);
    game::TrailEffect* trail = session->car()->GetComponent<game::TrailEffect>();
    ASSERT_NE(trail, nullptr) << "the player's car carries the trail effect";
    ASSERT_NE(trail->effect(), nullptr) << "equipped while the level waits: on at once";
    // The content is a variant; std::get throws if this trail were described by anything other
    // than a template.
    EXPECT_EQ(trail->effect()->name, std::get<game::NamedTemplate>(sparks->contentToLoad).name());

    Press("ShopBackButton");
    ASSERT_TRUE(session->RunUntil([&] { return UiDriver::CurrentPanel() == "MainPanel"; }, 3.0));
    session->Frames(60);
    ASSERT_TRUE(session->RunUntil([&] { return UiDriver::Press("StartButton"); }, 5.0));
    ASSERT_TRUE(session->RunUntil(
        [&] { return session->gm()->gameState == game::GameState::InGame; }, 10.0));
    // Fetched again after the start and not carried over from the home page, so the checks below
    // apply to the car that is driving.
    trail = session->car()->GetComponent<game::TrailEffect>();
    ASSERT_NE(trail, nullptr);
    session->Frames(30);
    // Thirty frames without a touch come first, to show that having a trail equipped is not enough
    // for it to be thrown.
    EXPECT_FALSE(trail->emitting()) << "a standing car throws nothing";
    eng::FakeInput::TouchBegin(0, {270.f, 700.f});  // the player holds the screen: the car drives
    // The touch stays down during the wait and is released only after the positions have been
    // read, so wheel and effect are compared while the car drives.
    EXPECT_TRUE(session->RunUntil([&] { return trail->emitting(); }, 6.0))
        << "the gripping back wheel never threw the effect";
    // It follows the back wheel, under its centre.
    const eng::Vec3 wheel = session->car()->backTire()->transform()->position();
    const eng::Vec3 at = trail->effect()->transform()->position();
    EXPECT_NEAR(at.x, wheel.x, 0.5f);
    // Sideways a small gap is allowed, but the effect has to sit strictly below the wheel's
    // centre.
    EXPECT_LT(at.y, wheel.y);
    eng::FakeInput::TouchEnd(0);
    // "No trail" takes it off.
    ASSERT_TRUE(game::TryEquipItem(datas(), UnlockableContentType::FX, 0));
    EXPECT_EQ(trail->effect(), nullptr);
}

TEST_F(ShopScenario, TheRandomUnlockLandsOnlyOnLockedCoinItemsUntilNoneIsLeft) {
    datas().SetSoftCurrency(100000);
    OpenShop();
    const auto& bodies = datas().GetUnlockableContentArray(UnlockableContentType::BODY);
    // The catalogue indices that a draw may land on. It is built from the claim type alone,
    // independently of the game's own count of what remains.
    std::set<int> coinItems;
    for (size_t i = 0; i < bodies.size(); ++i)
        if (bodies[i]->claimType == ClaimType::Shop) coinItems.insert(static_cast<int>(i));
    // Tracked by the test itself, starting from what a new player owns, so a repeated win can be
    // noticed.
    std::set<int> owned(datas().unlockedBodies().begin(), datas().unlockedBodies().end());
    int draws = 0;
    while (datas().RandomUnlockableContentRemainingCount(UnlockableContentType::BODY) > 0) {
        SCOPED_TRACE("draw " + std::to_string(draws));
        const uint64_t before = datas().softCurrency();
        const int price = game::RandomUnlockPrice(datas(), UnlockableContentType::BODY);
        // With one body owned the first price applies; from the second draw on at least two are
        // owned and the classic price is expected.
        EXPECT_EQ(price, owned.size() <= 1 ? game::CurrentGameSettings().firstBuyPrice
                                           : game::CurrentGameSettings().classicBuyPrice);
        Press("Shop_UnlockRndBtn - Body");
        ASSERT_TRUE(Settle());
        // The newest unlock is last in the list, which identifies the item this draw gave.
        const int won = datas().unlockedBodies().back();
        EXPECT_TRUE(coinItems.count(won)) << "a coin item";
        EXPECT_FALSE(owned.count(won)) << "not one owned already";
        owned.insert(won);
        EXPECT_EQ(datas().softCurrency(), before - static_cast<uint64_t>(price));
        EXPECT_EQ(datas().selectedBody(), won);
        // The page on show holds the won item.
        EXPECT_NE(shop()->FindButton(bodies[static_cast<size_t>(won)]), nullptr);
        // Stops the test if the remaining count never reaches zero; without this limit a draw that
        // unlocked nothing would loop for ever.
        ASSERT_LT(++draws, 40);
    }
    // The loop has shown that no wrong item was won; this shows that no coin item was left out
    // when the game reported none remaining.
    for (int i : coinItems) EXPECT_TRUE(owned.count(i)) << "coin item " << i << " never drawn";
    // Nothing left: neither the random unlock nor the free coins are offered,
    // and a press anyway (a stale tap) spends nothing.
    EXPECT_FALSE(shop()->randomBuyBtn()->gameObject()->activeSelf());
    EXPECT_FALSE(shop()->freeMoneyRVBtn()->gameObject()->activeSelf());
    const uint64_t coins = datas().softCurrency();
    const std::string saved = FileBytes(SaveFile());
    eng::LogCapture log;
    // The button is hidden by now and cannot be pressed through the driver, so its handler is
    // called directly.
    shop()->OnClickRandomUnlock();
    session->Frames(2);
    EXPECT_EQ(datas().softCurrency(), coins);
    EXPECT_EQ(FileBytes(SaveFile()), saved);
    EXPECT_EQ(LastNotice(), game::Strings::Get("shop.refuse.none"));
    EXPECT_EQ(log.CountContaining("random BODY unlock refused"), 1);
}

TEST_F(ShopScenario, ARandomUnlockWithTooFewCoinsIsRefusedAndSpendsNothing) {
    // The balance is below the price of the first draw but not zero, so the notice has a real
    // difference to report.
    datas().SetSoftCurrency(100);
    OpenShop();
    const std::string saved = FileBytes(SaveFile());
    eng::LogCapture log;
    Press("Shop_UnlockRndBtn - Body");
    session->Frames(10);
    EXPECT_FALSE(shop()->isDrawing());
    EXPECT_EQ(datas().softCurrency(), 100u);
    EXPECT_EQ(datas().unlockedBodies().size(), 1u);
    EXPECT_EQ(FileBytes(SaveFile()), saved);
    // The notice names the coins that are missing, not the price: if the first price were 500, it
    // would say 400.
    EXPECT_EQ(LastNotice(), eng::Format(game::Strings::Get("shop.refuse.coins"),
                                        game::CurrentGameSettings().firstBuyPrice - 100));
    EXPECT_EQ(log.CountContaining("random BODY unlock refused: 100 coins for a price of"), 1);
    // The free coins by video are offered instead, and pay.
    ASSERT_TRUE(shop()->freeMoneyRVBtn()->gameObject()->activeSelf());
    Press("ShopFreeCoinsButton");
    // The reward arrives only when the video has ended, so the wait is for the balance to rise and
    // not for a fixed number of frames.
    ASSERT_TRUE(session->RunUntil([&] { return datas().softCurrency() > 100u; }, 15.0))
        << "the video's reward never came";
    // The exact sum shows that the reward was paid once.
    EXPECT_EQ(datas().softCurrency(), 100u + game::CurrentGameSettings().softGainByMoneyRV);
    EXPECT_FALSE(shop()->freeMoneyRVBtn()->gameObject()->activeSelf());
}

TEST_F(ShopScenario, EquippingIsRefusedForItemsNotOwnedOrNotInTheCatalogue) {
    OpenShop();
    const auto& flags = datas().GetUnlockableContentArray(UnlockableContentType::FLAG);
    int lockedShopFlag = -1, tournamentFlag = -1;
    // Finds the first locked flag of each kind in the catalogue instead of relying on fixed
    // positions. An index of -1 means none was found, and the assertions after the loop stop the
    // test in that case.
    for (size_t i = 0; i < flags.size(); ++i) {
        if (datas().IsContentUnlocked(flags[i])) continue;
        if (flags[i]->claimType == ClaimType::Shop && lockedShopFlag < 0)
            lockedShopFlag = static_cast<int>(i);
        if (flags[i]->claimType == ClaimType::Tournament && tournamentFlag < 0)
            tournamentFlag = static_cast<int>(i);
    }
    ASSERT_GE(lockedShopFlag, 0);
    ASSERT_GE(tournamentFlag, 0);
    struct Case {
        UnlockableContentType type;
        int index;
        const char* noticeKey;
        const char* logFragment;
    };
    // The first two rows are real items that are not owned, one sold for coins and one won in a
    // tournament. The last two lie outside the catalogue, above and below its range.
    const Case cases[] = {
        {UnlockableContentType::FLAG, lockedShopFlag, "shop.refuse.not_owned", "is not owned"},
        {UnlockableContentType::FLAG, tournamentFlag, "shop.refuse.not_owned", "is not owned"},
        {UnlockableContentType::BODY, 999, "shop.refuse.unknown", "there is no BODY item 999"},
        {UnlockableContentType::WHEEL, -1, "shop.refuse.unknown", "there is no WHEEL item -1"},
    };
    const std::string saved = FileBytes(SaveFile());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logFragment);
        // A new capture for each row, so the count of 1 belongs to that row alone.
        eng::LogCapture log;
        std::string notice;
        EXPECT_FALSE(game::TryEquipItem(datas(), c.type, c.index, &notice));
        EXPECT_EQ(notice, game::Strings::Get(c.noticeKey));
        EXPECT_EQ(log.CountContaining(c.logFragment), 1);
        // All three selections are checked for every row, so a refusal that changed another type's
        // item would show too.
        EXPECT_EQ(datas().selectedFlag(), 0);
        EXPECT_EQ(datas().selectedBody(), 0);
        EXPECT_EQ(datas().selectedWheel(), 0);
        EXPECT_EQ(FileBytes(SaveFile()), saved);
    }
    // A tap on a locked tournament flag says where it comes from, changes nothing.
    Press("ShopTabFlag");
    // The page follows from the flag's position in the tab's own list, which can differ from its
    // catalogue index. At position 13 with six buttons to a page, 13 / 6 gives page 2.
    const int pageOfTournamentFlag = [&] {
        const auto& list = shop()->ClassicAssets(2);
        const auto at =
            std::find(list.begin(), list.end(), flags[static_cast<size_t>(tournamentFlag)]);
        return static_cast<int>(at - list.begin()) / shop()->m_btnCountPerPage;
    }();
    // A newly opened tab starts on page 0, so the page number is also the number of presses to the
    // right.
    for (int i = 0; i < pageOfTournamentFlag; ++i) Press("ShopRightArrow");
    game::SkinBtn* button = shop()->FindButton(flags[static_cast<size_t>(tournamentFlag)]);
    ASSERT_NE(button, nullptr);
    // A tournament item shows the trophy in place of the lock that marks other locked items.
    EXPECT_TRUE(button->trophyCache()->activeSelf());
    EXPECT_FALSE(button->lockContainer()->activeSelf());
    Press(button->gameObject()->name);
    EXPECT_EQ(LastNotice(), game::Strings::Get("shop.hint.tournament"));
    EXPECT_EQ(datas().selectedFlag(), 0);
    // Once owned, a tap equips it and the preview shows it.
    ASSERT_TRUE(datas().UnlockContent(UnlockableContentType::FLAG, tournamentFlag));
    // The item was unlocked behind the shop's back, so the buttons are told to refresh before the
    // tap.
    game::SkinBtn::UpdateAllBtnAction.Raise();
    Press(button->gameObject()->name);
    EXPECT_EQ(datas().selectedFlag(), tournamentFlag);
    EXPECT_TRUE(button->selector()->activeSelf());
    EXPECT_EQ(game::CarPreview::Current()->shownFlag(), flags[static_cast<size_t>(tournamentFlag)]);
}

TEST_F(ShopScenario, TabsArePagedAndTheArrowsWrapRound) {
    OpenShop();
    // Ties a tab's index to the button that opens it and to the first part of its item buttons'
    // names, which continue with the position in the list.
    struct Case {
        int tab;
        const char* tabButton;
        const char* prefix;
    };
    const Case cases[] = {{0, "ShopTabBody", "Shop_BodySkin"},
                          {1, "ShopTabWheel", "Shop_WheelSkin"},
                          {2, "ShopTabFlag", "Shop_FlagSkin"},
                          {3, "ShopTabFx", "Shop_FxSkin"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tabButton);
        // The shop opens on the body tab in a fresh game, so the first row needs no press.
        if (c.tab != 0) Press(c.tabButton);
        ASSERT_EQ(shop()->currentTabIndex(), c.tab);
        EXPECT_EQ(shop()->currentPageIndex(), 0);
        const int n = shop()->m_btnCountPerPage;
        const auto& classic = shop()->ClassicAssets(c.tab);
        const auto& rv = shop()->RVAssets(c.tab);
        const int pages = shop()->PageCount(c.tab);
        // Both halves round up, and the longer list decides. With six buttons to a page, 13
        // regular items need (13 + 5) / 6 = 3 pages, and five video items, two to a page, need (5
        // + 1) / 2 = 3.
        EXPECT_EQ(pages, std::max<int>((static_cast<int>(classic.size()) + n - 1) / n,
                                       (static_cast<int>(rv.size()) + 1) / 2));
        for (int page = 0; page < pages; ++page) {
            SCOPED_TRACE("page " + std::to_string(page));
            ASSERT_EQ(shop()->currentPageIndex(), page);
            // The grid holds the page's share of the coin, mission and tournament items.
            for (int i = 0; i < static_cast<int>(classic.size()); ++i) {
                // Checked in both directions: an item must be there on its own page and absent on
                // the others. With six to a page, item 7 belongs to page 1 only.
                const bool here = i / n == page;
                EXPECT_EQ(UiDriver::Find(c.prefix + std::to_string(i) + "Btn") != nullptr, here)
                    << "item " << i;
            }
            for (int i = 0; i < static_cast<int>(rv.size()); ++i)
                if (i / 2 == page)
                    EXPECT_NE(UiDriver::Find(c.prefix + std::to_string(i) + "Btn_RV"), nullptr);
            EXPECT_EQ(UiDriver::Find("ShopLeftArrow") != nullptr, page != 0);
            // Stops at the last page, so the loop ends there and the wrap is tested separately
            // below.
            if (page + 1 < pages) Press("ShopRightArrow");
        }
        if (pages > 1) {
            // The arrows wrap: right on the last page shows page 0, left on 0 the last.
            shop()->OnClickRightArrow();
            EXPECT_EQ(shop()->currentPageIndex(), 0);
            shop()->OnClickLeftArrow();
            EXPECT_EQ(shop()->currentPageIndex(), pages - 1);
        }
    }
    // The tab and page are kept when the shop is left and opened again.
    const int page = shop()->currentPageIndex();
    Press("ShopBackButton");
    ASSERT_TRUE(session->RunUntil([&] { return UiDriver::CurrentPanel() == "MainPanel"; }, 3.0));
    session->Frames(60);
    OpenShop();
    EXPECT_EQ(shop()->currentTabIndex(), 3);
    EXPECT_EQ(shop()->currentPageIndex(), page);
}

TEST_F(ShopScenario, TheHomePagesShopBadgeSaysWhetherACoinItemIsWithinReach) {
    // Returns to the home page and lets it run for half a minute's worth of nothing but 30 frames,
    // so its badges are up to date when they are read.
    const auto backHome = [&] {
        Press("ShopBackButton");
        ASSERT_TRUE(
            session->RunUntil([&] { return UiDriver::CurrentPanel() == "MainPanel"; }, 3.0));
        session->Frames(30);
    };
    const int first = game::CurrentGameSettings().firstBuyPrice;
    struct Case {
        uint64_t coins;
        bool badge;
    };
    // The limit is tested from both sides: one coin short shows no badge, exactly the first price
    // does.
    const Case cases[] = {{0, false},
                          {static_cast<uint64_t>(first - 1), false},
                          {static_cast<uint64_t>(first), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        datas().SetSoftCurrency(c.coins);
        OpenShop();  // and back: the home page refreshes its badges when shown
        backHome();
        EXPECT_EQ(ui()->GetPanel<game::MainPanel>()->shopBadgeShown(), c.badge);
    }
    // Spending the coins on a body takes the badge away.
    OpenShop();
    // The last row left exactly the first price, so this one draw uses up the whole balance.
    Press("Shop_UnlockRndBtn - Body");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(datas().softCurrency(), 0u);
    backHome();
    EXPECT_FALSE(ui()->GetPanel<game::MainPanel>()->shopBadgeShown());
}

TEST_F(ShopScenario, EveryLockedCoinItemIsAsLikelyToBeDrawn) {
    // Three of the coin bodies owned: the draw is over the others only.
    for (int i : {2, 5, 9}) datas().UnlockContent(UnlockableContentType::BODY, i);
    const int remaining =
        datas().RandomUnlockableContentRemainingCount(UnlockableContentType::BODY);
    // With too few items left, an even spread would say little about the draw.
    ASSERT_GT(remaining, 3);
    // The fixed seed makes the sequence the same on every run, so the tolerance below cannot fail
    // by chance from one run to the next.
    eng::Random::Seed(20261225);
    std::map<int, int> counts;
    const int draws = remaining * 1000;
    // The selection only picks an item and unlocks nothing, so the set drawn from stays the same
    // for all draws; the check in the loop below confirms that the items are still locked.
    for (int i = 0; i < draws; ++i)
        ++counts[datas().SelectRandomUnlockableContent(UnlockableContentType::BODY, 0).index];
    // As many different results as remaining items means that each one came up at least once.
    EXPECT_EQ(static_cast<int>(counts.size()), remaining);
    for (const auto& [index, count] : counts) {
        EXPECT_FALSE(
            datas().IsContentUnlocked(UnlockableContentType::BODY, index, ClaimType::Shop));
        EXPECT_EQ(datas().GetUnlockableContent(UnlockableContentType::BODY, index)->claimType,
                  ClaimType::Shop);
        // Each item is expected 1000 times whatever their number. The standard deviation is the
        // root of 1000 * (1 - 1/remaining): about 27 for four items, and below 32 for any number
        // of them.
        EXPECT_NEAR(count, 1000, 120) << "body " << index;  // > 4 standard deviations
    }
}

}  // namespace
