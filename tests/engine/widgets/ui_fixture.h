#pragma once
// A headless engine with one root canvas on a screen of the reference size.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/core.h"
#include "engine/render/screen.h"
#include "engine/widgets/widgets.h"

namespace widgets_test {

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Screen::SetSize(1080, 1920);
        root = eng::CreateUiObject("Canvas", nullptr);
        canvas = root->AddComponent<eng::Canvas>();
    }
    void TearDown() override { eng::Screen::ResetToDefault(); }

    /// A child element with a fixed size, centred at `position` (reference px
    /// from the parent's centre).
    eng::GameObject* Element(const std::string& name, eng::GameObject* parent, eng::Vec2 size,
                             eng::Vec2 position = {0.f, 0.f}) {
        eng::GameObject* go = eng::CreateUiObject(name, parent->transform());
        go->GetComponent<eng::RectTransform>()->SetCentered(size, position);
        return go;
    }

    eng::Engine engine;
    eng::GameObject* root = nullptr;
    eng::Canvas* canvas = nullptr;
};

/// Screen rects compare to a tenth of a pixel.
inline void ExpectRectNear(const eng::Rect& actual, const eng::Rect& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 0.1f) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.1f) << what;
    EXPECT_NEAR(actual.width, expected.width, 0.1f) << what;
    EXPECT_NEAR(actual.height, expected.height, 0.1f) << what;
}

}  // namespace widgets_test
