// A headless run draws none of the game's pictures: through the player's
// start to the home page, into the shop and the garage and back, and a level
// played, the icons, cards, flags and map outlines the screens are built with
// are made (their sizes known) but never drawn, as nothing shows them.

#include <gtest/gtest.h>

#include "engine/render/texture.h"
#include "play_session.h"
#include "ui/framework/ui_driver.h"
#include "ui/framework/ui_manager.h"

namespace {

TEST(PicturesPlay, AHeadlessRunThroughTheScreensAndALevelDrawsNoPicture) {
    const int64_t drawnBefore = eng::Texture::DeferredDrawCount();
    test::PlaySession session({false, "smart", ""});
    session.OpenFromFirstScene();
    ASSERT_TRUE(session.RunUntil(
        [&] { return game::UiDriver::CurrentPanel() == "MainPanel" && session.car(); }, 20.0));
    session.datas()->SetGarageIsUnlocked(true);
    for (const char* page : {"ShopPanel", "GaragePanel"}) {
        SCOPED_TRACE(page);
        game::AUIManager* ui = game::AUIManager::Current();
        ui->OpenPanel(ui->FindPanel(page), true, false);
        session.Frames(60);
        EXPECT_EQ(game::UiDriver::CurrentPanel(), page);
        ui->OpenPanel(ui->FindPanel("MainPanel"), true, false);
        ui->SetCurrentPanelAsRoot();
        session.Frames(30);
    }
    ASSERT_TRUE(test::PressWhenShown(session, "StartButton", 5.0));
    session.Frames(300);
    EXPECT_EQ(game::UiDriver::CurrentPanel(), "GamePanel");
    EXPECT_GT(eng::Texture::PendingCount(), 100) << "the screens' pictures were not made";
    EXPECT_EQ(eng::Texture::DeferredDrawCount(), drawnBefore);
}

}  // namespace
