// The currency bar's counts (durations, bursts, the duration both balances
// share, a change during a count) and the slide, pulse and shake parts it is
// made of.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/money_top_canvas.h"
#include "ui_test_support.h"

namespace {

constexpr float kDt = 1.f / 64.f;  // exact sums: 0.5 s is 32 frames

eng::GameObject* FindNamed(eng::Transform* t, const std::string& name) {
    if (t->gameObject()->name == name) return t->gameObject();
    for (int i = 0; i < t->childCount(); ++i)
        if (eng::GameObject* found = FindNamed(t->GetChild(i), name)) return found;
    return nullptr;
}

class CurrencyBarTest : public ui_test::UiEngineTest {
  protected:
    void SetUp() override {
        UiEngineTest::SetUp();
        root = Canvas();
        bar = game::BuildMoneyTopCanvas(root->transform());
        Frames(1, kDt);  // Start: idle counts, figures shown
    }
    /// Frames until the count watched by `t` is idle again (-1: not within `limit`).
    int FramesUntilIdle(const std::function<float()>& t, int limit = 400) {
        for (int n = 1; n <= limit; ++n) {
            Frames(1, kDt);
            if (t() == game::MoneyTopCanvas::kIdle) return n;
        }
        return -1;
    }
    game::UiBurst* Burst(const std::string& name) {
        eng::GameObject* go = FindNamed(root->transform(), name);
        return go ? go->GetComponent<game::UiBurst>() : nullptr;
    }
    float CoinT() const { return bar->coinT(); }
    float HardT() const { return bar->hardT(); }

    eng::GameObject* root = nullptr;
    game::MoneyTopCanvas* bar = nullptr;
};

TEST_F(CurrencyBarTest, CountDurationsAndBursts) {
    struct Case {
        const char* what;
        bool gems;
        uint64_t from, to;
        int frames;  // 1.75 s = 112, 1 s = 64, 0.5 s = 32
        bool burst;
    };
    const std::vector<Case> cases = {
        {"one gem", true, 10, 11, 32, true},
        {"five gems", true, 10, 15, 112, true},
        {"spending gems", true, 15, 12, 64, false},
        {"coins", false, 0, 1234, 112, true},
        {"spending coins", false, 1234, 234, 64, false},
    };
    for (const Case& c : cases) {
        if (c.gems)
            bar->UpdateHardDisplay(c.from, c.to);
        else
            bar->UpdateCoinsDisplay(c.from, c.to);
        game::UiBurst* burst = Burst(c.gems ? "GemsBurst" : "CoinsBurst");
        ASSERT_NE(burst, nullptr);
        EXPECT_EQ(burst->emitting(), c.burst) << c.what;
        const int frames =
            FramesUntilIdle(c.gems ? std::function<float()>([&] { return HardT(); })
                                   : std::function<float()>([&] { return CoinT(); }));
        EXPECT_NEAR(frames, c.frames, 1) << c.what;
        EXPECT_FALSE(burst->emitting()) << c.what << ": the burst outlived the count";
    }
}

TEST_F(CurrencyBarTest, BothCountsShareOneDuration) {
    // Coins then a single gem in the same frame: the gem's 0.5 s wins for both.
    bar->UpdateCoinsDisplay(0, 100);
    bar->UpdateHardDisplay(0, 1);
    EXPECT_NEAR(FramesUntilIdle([&] { return CoinT(); }), 32, 1);
    EXPECT_EQ(HardT(), game::MoneyTopCanvas::kIdle);

    // The other order: both take 1.75 s.
    bar->UpdateHardDisplay(1, 2);
    bar->UpdateCoinsDisplay(100, 200);
    EXPECT_NEAR(FramesUntilIdle([&] { return HardT(); }), 112, 1);
    EXPECT_EQ(CoinT(), game::MoneyTopCanvas::kIdle);
}

TEST_F(CurrencyBarTest, AChangeDuringACountRestartsItFromTheNewOldAmount) {
    bar->UpdateCoinsDisplay(0, 1000);
    Frames(32, kDt);  // 0.5 s in
    EXPECT_GT(bar->currentCoin(), 200.f);
    bar->UpdateCoinsDisplay(5000, 6000);
    Frames(1, kDt);
    EXPECT_GE(bar->currentCoin(), 5000.f) << "the running count did not take the new start";
    EXPECT_LT(bar->currentCoin(), 5100.f);
    // One count only: it ends 1.75 s after the second change, not before.
    EXPECT_NEAR(FramesUntilIdle([&] { return CoinT(); }), 111, 1);
}

TEST_F(CurrencyBarTest, TheBarSlidesInWhenShownAndAHiddenObjectRecordsNothing) {
    auto* slide = bar->GetComponent<game::RectTransformPositionsLerp>();
    auto* rect = bar->GetComponent<eng::RectTransform>();
    bar->SetVisible(true);
    EXPECT_TRUE(slide->isInLerp());
    Frames(120, kDt);
    EXPECT_FALSE(slide->isInLerp());
    EXPECT_EQ(rect->anchoredPosition(), slide->m_poses[1]);

    bar->gameObject()->SetActive(false);
    bar->SetVisible(false);  // asked while inactive: not recorded
    EXPECT_EQ(slide->currentIndex(), 1);
    bar->gameObject()->SetActive(true);
    bar->SetVisible(false);
    EXPECT_EQ(slide->currentIndex(), 0);
    Frames(120, kDt);
    EXPECT_EQ(rect->anchoredPosition(), slide->m_poses[0]);
}

TEST_F(CurrencyBarTest, PulsesWindDownToRestAndAShakeStartsOverWhenAskedAgain) {
    eng::GameObject* iconBox = FindNamed(root->transform(), "CoinsIconBox");
    auto* pulse = iconBox->GetComponent<game::AutoScaleLoop>();
    pulse->StartLoop();
    Frames(5, kDt);
    EXPECT_GT(iconBox->transform()->localScale().x, 1.01f);
    pulse->StopLoop();
    Frames(70, kDt);  // just over 1 s of wind-down
    EXPECT_EQ(iconBox->transform()->localScale(), eng::Vec3(1.f));
    EXPECT_FALSE(pulse->running());

    eng::GameObject* pill = FindNamed(root->transform(), "Coins");
    auto* shake = pill->GetComponent<game::ShakeRectTfm>();
    const float restX = shake->startLocalPos.x;
    shake->Shake();
    Frames(10, kDt);
    const float t = shake->t;
    EXPECT_GT(t, 0.f);
    shake->Shake();  // restarts the running shake
    Frames(1, kDt);
    EXPECT_LT(shake->t, t);
    Frames(64, kDt);
    EXPECT_EQ(shake->t, 0.f);
    EXPECT_NEAR(pill->GetComponent<eng::RectTransform>()->anchoredPosition().x, restX, 0.01f);
}

}  // namespace
