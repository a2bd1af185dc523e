// Real frames: the widget toolkit drawn through the renderer's 2D batch on
// SDL's offscreen driver, read back from the PNG the renderer writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "../render/window_fixture.h"
#include "engine/render/ui_batch.h"
#include "engine/widgets/widgets.h"

namespace {

using eng::Color;
using eng::Vec2;

class WidgetsWindowTest : public eng::testing::WindowTest {
protected:
    // The UI module can only be attached once the base fixture has a renderer, and it has to be
    // attached before a test captures a frame.
    void SetUp() override {
        eng::testing::WindowTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked here. The module then stays null, which TearDown allows for.
        if (HasFatalFailure()) return;
        // The batch drops a frame's draws when the frame number changes; a
        // new Engine counts frames from 1 again, so start from an empty batch.
        eng::UiBatch::Get().Clear();
        ui = std::make_unique<eng::UiModule>();  // hooks into the renderer created above
        engine.AddModule(ui.get());
    }
    // The module is detached while the engine still exists and destroyed before the base fixture
    // takes the window down, the reverse of SetUp.
    void TearDown() override {
        if (ui) engine.RemoveModule(ui.get());
        engine.Shutdown();
        ui.reset();
        eng::testing::WindowTest::TearDown();
    }
    std::unique_ptr<eng::UiModule> ui;
};

// Compares each channel on its own and leaves alpha out.
bool Near(Color c, Color want, float tol) {
    return std::abs(c.r - want.r) <= tol && std::abs(c.g - want.g) <= tol && std::abs(c.b - want.b) <= tol;
}

TEST_F(WidgetsWindowTest, ChineseRichTextLabelWithAColouredSpan) {
    eng::GameObject* root = eng::CreateUiObject("Canvas", nullptr);
    root->AddComponent<eng::Canvas>();
    eng::GameObject* panel = eng::CreateUiObject("Panel", root->transform());
    panel->GetComponent<eng::RectTransform>()->SetCentered({1000.f, 300.f});
    const Color panelColor = Color::FromHex(0x203040);
    panel->AddComponent<eng::Image>()->color = panelColor;
    eng::GameObject* labelObject = eng::CreateUiObject("Hint", panel->transform());
    labelObject->GetComponent<eng::RectTransform>()->SetStretchFull();
    auto* label = labelObject->AddComponent<eng::Text>();
    label->text = "翻车时<color=#E45939>持续点按</color>，可调整车身";
    label->fontSize = 72;
    label->alignment = eng::TextAnchor::MiddleCenter;

    // The captured frame is half the reference width, so the canvas scale is 0.5 and sizes given
    // in reference px halve on screen.
    const eng::Bitmap shot = Capture("hint.png");
    ASSERT_EQ(shot.width, 540);
    ASSERT_EQ(eng::Screen::width(), 540);

    // Where the glyph quad went (bottom-left corner, screen px) and where the span lies in it.
    const auto& batch = eng::UiBatch::Get();
    // The label's texture identifies its draw command among those of the frame, so the test does
    // not depend on the draw order.
    const auto cmd = std::find_if(batch.commands().begin(), batch.commands().end(),
                                  [&](const eng::UiBatch::Command& c) { return c.texture == label->mainTexture(); });
    ASSERT_NE(cmd, batch.commands().end()) << "the label was drawn through the 2D batch";
    const Vec2 origin = batch.vertices()[static_cast<size_t>(cmd->firstVertex)].position;
    const eng::TextLayout& layout = label->layout();
    ASSERT_EQ(layout.lines.size(), 1u);
    ASSERT_EQ(layout.pixelSize, 36) << "72 reference px at canvas scale 0.5";
    const auto& span = layout.lines[0].runs[1];
    // The layout is already in screen pixels, 36 for a font size of 72, so its offsets add to the
    // quad's corner without scaling.
    const float spanX0 = origin.x + span.x, spanX1 = spanX0 + span.width;
    const float textX0 = origin.x, textX1 = origin.x + layout.width;
    const float textY0 = origin.y, textY1 = origin.y + layout.height;

    const Color red = Color::FromHex(0xE45939);
    int redInSpan = 0, redOutside = 0, whiteInPlain = 0, whiteInSpan = 0;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const Color c = shot.GetPixel(x, y);
            // Image rows count from the top and batch positions from the bottom, so y is flipped.
            // The half takes the pixel's centre: in a shot of 960 rows, row 0 becomes 959.5.
            const float sx = static_cast<float>(x) + 0.5f, sy = static_cast<float>(shot.height - 1 - y) + 0.5f;
            const bool inText = sx >= textX0 && sx < textX1 && sy >= textY0 && sy < textY1;
            const bool inSpan = inText && sx >= spanX0 && sx < spanX1;
            // A tolerance of 6 in 255 accepts solid glyph pixels and leaves blended edges
            // uncounted. The scan covers the whole frame, so red anywhere outside the span is
            // caught.
            if (Near(c, red, 6.f / 255.f)) (inSpan ? redInSpan : redOutside) += 1;
            if (Near(c, Color::White(), 6.f / 255.f)) (inSpan ? whiteInSpan : whiteInPlain) += 1;
        }
    }
    EXPECT_GT(redInSpan, 200) << "the span's glyphs are drawn in #E45939";
    EXPECT_EQ(redOutside, 0);
    EXPECT_GT(whiteInPlain, 400) << "the rest of the hint in the label's white";
    EXPECT_EQ(whiteInSpan, 0);
    // Around the text the panel shows, outside it the clear colour of the camera.
    EXPECT_TRUE(eng::testing::ColorNear(At(shot, {270.f, textY1 + 10.f}), panelColor));
    EXPECT_FALSE(eng::testing::ColorNear(At(shot, {270.f, 480.f + 80.f}), panelColor)) << "above the panel";
}

TEST_F(WidgetsWindowTest, FilledImageAndHiddenGroupInTheFrame) {
    eng::GameObject* root = eng::CreateUiObject("Canvas", nullptr);
    root->AddComponent<eng::Canvas>();
    eng::GameObject* bar = eng::CreateUiObject("Bar", root->transform());
    bar->GetComponent<eng::RectTransform>()->SetCentered({800.f, 100.f});
    auto* fill = bar->AddComponent<eng::Image>();
    fill->color = Color::FromHex(0xFFD700);
    fill->type = eng::Image::Type::Filled;
    fill->SetFillAmount(0.25f);
    eng::GameObject* popup = eng::CreateUiObject("Popup", root->transform());
    // At half scale, 500 px above the centre becomes 250, so the popup is centred at y 730 and
    // covers 630 to 830. The sample point below is its middle.
    popup->GetComponent<eng::RectTransform>()->SetCentered({400.f, 400.f}, {0.f, 500.f});
    popup->AddComponent<eng::Image>()->color = Color(0.f, 1.f, 1.f, 1.f);
    auto* group = popup->AddComponent<eng::AlphaGroup>();

    eng::Bitmap shot = Capture("bar.png");
    // The bar spans screen x 70..470 at scale 0.5; a quarter fill reaches x 170.
    EXPECT_TRUE(eng::testing::ColorNear(At(shot, {120.f, 480.f}), Color::FromHex(0xFFD700)));
    // x 220 is inside the bar but beyond the filled quarter, so the bar's colour must be missing
    // there.
    EXPECT_FALSE(eng::testing::ColorNear(At(shot, {220.f, 480.f}), Color::FromHex(0xFFD700)));
    EXPECT_TRUE(eng::testing::ColorNear(At(shot, {270.f, 730.f}), Color(0.f, 1.f, 1.f)));

    // Only the group's alpha changes between the two captures, so the popup's disappearance can
    // only come from it, and its earlier draw must not linger.
    group->alpha = 0.f;
    shot = Capture("bar-hidden.png");
    EXPECT_FALSE(eng::testing::ColorNear(At(shot, {270.f, 730.f}), Color(0.f, 1.f, 1.f)));
}

}  // namespace
