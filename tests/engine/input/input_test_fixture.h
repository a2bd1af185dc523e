#pragma once
// A headless engine with the input module and no SDL: input comes from
// FakeInput or from SDL_Event structs handed to the module.

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/input/fake_input.h"
#include "engine/input/input.h"
#include "engine/input/input_module.h"

class InputTest : public ::testing::Test {
protected:
    InputTest() : input(eng::InputModuleConfig{false}) {
        engine.AddModule(&input);
        eng::Input::SetScreenSize(800, 600);
    }
    ~InputTest() override { engine.RemoveModule(&input); }

    void Frame() { engine.Tick(1.f / 60.f); }

    eng::Engine engine;
    eng::InputModule input;
};
