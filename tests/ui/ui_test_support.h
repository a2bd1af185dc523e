#pragma once
// A headless engine with input, tweens and the widget module on a screen of
// the 1080×1920 reference size, and helpers to build small screens in code.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/core.h"
#include "engine/input/fake_input.h"
#include "engine/input/input.h"
#include "engine/input/input_module.h"
#include "engine/render/screen.h"
#include "engine/tween/tween_module.h"
#include "engine/widgets/widgets.h"
#include "ui/framework/push_button.h"

namespace ui_test {

class UiEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Screen::SetSize(1080, 1920);
        eng::Input::Reset();
        eng::Input::SetScreenSize(1080, 1920);
        engine.AddModule(&input);
        engine.AddModule(&tweens);
        engine.AddModule(&ui);
    }
    void TearDown() override {
        engine.Shutdown();
        engine.RemoveModule(&ui);
        engine.RemoveModule(&tweens);
        engine.RemoveModule(&input);
        eng::Input::Reset();
        eng::Screen::ResetToDefault();
    }
    void Frames(int n = 1, float dt = 1.f / 60.f) { engine.RunFrames(n, dt); }

    /// A root canvas.
    eng::GameObject* Canvas(const std::string& name = "Canvas") {
        eng::GameObject* go = eng::CreateUiObject(name, nullptr);
        go->AddComponent<eng::Canvas>();
        return go;
    }
    /// A push button of 200×200 with an image, centred at `position` (reference px from the
    /// centre).
    game::PushButton* Button(const std::string& name, eng::Transform* parent,
                             eng::Vec2 position = {0.f, 0.f}) {
        eng::GameObject* go = eng::CreateUiObject(name, parent);
        go->GetComponent<eng::RectTransform>()->SetCentered({200.f, 200.f}, position);
        go->AddComponent<eng::Image>();
        return go->AddComponent<game::PushButton>();
    }
    /// Window px (y down) of a reference point given from the screen centre.
    static eng::Vec2 Window(eng::Vec2 fromCentre) {
        return {540.f + fromCentre.x, 960.f - fromCentre.y};
    }

    eng::Engine engine;
    eng::InputModule input{eng::InputModuleConfig{false}};
    eng::TweenModule tweens;
    eng::UiModule ui;
};

}  // namespace ui_test
