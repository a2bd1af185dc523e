// The background and decor movers in a headless engine: parallax layers
// under a moving parent, the global factor, objects that drift left and
// vanish, the shuttle loop and the scrolling image.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/core.h"
#include "engine/tween/tweening.h"
#include "engine/widgets/raw_image.h"
#include "terrain/auto_move_and_destroy.h"
#include "terrain/auto_move_loop.h"
#include "terrain/decor_spawners.h"
#include "terrain/parallax_element.h"
#include "terrain/parallax_manager.h"
#include "terrain/raw_img_scroll.h"

namespace game {
namespace {

// One frame at 60 per second, so frame counts below read as time: 30 frames are half a second.
constexpr float kDt = 1.f / 60.f;

// The start query is a plain function without captures, so tests steer its answer through this
// global, flipping it between frames.
bool g_started = false;
bool Started() {
    return g_started;
}

class DecorMovers : public ::testing::Test {
  protected:
    // The flag outlives a single test, so it is reset here; otherwise a layer could be set up on
    // its first frame because an earlier test had left the flag true.
    void SetUp() override {
        engine.AddModule(&tweens);
        g_started = false;
        ParallaxElement::SetStartQuery(&Started);
    }
    // The query is set on the class, not on one layer, so it is cleared to keep it from reaching
    // later tests. The engine is shut down here while the tween module it points to still exists.
    void TearDown() override {
        ParallaxElement::SetStartQuery(nullptr);
        engine.Shutdown();
    }

    /// A camera-like parent at (5, 2, -10) with one layer at local (1, 0, 50).
    ParallaxElement* Layer(float factor) {
        // Each call overwrites parent, so a test that builds several layers destroys the old
        // parent first. The layer starts at world (6, 2, 40).
        parent = eng::GameObject::Create("Parent");
        parent->transform()->SetPosition({5.f, 2.f, -10.f});
        eng::GameObject* layer = eng::GameObject::Create("Layer", parent->transform());
        layer->transform()->SetLocalPosition({1.f, 0.f, 50.f});
        auto* element = layer->AddComponent<ParallaxElement>();
        element->SetSpeed(factor);
        return element;
    }
    // Moves the parent at once; the layer answers only when the next frame runs.
    void MoveParent(eng::Vec3 by) {
        parent->transform()->SetPosition(parent->transform()->position() + by);
    }

    eng::Engine engine;
    eng::TweenModule tweens;
    eng::GameObject* parent = nullptr;
};

// A layer's local x changes by minus travel times factor, and its world x by the rest. With factor
// 0.3 and 10 units of travel, local x goes from 1 to -2 and the layer moves 7 in the world. Factor
// 1 pins it in the world; factor 0 carries it along with the parent.
TEST_F(DecorMovers, ALayerCountersItsShareOfTheParentsTravel) {
    struct Case {
        float factor;
        float worldDx;  // where the layer ends in the world after the parent moved 10 right
    };
    for (const Case c : {Case{0.f, 10.f}, Case{0.3f, 7.f}, Case{1.f, 0.f}, Case{0.9f, 1.f}}) {
        SCOPED_TRACE(c.factor);
        ParallaxElement* layer = Layer(c.factor);
        g_started = true;
        // This frame sets the layer up and fixes the parent position that travel is measured from.
        // Without it the move below would come before the setup and not be countered.
        engine.RunFrames(1, kDt);
        ASSERT_TRUE(layer->parallaxSetup());
        const eng::Vec3 before = layer->transform()->position();
        MoveParent({10.f, 0.f, 0.f});
        engine.RunFrames(1, kDt);
        const eng::Vec3 local = layer->transform()->localPosition();
        EXPECT_NEAR(local.x, 1.f - 10.f * c.factor, 1e-4f);
        EXPECT_NEAR(local.z, 50.f, 1e-4f);
        EXPECT_NEAR(layer->transform()->position().x - before.x, c.worldDx, 1e-4f);
        eng::DestroyImmediate(parent);
    }
}

TEST_F(DecorMovers, ALayerWaitsForTheLevelToStartAndRestsWhereItThenIs) {
    ParallaxElement* layer = Layer(0.5f);
    // Travel before the start is never made up for: the layer keeps its local place, and setup
    // measures from wherever the parent is by then.
    MoveParent({20.f, 4.f, 0.f});
    engine.RunFrames(3, kDt);
    EXPECT_FALSE(layer->parallaxSetup());
    EXPECT_EQ(layer->transform()->localPosition(), eng::Vec3(1.f, 0.f, 50.f))
        << "a layer never set up stays at its authored place";

    g_started = true;
    engine.RunFrames(1, kDt);
    EXPECT_EQ(layer->transform()->localPosition(), eng::Vec3(1.f, 0.f, 50.f));
    // With factor 0.5, x becomes 1 + 4 * 0.5 = 3 and y becomes 0 - 2 * 0.5 = -1.
    MoveParent({-4.f, 2.f, 0.f});  // motion in y is countered too
    engine.RunFrames(1, kDt);
    EXPECT_NEAR(layer->transform()->localPosition().x, 3.f, 1e-4f);
    EXPECT_NEAR(layer->transform()->localPosition().y, -1.f, 1e-4f);

    // Input going away again (the level ended) keeps the layer set up.
    g_started = false;
    // The parent is now 2 left of where setup found it, so x is 1 + 2 * 0.5 = 2: the layer still
    // follows although the query says no.
    MoveParent({2.f, 0.f, 0.f});
    engine.RunFrames(1, kDt);
    EXPECT_NEAR(layer->transform()->localPosition().x, 2.f, 1e-4f);
}

// The offset is brought back by whole periods of 100 around the rest at x = 1. After 60 units of
// travel, 1 - 60 = -59 becomes 41.
TEST_F(DecorMovers, ARepeatingLayerStaysWithinHalfAPeriodOfItsRest) {
    ParallaxElement* layer = Layer(1.f);
    layer->SetWrapWidth(100.f);
    g_started = true;
    engine.RunFrames(1, kDt);
    struct Step {
        float move;   // the parent's travel this frame
        float local;  // the layer's x afterwards: 1 - travel so far, brought within (-49, 51]
    };
    // The third step is longer than a period: total travel 260 gives -259, and three periods bring
    // it to 41. The last step goes back to a total of 170, so -169 becomes 31.
    for (const Step step :
         {Step{30.f, -29.f}, Step{30.f, 41.f}, Step{200.f, 41.f}, Step{-90.f, 31.f}}) {
        MoveParent({step.move, 0.f, 0.f});
        engine.RunFrames(1, kDt);
        EXPECT_NEAR(layer->transform()->localPosition().x, step.local, 1e-3f) << step.move;
    }
}

TEST_F(DecorMovers, WithoutAStartQueryLayersAreLeftAlone) {
    // Undoes what SetUp installed. With no query a layer counts as not started, so it is neither
    // set up nor moved.
    ParallaxElement::SetStartQuery(nullptr);
    ParallaxElement* layer = Layer(0.5f);
    MoveParent({10.f, 0.f, 0.f});
    engine.RunFrames(2, kDt);
    EXPECT_FALSE(layer->parallaxSetup());
    EXPECT_EQ(layer->transform()->localPosition(), eng::Vec3(1.f, 0.f, 50.f));
}

// No frame runs here: a written factor reaches the layers immediately.
TEST_F(DecorMovers, GlobalSpeedFactorsAccumulate) {
    eng::GameObject* root = eng::GameObject::Create("Background");
    std::vector<eng::Handle<ParallaxElement>> layers;
    for (float factor : {0.2f, 0.6f, 1.f}) {
        auto* e =
            eng::GameObject::Create("Layer", root->transform())->AddComponent<ParallaxElement>();
        e->SetSpeed(factor);
        layers.emplace_back(e);
    }
    layers.emplace_back(nullptr);  // a missing layer is skipped
    auto* manager = root->AddComponent<ParallaxManager>();
    manager->SetElements(layers);
    EXPECT_FLOAT_EQ(manager->GlobalSpeed(), 1.f);
    EXPECT_FLOAT_EQ(layers[1]->speedParallax(), 0.6f) << "creation applies 1";

    manager->SetGlobalSpeed(0.7f);
    manager->SetGlobalSpeed(0.7f);
    EXPECT_FLOAT_EQ(manager->GlobalSpeed(), 0.7f) << "reading gives the last value";
    const float authored[] = {0.2f, 0.6f, 1.f};
    // Only the three real layers are read, as the fourth handle is null. Two writes of 0.7
    // multiply to 0.49, so the 0.6 layer ends at 0.294.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(layers[i]->speedParallax(), authored[i] * 0.49f, 1e-6f);
}

// The manager remembers just the last value written, while the layers hold the product of them
// all. After 0 and then 2 it reads 2, yet the layer's factor stays 0.
TEST_F(DecorMovers, GlobalSpeedMultipliesEveryLayerByEachValueWritten) {
    struct Case {
        std::vector<float> written;
        float layerShare;  // of the authored factor, after every write
    };
    const Case cases[] = {
        {{}, 1.f},               // creation writes 1
        {{0.7f}, 0.7f},          // a tournament level
        {{0.7f, 0.7f}, 0.49f},   // written twice: not an absolute speed
        {{0.5f, 2.f}, 1.f},      // a later factor can undo an earlier one
        {{1.f, 1.f, 1.f}, 1.f},  // 1 changes nothing
        {{0.f, 2.f}, 0.f},       // 0 stops the layers for good
        {{-1.f}, -1.f},          // a negative factor turns them around
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.written));
        eng::GameObject* root = eng::GameObject::Create("Background");
        auto* layer =
            eng::GameObject::Create("Layer", root->transform())->AddComponent<ParallaxElement>();
        layer->SetSpeed(0.4f);
        auto* manager = root->AddComponent<ParallaxManager>();
        manager->SetElements({eng::Handle<ParallaxElement>(layer)});
        for (float v : c.written) manager->SetGlobalSpeed(v);
        EXPECT_NEAR(layer->speedParallax(), 0.4f * c.layerShare, 1e-6f);
        EXPECT_FLOAT_EQ(manager->GlobalSpeed(), c.written.empty() ? 1.f : c.written.back());
        // Removes this case's background so that the next one starts with a fresh manager and
        // layer.
        eng::DestroyImmediate(root);
    }
}

TEST_F(DecorMovers, DriftsLeftAndVanishesPastTheLine) {
    // A root object: the line is the world's x = -20.
    eng::GameObject* bird = eng::GameObject::Create("Bird");
    bird->transform()->SetPosition({-10.f, 3.f, 0.f});
    bird->AddComponent<AutoMoveAndDestroy>()->Init(6.f);
    // The handle turns false once the object is destroyed, so it is asserted before the raw
    // pointer is used again.
    eng::Handle<eng::GameObject> handle(bird);
    engine.RunFrames(60, kDt);  // 6 units in one second
    ASSERT_TRUE(handle);
    EXPECT_NEAR(bird->transform()->position().x, -16.f, 1e-3f);
    EXPECT_FLOAT_EQ(bird->transform()->position().y, 3.f);
    engine.RunFrames(39, kDt);  // at -19.9: not past the line yet
    ASSERT_TRUE(handle);
    // At 0.1 units a frame, the first of these lands about on -20 and the second clearly below it,
    // so rounding at the line cannot decide the result.
    engine.RunFrames(2, kDt);
    EXPECT_FALSE(handle) << "destroyed once below -20";

    // Under a parent far to the right the line is read in the parent's frame.
    eng::GameObject* layer = eng::GameObject::Create("Layer");
    // The cloud starts at world x 481 and moves 0.5 a frame. Its local x runs -19.5, -20, -20.5,
    // so it vanishes on the third frame while its world x is still near 480.
    layer->transform()->SetPosition({500.f, 0.f, 0.f});
    eng::GameObject* cloud = eng::GameObject::Create("Cloud", layer->transform());
    cloud->transform()->SetLocalPosition({-19.f, 0.f, 0.f});
    cloud->AddComponent<AutoMoveAndDestroy>()->Init(30.f);
    eng::Handle<eng::GameObject> cloudHandle(cloud);
    engine.RunFrames(1, kDt);
    ASSERT_TRUE(cloudHandle);
    EXPECT_NEAR(cloud->transform()->position().x, 480.5f, 1e-3f);
    engine.RunFrames(2, kDt);
    EXPECT_FALSE(cloudHandle);
}

TEST_F(DecorMovers, TheLoopMovesJumpsBackAndRepeatsAndPausesWhenHidden) {
    eng::GameObject* owner = eng::GameObject::Create("Clouds");
    eng::GameObject* cloud = eng::GameObject::Create("Cloud", owner->transform());
    // The owner stays inactive while the fields are filled, because activation is what places the
    // target at pose 0 and starts the loop.
    owner->SetActive(false);
    auto* loop = owner->AddComponent<AutoMoveLoop>();
    loop->m_target = cloud->transform();
    loop->m_localPoses = {{10.f, 5.f, 0.f}, {-10.f, 5.f, 0.f}};
    loop->m_delay = 0.5f;
    loop->m_duration = 2.f;
    owner->SetActive(true);
    EXPECT_EQ(cloud->transform()->localPosition(), eng::Vec3(10.f, 5.f, 0.f)) << "starts at pose 0";

    engine.RunFrames(30, kDt);  // the delay
    EXPECT_NEAR(cloud->transform()->localPosition().x, 10.f, 1e-3f);
    // Going from 10 to -10 in 2 seconds covers about 0.17 a frame, so the tolerance of 0.2 allows
    // for roughly one frame of offset.
    engine.RunFrames(60, kDt);  // half the move, linear
    EXPECT_NEAR(cloud->transform()->localPosition().x, 0.f, 0.2f);
    // Sixty frames finish the move; the extra one takes the loop past its end and into the next
    // delay.
    engine.RunFrames(61, kDt);  // done: back at the start, waiting again
    EXPECT_NEAR(cloud->transform()->localPosition().x, 10.f, 1e-3f);
    EXPECT_TRUE(loop->tween().IsActive());
    // Another delay plus half a move. The tolerance is doubled because the second round starts
    // with the frame offset of the first.
    engine.RunFrames(30 + 60, kDt);
    EXPECT_NEAR(cloud->transform()->localPosition().x, 0.f, 0.4f) << "the second move runs";

    // Hiding freezes the target where it is, and showing it again restarts from pose 0 instead of
    // resuming.
    owner->SetActive(false);
    const float paused = cloud->transform()->localPosition().x;
    engine.RunFrames(30, kDt);
    EXPECT_FLOAT_EQ(cloud->transform()->localPosition().x, paused);
    owner->SetActive(true);  // shown again: starts over
    EXPECT_EQ(cloud->transform()->localPosition(), eng::Vec3(10.f, 5.f, 0.f));
}

TEST_F(DecorMovers, ALoopShownWithAStartPhaseBeginsPartWayThrough) {
    eng::GameObject* owner = eng::GameObject::Create("Cloud");
    owner->SetActive(false);
    auto* loop = owner->AddComponent<AutoMoveLoop>();
    loop->m_target = owner->transform();
    loop->m_localPoses = {{10.f, 0.f, 0.f}, {-10.f, 0.f, 0.f}};
    loop->m_duration = 4.f;
    // Three quarters of the way from 10 to -10 is 10 - 20 * 0.75 = -5. One frame adds only about
    // 0.08, within the tolerance.
    loop->m_startPhase = 0.75f;
    owner->SetActive(true);
    engine.RunFrames(1, kDt);
    EXPECT_NEAR(owner->transform()->localPosition().x, -5.f, 0.1f);
    // The last quarter of 4 seconds takes 60 frames. The phase applies to the first move alone, so
    // the next one begins at 10 and not at -5.
    engine.RunFrames(61, kDt);  // the rest of the first move, then from the start again
    EXPECT_NEAR(owner->transform()->localPosition().x, 10.f, 0.2f);
}

TEST_F(DecorMovers, ALoopWithoutTargetOrPosesDoesNothing) {
    eng::GameObject* owner = eng::GameObject::Create("Clouds");
    owner->SetActive(false);
    auto* loop = owner->AddComponent<AutoMoveLoop>();
    // One pose gives no second point to move to, and the target is left unset; activating the loop
    // must then start no tween.
    loop->m_localPoses = {{1.f, 0.f, 0.f}};
    owner->SetActive(true);
    engine.RunFrames(5, kDt);
    EXPECT_FALSE(loop->tween().IsActive());
}

TEST_F(DecorMovers, TheImageScrollsWithUnscaledTime) {
    eng::GameObject* menu = eng::GameObject::Create("Menu");
    auto* img = menu->AddComponent<eng::RawImage>();
    img->uvRect = {0.f, 0.f, 3.f, 2.f};
    auto* scroll = menu->AddComponent<RawImgScroll>();
    scroll->_img = img;
    // The time scale is global, so it goes back to 1 before the checks. The 30 frames still add
    // half a second of unscaled time.
    eng::Time::SetTimeScale(0.f);
    engine.RunFrames(30, kDt);
    eng::Time::SetTimeScale(1.f);
    const float t = eng::Time::unscaledTime();
    EXPECT_GT(t, 0.4f) << "paused game time does not stop the menu";
    // The offset is twice the total unscaled time on both axes, for example 1.0 at half a second;
    // the size of the rectangle is left as it was.
    EXPECT_NEAR(img->uvRect.x, 2.f * t, 1e-4f);
    EXPECT_NEAR(img->uvRect.y, 2.f * t, 1e-4f);
    EXPECT_FLOAT_EQ(img->uvRect.width, 3.f);
    EXPECT_FLOAT_EQ(img->uvRect.height, 2.f);
}

TEST_F(DecorMovers, AVolumeSpawnerWithoutParentUsesItsOwnObject) {
    eng::GameObject* o = eng::GameObject::Create("Volume");
    auto* spawner = o->AddComponent<VolumeSpawner>();
    // The fallback is in place as soon as the component is added, without a frame having run.
    EXPECT_EQ(spawner->parent.get(), o->transform());
    EXPECT_FLOAT_EQ(spawner->capsuleRadius, 4.5f);
}

}  // namespace
}  // namespace game
