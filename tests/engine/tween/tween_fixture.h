#pragma once
// An engine with a tween module, driven on the virtual clock.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/tween/tweening.h"

namespace tween_test {

class TweenTest : public ::testing::Test {
  protected:
    TweenTest() { engine.AddModule(&tweens); }

    eng::Engine engine;
    eng::TweenModule tweens;
};

/// Getter/setter pair over a plain float.
struct FloatBox {
    float value = 0.f;
    std::function<float()> Get() {
        return [this] { return value; };
    }
    std::function<void(float)> Set() {
        return [this](float v) { value = v; };
    }
};

/// Records callback names in order.
struct Recorder {
    std::vector<std::string> calls;
    std::function<void()> Add(std::string name) {
        return [this, name] { calls.push_back(name); };
    }
};

}  // namespace tween_test
