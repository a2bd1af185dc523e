// Cost of the tire deformation pass, per ray: one wheel resting on a long
// ground outline (a chain loop of 4000 edges, as the terrain builds it)
// runs its whole frame pass — 20 outward rays, the sector lerps, the mesh
// write-back and the normals — against the same 20 rays cast bare in the
// same process (the baseline). Also counts the heap allocations of one pass
// (a replaced global operator new), which a frame of play should not need.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "app/unlockable_content.h"
#include "engine/core/core.h"
#include "engine/physics/physics.h"
#include "vehicle/car_template.h"
#include "vehicle/tire.h"

#include "../allocation_counter.h"

namespace {

constexpr int kGroundLayer = 9;
constexpr int kEdges = 4000;

struct Scene {
    eng::Engine engine;
    game::Tire* tire = nullptr;

    Scene() {
        // Rolling ground, a vertex every 0.5 units, closed far below.
        std::vector<eng::Vec2> loop{{kEdges * 0.5f, -100.f}, {0.f, -100.f}};
        for (int i = 0; i <= kEdges; ++i) {
            const float x = static_cast<float>(i) * 0.5f;
            loop.emplace_back(x, 3.f * std::sin(x * 0.05f) + 0.1f * std::sin(x * 1.3f));
        }
        eng::GameObject* ground = eng::GameObject::Create("Ground");
        ground->SetLayer(kGroundLayer);
        auto* edge = ground->AddComponent<eng::EdgeCollider2D>();
        edge->SetLoop(true);
        edge->SetPoints(loop);

        game::WheelModelLayout model;
        model.templateName = "BenchWheel";
        game::BuildWheelModelTemplate(model);
        auto item = std::make_shared<game::UnlockableContentScriptable>();
        item->name = "Bench wheel";
        item->contentType = game::UnlockableContentType::WHEEL;
        item->contentToLoad = game::NamedTemplate("BenchWheel");

        // A wheel pressed 0.05 into the ground in the middle of the track.
        const float x = kEdges * 0.25f;
        const float groundY = 3.f * std::sin(x * 0.05f) + 0.1f * std::sin(x * 1.3f);
        eng::GameObject* wheel = eng::GameObject::Create("Wheel");
        wheel->transform()->SetPosition({x, groundY + 0.42f, 0.f});
        auto* body = wheel->AddComponent<eng::Rigidbody2D>();
        body->SetBodyType(eng::RigidbodyType2D::Kinematic);
        tire = wheel->AddComponent<game::Tire>();
        tire->rigidBody = body;
        tire->SetRadii(0.25f, 0.47f);
        tire->Init(item, false);
        tire->SetOwnLayerMask(1 << kGroundLayer);
        engine.RunFrames(2);  // the world has stepped: the ground is in the broadphase
    }

    /// The 20 rays of the pass, cast bare; returns how many hit.
    int BareRays() const {
        const eng::Transform* t = tire->transform();
        const float a0 = t->eulerAngles().z;
        const eng::Vec2 c = eng::ToVec2(t->position());
        const eng::PhysicsWorld& world = eng::PhysicsWorld::Of(*tire->gameObject());
        int hits = 0;
        for (int k = 0; k < game::Tire::kSectorCount; ++k) {
            const eng::Vec2 d = eng::Rotate({0.f, 1.f}, a0 + 18.f * static_cast<float>(k));
            hits += world.Raycast(c + d * 0.25f, d, 0.22f, 1 << kGroundLayer) ? 1 : 0;
        }
        return hits;
    }
};

void BM_TirePass(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) scene.tire->UpdateVertices();
    state.counters["per_ray"] =
        benchmark::Counter(game::Tire::kSectorCount, benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void BM_BareRays(benchmark::State& state) {
    Scene scene;
    int hits = 0;
    for (auto _ : state) benchmark::DoNotOptimize(hits += scene.BareRays());
    state.counters["per_ray"] =
        benchmark::Counter(game::Tire::kSectorCount, benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

// Median µs per ray of `reps` batches of `passes` calls of f.
template <class F>
double MedianMicrosPerRay(int reps, int passes, F&& f) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> us;
    for (int r = 0; r < reps; ++r) {
        const auto t0 = Clock::now();
        for (int i = 0; i < passes; ++i) f();
        const auto t1 = Clock::now();
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count() /
                     (passes * game::Tire::kSectorCount));
    }
    std::sort(us.begin(), us.end());
    return us[us.size() / 2];
}

// The pass against the bare rays, measured alternately in one process.
void BM_TirePassAgainstBareRays(benchmark::State& state) {
    Scene scene;
    double pass = 0, bare = 0;
    long long allocations = 0;
    for (auto _ : state) {
        int hits = 0;
        MedianMicrosPerRay(5, 200, [&] { scene.tire->UpdateVertices(); });  // warm-up
        pass = MedianMicrosPerRay(31, 500, [&] { scene.tire->UpdateVertices(); });
        bare = MedianMicrosPerRay(31, 500,
                                  [&] { benchmark::DoNotOptimize(hits += scene.BareRays()); });
        const long long before = bench::AllocationCount();
        scene.tire->UpdateVertices();
        allocations = bench::AllocationCount() - before;
    }
    state.counters["us_per_ray_pass"] = pass;
    state.counters["us_per_ray_bare"] = bare;
    state.counters["pass_over_bare"] = pass / bare;
    state.counters["allocations_per_pass"] = static_cast<double>(allocations);
    state.counters["rays_hitting"] = scene.BareRays();
}

BENCHMARK(BM_TirePass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareRays)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TirePassAgainstBareRays)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
