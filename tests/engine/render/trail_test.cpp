#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/render/trail_renderer.h"

namespace eng {
namespace {

class TrailTest : public ::testing::Test {
protected:
    void SetUp() override {
        trail = GameObject::Create("Track")->AddComponent<TrailRenderer>();
        trail->time = 0.45f;
        trail->minVertexDistance = 0.1f;
    }
    // One frame in which the object has moved to x.
    void FrameAt(float x) {
        trail->transform()->SetPosition({x, 0.f, 0.f});
        engine.Tick(0.1f);
    }
    Engine engine;
    TrailRenderer* trail = nullptr;
};

TEST_F(TrailTest, DropsAPointPerStepLongerThanTheMinimumDistance) {
    FrameAt(0.f);
    FrameAt(0.05f);  // too short a step
    FrameAt(0.2f);
    FrameAt(0.4f);
    ASSERT_EQ(trail->positionCount(), 3);
    EXPECT_EQ(trail->GetPosition(0), Vec3(0.f));
    EXPECT_EQ(trail->GetPosition(2), Vec3(0.4f, 0.f, 0.f));
}

TEST_F(TrailTest, PointsLiveForTheTrailsTime) {
    for (int i = 0; i < 10; ++i) FrameAt(static_cast<float>(i));
    // Frames are 0.1 s apart and points live 0.45 s: the last five remain.
    ASSERT_EQ(trail->positionCount(), 5);
    EXPECT_EQ(trail->GetPosition(0).x, 5.f);
    EXPECT_NEAR(trail->AgeFraction(trail->points().front()), 0.4f / 0.45f, 1e-4f);
    EXPECT_NEAR(trail->WidthAt(0.5f), (trail->startWidth + trail->endWidth) * 0.5f, 1e-6f);
}

TEST_F(TrailTest, StoppingEmissionLetsTheTrailFadeOutByItsLifetime) {
    for (int i = 0; i < 4; ++i) FrameAt(static_cast<float>(i));
    trail->emitting = false;
    FrameAt(10.f);
    EXPECT_EQ(trail->positionCount(), 4);  // nothing new, nothing expired yet
    for (int i = 11; i < 15; ++i) FrameAt(static_cast<float>(i));
    EXPECT_EQ(trail->positionCount(), 0);
    trail->emitting = true;
    FrameAt(15.f);
    EXPECT_EQ(trail->positionCount(), 1);
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
}

}  // namespace
}  // namespace eng
