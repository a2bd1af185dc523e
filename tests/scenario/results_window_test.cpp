// The result screens in real frames (SDL's offscreen driver and Mesa), in
// one run from the home page: the win popup with its title, purse, gift
// gauge and collect buttons; the lose popup with its continue and no-thanks
// buttons; the item unlock popup of a full gauge with the item, the claim
// and the lose-it buttons. CRESTLINE_KEEP_FRAMES=<folder> keeps the pictures.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>

#include "ads/ads.h"
#include "engine/render/bitmap.h"
#include "engine/render/renderer.h"
#include "engine/widgets/rect_transform.h"
#include "play_session.h"
#include "screen_pixels.h"
#include "ui/framework/ui_driver.h"
#include "ui/framework/ui_manager.h"
#include "ui/item_unlock_popup.h"
#include "ui/lose_popup.h"
#include "ui/win_popup.h"

namespace {

using game::UiDriver;

/// What the pixels inside a shown element's screen rectangle hold.
struct Region {
    int pixels = 0;
    int white = 0;
    int green = 0;  // go buttons, the win ribbon
    int red = 0;    // the lose ribbon
    int gold = 0;   // coins, the gauge fill
    std::set<int> tones;
};

Region Inspect(const eng::Bitmap& shot, const std::string& objectName) {
    Region out;
    test::ForEachPixelOf(shot, objectName, [&](const eng::Color& c, int, int) {
        ++out.pixels;
        out.white += c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
        out.green += c.g > 0.6f && c.r < 0.4f && c.b < 0.5f;
        out.red += c.r > 0.8f && c.g < 0.4f && c.b < 0.4f;
        out.gold += c.r > 0.8f && c.g > 0.55f && c.g < 0.9f && c.b < 0.35f;
        out.tones.insert(static_cast<int>(c.r * 15) * 256 + static_cast<int>(c.g * 15) * 16 +
                         static_cast<int>(c.b * 15));
    });
    return out;
}

/// A button drawn in its colour with a label on it.
void ExpectButton(const eng::Bitmap& shot, const std::string& name, int Region::*colour) {
    SCOPED_TRACE(name);
    const Region r = Inspect(shot, name);
    EXPECT_GT(r.*colour, r.pixels / 4) << "the button's colour is missing";
    EXPECT_GT(r.white, r.pixels / 60) << "no label on the button";
}

TEST(ResultsWindow, TheWinItemAndLosePopupsShowTheirTitlesAndButtons) {
    // From the home page, as a player starts: no level starts by itself.
    test::PlaySession session({false, "", ""}, true);
    ASSERT_NE(eng::Renderer::TryGet(), nullptr) << "the offscreen driver opened no window";
    std::ofstream(session.root() / "publisher.json")
        << R"({"adSeconds": 1, "interstitialFromLevel": 1000})";
    game::InstallAds();
    game::RegisterInitScene(game::BuildAdsOfFirstScene);
    session.OpenFromFirstScene();
    ASSERT_TRUE(session.WaitForLevel(20.0));
    auto inGame = [&] { return session.gm()->gameState == game::GameState::InGame; };
    // The start button, once the level behind the home page is built (and
    // the guide's play button when the guide comes first).
    auto start = [&] {
        if (!session.RunUntil(
                [&] {
                    return session.car() && session.gm()->gameState == game::GameState::InMenu &&
                           UiDriver::Find("StartButton");
                },
                10.0))
            return false;
        // The page slides in under its click blocker: press again until the race runs.
        for (int attempt = 0; attempt < 20 && !inGame(); ++attempt) {
            if (!UiDriver::Press("GuidePlayButton")) UiDriver::Press("StartButton");
            session.Frames(20);
        }
        return inGame();
    };
    ASSERT_TRUE(start());

    // A win with 37 coins and the gauge going from 25 % to 50 %.
    session.datas()->SetLevelGiftProgression(1);  // the win makes it 2
    session.level()->AddLevelCurrency(37);
    session.level()->OnLevelWon();
    ASSERT_TRUE(session.RunUntil([&] { return UiDriver::Find("NormalCollectBtn"); }, 8.0));
    session.Frames(40);  // the row has faded in
    const eng::Bitmap win = test::CaptureFrame(session, "win-popup.png");
    EXPECT_EQ(UiDriver::TextOf("WinTitle"), "恭喜通关");
    const Region ribbon = Inspect(win, "WinRibbon");
    EXPECT_GT(ribbon.green, ribbon.pixels / 3) << "no green title ribbon";
    EXPECT_GT(ribbon.white, ribbon.pixels / 30) << "no title text";
    EXPECT_GT(Inspect(win, "WinPurse").gold, 50) << "the purse is not drawn";
    EXPECT_EQ(UiDriver::TextOf("GiftGaugeText"), "50%");
    // Its shadow shows the same figure (else two figures are drawn over each other).
    EXPECT_EQ(UiDriver::TextOf("GiftGaugePercentShadow"), "50%");
    const Region fill = Inspect(win, "GiftGaugeFill");
    EXPECT_GT(fill.gold, fill.pixels / 3) << "the gauge's fill is not drawn";
    EXPECT_GT(Inspect(win, "GiftGaugeFill").pixels, Inspect(win, "GiftGaugeTrack").pixels / 3);
    ExpectButton(win, "RVCollectBtn", &Region::green);
    EXPECT_EQ(UiDriver::TextOf("RVCollectBtn"), "111");
    EXPECT_EQ(UiDriver::TextOf("NormalCollectBtn"), "37");
    ASSERT_TRUE(test::PressWhenShown(session, "NormalCollectBtn", 2.0));
    ASSERT_TRUE(session.RunUntil([&] { return UiDriver::CurrentPanel() == "MainPanel"; }, 10.0))
        << "not back home";
    ASSERT_TRUE(start());

    // A failure: the lose popup with both buttons once no thanks is there.
    session.level()->OnLevelFailed();
    ASSERT_TRUE(session.RunUntil([&] { return UiDriver::Find("LoseNoThanksBtn"); }, 6.0));
    session.Frames(10);
    const eng::Bitmap lose = test::CaptureFrame(session, "lose-popup.png");
    EXPECT_EQ(UiDriver::TextOf("LoseTitle"), "挑战失败");
    const Region loseRibbon = Inspect(lose, "LoseRibbon");
    EXPECT_GT(loseRibbon.red, loseRibbon.pixels / 3) << "no red title ribbon";
    EXPECT_GT(loseRibbon.white, loseRibbon.pixels / 30) << "no title text";
    ExpectButton(lose, "RetryRVBtn", &Region::green);
    EXPECT_GT(Inspect(lose, "LoseNoThanksBtn").white, 100) << "no label on no thanks";
    ASSERT_TRUE(test::PressWhenShown(session, "LoseNoThanksBtn", 2.0));
    ASSERT_TRUE(session.RunUntil([&] { return UiDriver::CurrentPanel() == "MainPanel"; }, 10.0))
        << "not back home";
    ASSERT_TRUE(start());

    // The fourth win fills the gauge: the item unlock popup.
    session.datas()->SetLevelGiftProgression(3);
    session.level()->OnLevelWon();
    ASSERT_TRUE(
        session.RunUntil([&] { return UiDriver::Find("ItemUnlock_ShopType_NoThanksBtn"); }, 10.0));
    session.Frames(20);
    const eng::Bitmap item = test::CaptureFrame(session, "item-unlock-popup.png");
    const Region itemRibbon = Inspect(item, "ItemUnlockPopupRibbon");
    EXPECT_GT(itemRibbon.gold, itemRibbon.pixels / 3) << "no gold title ribbon";
    EXPECT_GT(itemRibbon.white, itemRibbon.pixels / 30) << "no title text";
    EXPECT_EQ(UiDriver::TextOf("ItemUnlockPopupTitle"), "获得新道具");
    EXPECT_GT(Inspect(item, "ItemUnlockPopupIcon").tones.size(), 8u) << "no item icon";
    EXPECT_FALSE(UiDriver::TextOf("ItemUnlockPopupItemName").value_or("").empty())
        << "the item has no name on the card";
    ExpectButton(item, "ItemUnlock_ShopType_RV_ClaimBtn", &Region::green);
    EXPECT_GT(Inspect(item, "ItemUnlock_ShopType_NoThanksBtn").white, 100) << "no label on lose it";
    EXPECT_NE(UiDriver::Find("ItemUnlock_ShopType_autoEquipBtn"), nullptr);
    ASSERT_TRUE(test::PressWhenShown(session, "ItemUnlock_ShopType_NoThanksBtn", 2.0));
    ASSERT_TRUE(session.RunUntil([] { return !UiDriver::Find("ItemUnlockPopup"); }, 2.0));
    ASSERT_TRUE(test::PressWhenShown(session, "NormalCollectBtn", 8.0));
}

}  // namespace
