// Running tweens cost no heap allocation per frame: every allocation made
// while the module updates is counted through a replaced global operator new
// (the benchmarks' counter).

#include "../../../bench/allocation_counter.h"  // once in this program
#include "tween_fixture.h"

namespace tween_test {
namespace {

using eng::Ease;
using eng::Tween;
using eng::TweenSequence;
using eng::Vec3;

TEST(TweenAllocationTest, SteadyStateFramesDoNotAllocate) {
    eng::Engine engine;
    eng::TweenModule tweens;  // updated by hand below, inside the counting window
    std::vector<eng::GameObject*> objects;
    std::vector<FloatBox> boxes(8);
    int callbacks = 0;
    for (int i = 0; i < 8; ++i) {
        objects.push_back(eng::GameObject::Create("object"));
        eng::Transform* t = objects.back()->transform();
        Tween::Move(t, Vec3(1.f, 2.f, 3.f), 0.7f).SetLoops(-1, eng::LoopType::Yoyo).OnUpdate([&] {
            ++callbacks;
        });
        Tween::PunchScale(t, Vec3(0.2f), 0.5f, 10, 0.6f).SetLoops(-1);
        Tween::Rotate(t, Vec3(0.f, 0.f, 720.f), 1.f, eng::RotateMode::FastBeyond360)
            .SetLoops(-1, eng::LoopType::Incremental);
        TweenSequence::Create()
            .Append(Tween::To(boxes[i].Get(), boxes[i].Set(), 1.f, 0.2f).SetEase(Ease::OutBounce))
            .Join(Tween::Scale(t, 1.1f, 0.1f))
            .AppendCallback([&] { ++callbacks; })
            .AppendInterval(0.1f)
            .SetLoops(-1);
    }
    for (int frame = 0; frame < 10; ++frame) {  // warm up: every tween started
        engine.Tick(1.f / 60.f);
        tweens.UpdateTweens();
    }
    long allocations = 0;
    for (int frame = 0; frame < 300; ++frame) {
        engine.Tick(1.f / 60.f);  // sets the frame time; its own cost is not ours
        const long long before = bench::AllocationCount();
        tweens.UpdateTweens();
        allocations += bench::AllocationCount() - before;
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(callbacks, 300);
    EXPECT_EQ(tweens.activeCount(), 32);
}

TEST(TweenAllocationTest, KilledTweensAreRecycled) {
    eng::Engine engine;
    eng::TweenModule tweens;
    engine.AddModule(&tweens);
    FloatBox box;
    for (int round = 0; round < 50; ++round) {
        for (int i = 0; i < 4; ++i) Tween::To(box.Get(), box.Set(), 1.f, 0.05f);
        TweenSequence::Create()
            .Append(Tween::To(box.Get(), box.Set(), 0.f, 0.05f))
            .AppendInterval(0.01f);
        engine.RunFrames(5, 1.f / 60.f);
    }
    EXPECT_EQ(tweens.activeCount(), 0);
    EXPECT_LE(tweens.poolSize(), 6);
}

}  // namespace
}  // namespace tween_test
