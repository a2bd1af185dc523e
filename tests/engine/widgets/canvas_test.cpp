#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui_fixture.h"

namespace {

using eng::Rect;
using eng::RectTransform;
using eng::Vec2;
using widgets_test::ExpectRectNear;
using widgets_test::UiTest;

using CanvasScaleTest = UiTest;

// Four typical anchorings under one canvas, checked in screen pixels on
// screens of different sizes and with both match rules.
TEST_F(CanvasScaleTest, AnchoredRectsOnTwoScreens) {
    auto make = [&](const char* name, const std::function<void(RectTransform&)>& setup) {
        eng::GameObject* go = eng::CreateUiObject(name, root->transform());
        setup(*go->GetComponent<RectTransform>());
        return go->GetComponent<RectTransform>();
    };
    RectTransform* centre = make("centre", [](RectTransform& rt) { rt.SetCentered({200.f, 100.f}); });
    RectTransform* corner = make("corner", [](RectTransform& rt) {
        rt.SetAnchors({1.f, 1.f}, {1.f, 1.f});
        rt.SetPivot({1.f, 1.f});
        rt.SetSizeDelta({100.f, 50.f});
        rt.SetAnchoredPosition({-20.f, -30.f});
    });
    RectTransform* stretch = make("stretch", [](RectTransform& rt) {
        rt.SetAnchors({0.f, 0.f}, {1.f, 1.f});
        rt.SetOffsetMin({10.f, 20.f});
        rt.SetOffsetMax({-30.f, -40.f});
    });
    RectTransform* bar = make("bar", [](RectTransform& rt) {
        rt.SetAnchors({0.f, 0.f}, {1.f, 0.f});
        rt.SetPivot({0.5f, 0.f});
        rt.SetSizeDelta({0.f, 150.f});
        rt.SetAnchoredPosition({0.f, 0.f});
    });

    struct Case {
        int width, height;
        float match;
        RectTransform* element;
        Rect expected;  // screen px
    };
    const std::vector<Case> cases = {
        // Half the reference: everything at half size.
        {540, 960, 0.f, centre, {220.f, 455.f, 100.f, 50.f}},
        {540, 960, 0.f, corner, {480.f, 920.f, 50.f, 25.f}},
        {540, 960, 0.f, stretch, {5.f, 10.f, 520.f, 930.f}},
        {540, 960, 0.f, bar, {0.f, 0.f, 540.f, 75.f}},
        // A taller phone matched on width: scale 1, the canvas grows to 2340 high.
        {1080, 2340, 0.f, centre, {440.f, 1120.f, 200.f, 100.f}},
        {1080, 2340, 0.f, corner, {960.f, 2260.f, 100.f, 50.f}},
        {1080, 2340, 0.f, stretch, {10.f, 20.f, 1040.f, 2280.f}},
        {1080, 2340, 0.f, bar, {0.f, 0.f, 1080.f, 150.f}},
        // The same phone matched on height: scale 2340/1920.
        {1080, 2340, 1.f, centre, {418.125f, 1109.0625f, 243.75f, 121.875f}},
        {1080, 2340, 1.f, bar, {0.f, 0.f, 1080.f, 182.8125f}},
        // Twice as wide and half as tall with match 0.5: the log blend gives scale 1.
        {2160, 960, 0.5f, centre, {980.f, 430.f, 200.f, 100.f}},
    };
    for (const Case& c : cases) {
        eng::Screen::SetSize(c.width, c.height);
        canvas->matchWidthOrHeight = c.match;
        const std::string what = c.element->gameObject()->name + " on " + std::to_string(c.width) + "x" +
                                 std::to_string(c.height) + " match " + std::to_string(c.match);
        ExpectRectNear(c.element->ScreenRect(), c.expected, what);
    }
}

TEST(CanvasScaleFactor, MatchRuleBlendsInLogSpace) {
    const Vec2 ref{1080.f, 1920.f};
    EXPECT_FLOAT_EQ(eng::Canvas::ComputeScaleFactor({540.f, 960.f}, ref, 0.f), 0.5f);
    EXPECT_FLOAT_EQ(eng::Canvas::ComputeScaleFactor({2160.f, 1920.f}, ref, 0.f), 2.f);
    EXPECT_FLOAT_EQ(eng::Canvas::ComputeScaleFactor({2160.f, 1920.f}, ref, 1.f), 1.f);
    EXPECT_NEAR(eng::Canvas::ComputeScaleFactor({2160.f, 1920.f}, ref, 0.5f), std::sqrt(2.f), 1e-5f);
    // A degenerate screen keeps scale 1 rather than dividing by zero.
    EXPECT_FLOAT_EQ(eng::Canvas::ComputeScaleFactor({0.f, 0.f}, ref, 0.5f), 1.f);
}

TEST(CanvasScaleFactor, ExpandKeepsTheWholeReferenceOnEveryScreen) {
    const Vec2 ref{1080.f, 1920.f};
    const struct {
        Vec2 screen;
        float scale;
    } cases[] = {
        {{540.f, 960.f}, 0.5f},     // the reference's shape
        {{1280.f, 720.f}, 0.375f},  // landscape: the full height, a wider canvas
        {{1080.f, 2400.f}, 1.f},    // a tall phone: the full width, a taller canvas
        {{3000.f, 1920.f}, 1.f},    // the match value plays no part
        {{0.f, 720.f}, 1.f},        // degenerate
    };
    for (const auto& c : cases) {
        for (const float match : {0.f, 0.5f, 1.f})
            EXPECT_FLOAT_EQ(eng::Canvas::ComputeScaleFactor(c.screen, ref, match, eng::ScreenMatchMode::Expand),
                            c.scale)
                << c.screen.x << "x" << c.screen.y << " match " << match;
        if (c.screen.x <= 0.f) continue;
        const Vec2 canvas = c.screen / c.scale;
        EXPECT_GE(canvas.x + 1e-3f, ref.x);
        EXPECT_GE(canvas.y + 1e-3f, ref.y);
    }
}

using RectTransformTest = UiTest;

TEST_F(RectTransformTest, ScreenPositionSetThroughTheTransformBecomesTheAnchoredPosition) {
    eng::Screen::SetSize(540, 960);  // canvas scale 0.5
    eng::GameObject* label = Element("label", root, {100.f, 40.f});
    RectTransform* rt = label->GetComponent<RectTransform>();
    // What a label following a car does each frame: place it on a screen point.
    label->transform()->SetPosition({400.f, 300.f, 0.f});
    EXPECT_NEAR(rt->anchoredPosition().x, (400.f - 270.f) * 2.f, 1e-3f);
    EXPECT_NEAR(rt->anchoredPosition().y, (300.f - 480.f) * 2.f, 1e-3f);
    ExpectRectNear(rt->ScreenRect(), {375.f, 290.f, 50.f, 20.f}, "label after SetPosition");
    // A resize keeps the anchored position, so the label stays where the layout says.
    eng::Screen::SetSize(1080, 1920);
    ExpectRectNear(rt->ScreenRect(), {750.f, 580.f, 100.f, 40.f}, "label after resize");
}

TEST_F(RectTransformTest, ChildFollowsParentResizeAndScale) {
    eng::GameObject* panel = Element("panel", root, {400.f, 200.f});
    eng::GameObject* fill = eng::CreateUiObject("fill", panel->transform());
    RectTransform* frt = fill->GetComponent<RectTransform>();
    frt->SetAnchors({0.f, 0.f}, {0.5f, 1.f});
    frt->SetSizeDelta({0.f, 0.f});
    ExpectRectNear(frt->ScreenRect(), {340.f, 860.f, 200.f, 200.f}, "half-width fill");
    panel->GetComponent<RectTransform>()->SetSizeDelta({600.f, 200.f});
    ExpectRectNear(frt->ScreenRect(), {240.f, 860.f, 300.f, 200.f}, "after the parent grew");
    panel->transform()->SetLocalScale({0.5f, 0.5f, 1.f});
    ExpectRectNear(frt->ScreenRect(), {390.f, 910.f, 150.f, 100.f}, "parent at half scale");
    EXPECT_FLOAT_EQ(frt->rect().width, 300.f);  // the local rect is unscaled
}

TEST_F(RectTransformTest, WorldCornersFollowRotation) {
    eng::GameObject* box = Element("box", root, {200.f, 100.f});
    box->transform()->SetLocalEulerAngles({0.f, 0.f, 90.f});
    const auto c = box->GetComponent<RectTransform>()->GetWorldCorners();
    // Bottom-left of the unrotated box (-100, -50) turns to (50, -100).
    EXPECT_NEAR(c[0].x, 540.f + 50.f, 1e-3f);
    EXPECT_NEAR(c[0].y, 960.f - 100.f, 1e-3f);
    EXPECT_TRUE(box->GetComponent<RectTransform>()->ContainsScreenPoint({540.f + 40.f, 960.f + 90.f}));
    EXPECT_FALSE(box->GetComponent<RectTransform>()->ContainsScreenPoint({540.f + 90.f, 960.f + 40.f}));
}

TEST_F(RectTransformTest, CanvasUnderAMovedParentStillCoversTheScreen) {
    eng::GameObject* level = eng::GameObject::Create("Level");
    level->transform()->SetPosition({35.f, -12.f, 4.f});
    level->transform()->SetLocalScale({2.f, 2.f, 2.f});
    eng::GameObject* labels = eng::CreateUiObject("Labels", level->transform());
    labels->AddComponent<eng::Canvas>();
    eng::GameObject* label = Element("plate", labels, {100.f, 100.f});
    ExpectRectNear(label->GetComponent<RectTransform>()->ScreenRect(), {490.f, 910.f, 100.f, 100.f}, "plate");
}

using LayoutTest = UiTest;

TEST_F(LayoutTest, HorizontalRowSkipsHiddenChildrenAndAligns) {
    eng::GameObject* row = Element("row", root, {500.f, 100.f});
    auto* layout = row->AddComponent<eng::HorizontalLayoutGroup>();
    layout->spacing = 10.f;
    layout->padding.left = 20.f;
    layout->padding.top = 5.f;
    eng::GameObject* a = Element("a", row, {100.f, 40.f});
    eng::GameObject* hidden = Element("hidden", row, {70.f, 40.f});
    eng::GameObject* b = Element("b", row, {50.f, 60.f});
    hidden->SetActive(false);

    struct Case {
        eng::TextAnchor alignment;
        float ax, ay, bx, by;  // bottom-left corners in screen px; the row spans x 290..790, y 910..1010
    };
    const std::vector<Case> cases = {
        {eng::TextAnchor::UpperLeft, 310.f, 965.f, 420.f, 945.f},
        // Free width 500 − 20 − 160 = 320 shared by centring: +160 (half of it).
        {eng::TextAnchor::MiddleCenter, 470.f, 937.5f, 580.f, 927.5f},
        {eng::TextAnchor::LowerRight, 630.f, 910.f, 740.f, 910.f},
    };
    for (const Case& c : cases) {
        layout->childAlignment = c.alignment;
        eng::Canvas::ForceUpdateCanvases();
        const Rect ra = a->GetComponent<RectTransform>()->ScreenRect();
        const Rect rb = b->GetComponent<RectTransform>()->ScreenRect();
        const std::string what = "alignment " + std::to_string(static_cast<int>(c.alignment));
        EXPECT_NEAR(ra.x, c.ax, 0.01f) << what;
        EXPECT_NEAR(ra.y, c.ay, 0.01f) << what;
        EXPECT_NEAR(rb.x, c.bx, 0.01f) << what;
        EXPECT_NEAR(rb.y, c.by, 0.01f) << what;
        EXPECT_FLOAT_EQ(ra.width, 100.f) << "the group never resizes a child";
    }

    // Showing the hidden child makes room for it between a and b.
    layout->childAlignment = eng::TextAnchor::UpperLeft;
    hidden->SetActive(true);
    eng::Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(b->GetComponent<RectTransform>()->ScreenRect().x, 310.f + 100.f + 10.f + 70.f + 10.f, 0.01f);
}

}  // namespace
