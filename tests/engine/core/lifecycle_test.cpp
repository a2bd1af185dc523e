/*
 * Checks when the engine calls a component's lifecycle methods and in what order. Recorder appends
 * "name:moment" to the shared g_calls list, and the tests compare that list after creating,
 * toggling, ticking or destroying objects. Activation calls are made at once, Start and the frame
 * moments come from Tick, and Destroy takes effect at the end of the next frame. Tests clear the
 * list between steps to look at one transition at a time. Other small components cover idle
 * updates, lookups by type and the asserts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.h"

namespace {

// Global because components in the tree all write to one list, which is how the order between
// objects becomes visible.
std::vector<std::string> g_calls;

// Records every lifecycle moment with the object's name.
class Recorder : public eng::Component {
public:
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void FixedUpdate() override { Log("FixedUpdate"); }
    void Update() override { Log("Update"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Log(paused ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Log("Quit"); }

private:
    void Log(const char* what) { g_calls.push_back(name() + ":" + what); }
};

// Only a frame handler: the engine must not call the others.
class OnlyUpdate : public eng::Component {
public:
    void Update() override { ++updates; }
    int updates = 0;
};

class LifecycleTest : public ::testing::Test {
protected:
    // The list outlives the fixture, so entries of an earlier test would otherwise show up here.
    void SetUp() override { g_calls.clear(); }
    eng::Engine engine;
};

using Calls = std::vector<std::string>;

TEST_F(LifecycleTest, OrderOverASmallTree) {
    eng::GameObject* parent = eng::GameObject::Create("P");
    eng::GameObject* child = eng::GameObject::Create("C", parent->transform());
    parent->AddComponent<Recorder>();
    child->AddComponent<Recorder>();
    // Awake and OnEnable run inside AddComponent, so the order follows the two calls above and no
    // frame is needed.
    EXPECT_EQ(g_calls, (Calls{"P:Awake", "P:OnEnable", "C:Awake", "C:OnEnable"}));

    // A 1/60 s frame at the 1/90 s fixed step: one physics step in frame 1.
    g_calls.clear();
    engine.Tick(1.f / 60.f);
    EXPECT_EQ(g_calls, (Calls{"P:Start", "C:Start", "P:FixedUpdate", "C:FixedUpdate", "P:Update", "C:Update",
                              "P:LateUpdate", "C:LateUpdate"}));

    // Frame 2: the 1/180 s left over plus 1/45 s makes two and a half steps.
    g_calls.clear();
    engine.Tick(1.f / 45.f);
    EXPECT_EQ(g_calls, (Calls{"P:FixedUpdate", "C:FixedUpdate", "P:FixedUpdate", "C:FixedUpdate", "P:Update",
                              "C:Update", "P:LateUpdate", "C:LateUpdate"}));

    g_calls.clear();
    parent->SetActive(false);
    // Deactivating the parent reaches the child too, parent first, without touching the child's
    // own flag.
    EXPECT_EQ(g_calls, (Calls{"P:OnDisable", "C:OnDisable"}));
    g_calls.clear();
    engine.Tick(1.f / 60.f);
    EXPECT_TRUE(g_calls.empty());

    parent->SetActive(true);
    EXPECT_EQ(g_calls, (Calls{"P:OnEnable", "C:OnEnable"}));  // no second Awake or Start

    g_calls.clear();
    eng::Destroy(parent);
    EXPECT_TRUE(g_calls.empty()) << "Destroy is deferred to the end of the frame";
    // Taken after Destroy but before the frame ends, while the object still exists. It must turn
    // false once the object is gone.
    eng::Handle<eng::GameObject> handle(parent);
    engine.Tick(1.f / 60.f);
    // Comparing just the last six entries leaves out the fixed steps, whose number depends on the
    // time left over from earlier frames.
    ASSERT_GE(g_calls.size(), 6u);
    EXPECT_EQ(Calls(g_calls.end() - 6, g_calls.end()),
              (Calls{"P:LateUpdate", "C:LateUpdate", "P:OnDisable", "C:OnDisable", "P:OnDestroy", "C:OnDestroy"}));
    EXPECT_FALSE(handle);
}

TEST_F(LifecycleTest, InactiveObjectCreatesOnFirstActivation) {
    eng::GameObject* go = eng::GameObject::Create("X");
    go->SetActive(false);
    go->AddComponent<Recorder>();
    // Adding a component to an inactive object must not run Awake; that waits for the first
    // activation.
    EXPECT_TRUE(g_calls.empty());
    engine.Tick(1.f / 60.f);
    EXPECT_TRUE(g_calls.empty());
    go->SetActive(true);
    EXPECT_EQ(g_calls, (Calls{"X:Awake", "X:OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentStillAwakesButIsNotShown) {
    eng::GameObject* go = eng::GameObject::Create("D");
    auto* r = go->AddComponent<Recorder>();
    g_calls.clear();
    r->SetEnabled(false);
    // The component was awake and shown, so disabling it reports OnDisable at once.
    EXPECT_EQ(g_calls, (Calls{"D:OnDisable"}));
    g_calls.clear();
    engine.Tick(1.f / 60.f);
    EXPECT_TRUE(g_calls.empty()) << "a disabled component gets no Start or frame moments";
    r->SetEnabled(true);
    // The earlier frame of 1/60 s left half a step, so this one holds one and a half steps and
    // runs FixedUpdate once. Start comes now because it was held back while the component was
    // disabled.
    engine.Tick(1.f / 90.f);
    EXPECT_EQ(g_calls, (Calls{"D:OnEnable", "D:Start", "D:FixedUpdate", "D:Update", "D:LateUpdate"}));
}

TEST_F(LifecycleTest, TeardownRunsOnceAndOnlyAfterCreation) {
    eng::GameObject* never = eng::GameObject::Create("N");
    // Inactive before the component is added, so it never gets Awake and must not get OnDisable or
    // OnDestroy either.
    never->SetActive(false);
    never->AddComponent<Recorder>();
    eng::GameObject* once = eng::GameObject::Create("O");
    once->AddComponent<Recorder>();
    g_calls.clear();
    eng::Destroy(never);
    eng::Destroy(once);
    eng::Destroy(once);  // a second request is harmless
    engine.Tick(1.f / 60.f);
    int destroyCount = 0;
    for (auto& c : g_calls) destroyCount += c == "O:OnDestroy" ? 1 : 0;
    EXPECT_EQ(destroyCount, 1);
    // rfind with position 0 is a prefix test: no entry may begin with "N:".
    for (auto& c : g_calls) EXPECT_NE(c.rfind("N:", 0), 0u) << c;
}

TEST_F(LifecycleTest, PauseResumeAndQuitReachShownComponents) {
    eng::GameObject::Create("A")->AddComponent<Recorder>();
    eng::GameObject* hidden = eng::GameObject::Create("H");
    hidden->AddComponent<Recorder>();
    hidden->SetActive(false);
    g_calls.clear();
    engine.SetPaused(true);
    // Repeating the same state must not send a second Pause.
    engine.SetPaused(true);
    engine.SetPaused(false);
    engine.Shutdown();
    // The hidden object hears neither pause nor quit. It was already disabled, so Shutdown gives
    // it OnDestroy without another OnDisable.
    EXPECT_EQ(g_calls, (Calls{"A:Pause", "A:Resume", "A:Quit", "A:OnDisable", "A:OnDestroy", "H:OnDestroy"}));
}

TEST_F(LifecycleTest, OnlyOverriddenFrameMomentsAreCalled) {
    eng::GameObject* go = eng::GameObject::Create("U");
    auto* u = go->AddComponent<OnlyUpdate>();
    engine.RunFrames(5);
    EXPECT_EQ(u->updates, 5);
}

// Leaves the frame list after `idleAfter` updates, keeps its fixed steps.
class Napper : public eng::Component {
public:
    void Update() override {
        ++updates;
        // Leaves the list from inside its own Update, while the engine is going through that list.
        if (updates == idleAfter) SetReceivesUpdate(false);
    }
    void FixedUpdate() override { ++steps; }
    void Wake() { SetReceivesUpdate(true); }
    int idleAfter = 2;
    int updates = 0;
    int steps = 0;
};

TEST_F(LifecycleTest, AnIdleComponentLeavesTheFrameListUntilItComesBack) {
    eng::GameObject* go = eng::GameObject::Create("N");
    auto* n = go->AddComponent<Napper>();
    // Sits after the napper in the frame list. If the removal shifted the list under the loop,
    // this one would miss an update.
    auto* later = eng::GameObject::Create("L")->AddComponent<OnlyUpdate>();
    engine.RunFrames(5);
    EXPECT_EQ(n->updates, 2);
    EXPECT_GT(n->steps, 4);  // the other moments go on
    EXPECT_EQ(later->updates, 5);

    // Hidden and shown again, it stays out until it asks to come back.
    go->SetActive(false);
    go->SetActive(true);
    engine.RunFrames(2);
    EXPECT_EQ(n->updates, 2);
    n->Wake();
    n->Wake();  // twice is once
    n->idleAfter = 100;
    engine.RunFrames(3);
    // Two updates from before plus three frames. Had the second Wake added it twice, the count
    // would be 8.
    EXPECT_EQ(n->updates, 5);

    // Asking while hidden takes effect when shown.
    go->SetActive(false);
    n->Wake();
    engine.RunFrames(1);
    // The object is still hidden, so the request is remembered but no update runs.
    EXPECT_EQ(n->updates, 5);
    go->SetActive(true);
    engine.RunFrames(1);
    EXPECT_EQ(n->updates, 6);
}

TEST_F(LifecycleTest, FixedStepsAreCappedPerFrame) {
    auto* r = eng::GameObject::Create("F")->AddComponent<Recorder>();
    (void)r;
    g_calls.clear();
    engine.Tick(10.f);  // capped at 1/3 s → 30 steps wanted, at most 8 run
    int steps = 0;
    // Counts the fixed steps alone, since the frame also logs Start, Update and LateUpdate.
    for (auto& c : g_calls) steps += c == "F:FixedUpdate" ? 1 : 0;
    EXPECT_EQ(steps, 8);
}

TEST_F(LifecycleTest, TimeScaleZeroRunsFramesButNoPhysics) {
    eng::GameObject::Create("T")->AddComponent<Recorder>();
    // Gets Start and the first fixed step out of the way, so the list below holds nothing but
    // repeated frame moments.
    engine.Tick(1.f / 60.f);
    g_calls.clear();
    eng::Time::SetTimeScale(0.f);
    engine.RunFrames(3);
    EXPECT_EQ(g_calls, (Calls{"T:Update", "T:LateUpdate", "T:Update", "T:LateUpdate", "T:Update", "T:LateUpdate"}));
    EXPECT_EQ(eng::Time::deltaTime(), 0.f);
    // The unscaled delta goes on, which lets code that must run during a stopped game keep its own
    // time.
    EXPECT_GT(eng::Time::unscaledDeltaTime(), 0.f);
}

// AddComponent reads this constant from the type and asserts on a second instance on the same
// object.
class Unique : public eng::Component {
public:
    static constexpr bool kDisallowMultiple = true;
};

TEST_F(LifecycleTest, ComponentLookups) {
    eng::GameObject* root = eng::GameObject::Create("R");
    eng::GameObject* mid = eng::GameObject::Create("M", root->transform());
    eng::GameObject* leaf = eng::GameObject::Create("L", mid->transform());
    auto* onMid = mid->AddComponent<OnlyUpdate>();
    EXPECT_EQ(root->GetComponentInChildren<OnlyUpdate>(), onMid);
    EXPECT_EQ(leaf->GetComponentInParent<OnlyUpdate>(), onMid);
    EXPECT_EQ(root->GetComponent<OnlyUpdate>(), nullptr);
    mid->SetActive(false);
    // Inactive objects are left out of the search unless true is passed.
    EXPECT_EQ(root->GetComponentInChildren<OnlyUpdate>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<OnlyUpdate>(true), onMid);
    EXPECT_EQ(root->GetComponentsInChildren<OnlyUpdate>(true).size(), 1u);
}

// Final types are found by their exact type, others through the hierarchy of classes.
class Base : public eng::Component {};
// Nothing can derive from a final class, so an exact type match finds every instance of it.
class Leaf final : public Base {};
class Other final : public eng::Component {};

TEST_F(LifecycleTest, LookupsOfFinalAndBaseTypes) {
    eng::GameObject* go = eng::GameObject::Create("G");
    auto* base = go->AddComponent<Base>();
    auto* leaf = go->AddComponent<Leaf>();
    EXPECT_EQ(go->GetComponent<Leaf>(), leaf);
    EXPECT_EQ(go->GetComponent<Base>(), base);
    // Leaf derives from Base, so a search for Base returns both components, while one for Leaf
    // returns one.
    EXPECT_EQ(go->GetComponents<Base>().size(), 2u);
    EXPECT_EQ(go->GetComponents<Leaf>().size(), 1u);
    EXPECT_EQ(go->GetComponent<Other>(), nullptr);
    // Unlike Destroy this takes effect at once, so the lookups below need no frame in between.
    eng::DestroyImmediate(leaf);
    EXPECT_EQ(go->GetComponent<Leaf>(), nullptr);
    EXPECT_EQ(go->GetComponents<Base>().size(), 1u);
}

#ifndef NDEBUG
// Asserts are compiled out when NDEBUG is defined, and the death tests would then fail.
// EXPECT_DEATH runs its block in a child process, so the abort doesn't end the test run.
TEST(LifecycleDeathTest, SecondUniqueComponentAsserts) {
    EXPECT_DEATH(
        {
            eng::Engine engine;
            eng::GameObject* go = eng::GameObject::Create("U");
            go->AddComponent<Unique>();
            go->AddComponent<Unique>();
        },
        "only one is allowed");
}

// The object still exists until the end of the frame, but adding to it after Destroy is already an
// error.
TEST(LifecycleDeathTest, UsingADestroyedObjectAsserts) {
    EXPECT_DEATH(
        {
            eng::Engine engine;
            eng::GameObject* go = eng::GameObject::Create("Gone");
            eng::Destroy(go);
            go->AddComponent<OnlyUpdate>();
        },
        "being destroyed");
}
#endif

}  // namespace

namespace {

// Writes its finding through a pointer because the component itself is gone by the time the test
// checks it.
struct ActiveProbe : eng::Component {
    bool* activeDuringDisable = nullptr;
    // Covers both the component's view and the object's: if either still reports active, the
    // result is true.
    void OnDisable() override { *activeDuringDisable = isActiveAndEnabled() || gameObject()->activeInHierarchy(); }
};

TEST(LifecycleTeardownTest, ObjectBeingDestroyedIsInactiveDuringOnDisable) {
    eng::Engine engine;
    // Starts as true, so the test also fails if OnDisable is never called.
    bool active = true;
    auto* go = eng::GameObject::Create("dying");
    go->AddComponent<ActiveProbe>()->activeDuringDisable = &active;
    eng::Destroy(go);
    engine.Tick(1.f / 60.f);
    EXPECT_FALSE(active);
}

}  // namespace
