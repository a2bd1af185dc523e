/*
 * Exercises the life of scenes, objects, templates and singletons with an engine that is ticked by
 * hand. Scene loads and Destroy calls take effect during a tick, so the tests look at the state
 * before it, advance the engine and look again. Handles tell whether an object still exists
 * without touching a dead pointer, and Marker records the order of awake and destroy callbacks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.h"

namespace {

// Every test gets its own engine, which has to exist before objects are created or scenes
// registered.
class SceneTest : public ::testing::Test {
protected:
    eng::Engine engine;
};

// The log pointer is shared by all instances and starts null, so tests that use Marker just as a
// findable component record nothing.
struct Marker : eng::Component {
    static inline std::vector<std::string>* log = nullptr;
    void Awake() override {
        if (log) log->push_back("awake " + name());
    }
    void OnDestroy() override {
        if (log) log->push_back("destroy " + name());
    }
};

TEST_F(SceneTest, LoadSceneReplacesActiveSceneAtEndOfFrameAndKeepsPersistentObjects) {
    std::vector<std::string> log;
    Marker::log = &log;
    eng::SceneManager::Register("Level", [](eng::Scene& scene) {
        // The builder runs before its scene goes live. The log order checked below shows that
        // Awake of the built object waits until the old scene has been destroyed.
        EXPECT_FALSE(scene.isLive());
        eng::GameObject::Create("fromBuilder")->AddComponent<Marker>();
    });
    eng::GameObject::Create("old")->AddComponent<Marker>();
    auto* kept = eng::GameObject::Create("kept");
    kept->AddComponent<Marker>();
    eng::SceneManager::DontDestroyOnLoad(kept);
    // Drops the awake entries of the setup, so that only the effects of the load remain.
    log.clear();

    eng::SceneManager::LoadScene("Level");
    EXPECT_TRUE(log.empty());
    engine.Tick(1.f / 60.f);
    // The object marked as persistent appears in neither role: it is not destroyed and does not
    // awake a second time.
    EXPECT_EQ(log, (std::vector<std::string>{"destroy old", "awake fromBuilder"}));
    EXPECT_EQ(eng::SceneManager::ActiveScene().name(), "Level");
    EXPECT_NE(eng::SceneManager::FindObjectOfType<Marker>(), nullptr);
    // The global search covers the persistent object as well as the one in the new active scene,
    // hence two.
    EXPECT_EQ(eng::SceneManager::FindObjectsOfType<Marker>().size(), 2u);
    // The vector is local to this test, so the shared pointer must be cleared before it goes out
    // of scope; a later callback would otherwise write to dead memory.
    Marker::log = nullptr;
}

TEST_F(SceneTest, AsyncLoadHoldsTheSwitchIn) {
    int built = 0;
    eng::SceneManager::Register("Main", [&](eng::Scene&) {
        ++built;
        eng::GameObject::Create("mainObject")->AddComponent<Marker>();
    });
    auto op = eng::SceneManager::LoadSceneAsync("Main");
    ASSERT_TRUE(op);
    // Set before the first tick, because a load that is allowed to activate could switch scenes as
    // soon as it is ready.
    op->allowSceneActivation = false;
    engine.RunFrames(10);
    EXPECT_EQ(built, 1);
    // While held, the scene is already built, exactly once, but progress stays at 0.9; the rest is
    // reported only after the switch.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(eng::SceneManager::ActiveScene().FindObjectOfType<Marker>(), nullptr) << "not switched in yet";
    op->allowSceneActivation = true;
    engine.Tick(1.f / 60.f);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1.f);
    EXPECT_EQ(eng::SceneManager::ActiveScene().name(), "Main");
    EXPECT_NE(eng::SceneManager::ActiveScene().FindObjectOfType<Marker>(), nullptr);
}

TEST_F(SceneTest, UnknownSceneIsLoggedAndIgnored) {
    eng::LogCapture capture;
    eng::SceneManager::LoadScene("Nowhere");
    EXPECT_EQ(eng::SceneManager::LoadSceneAsync("Nowhere"), nullptr);
    // Both the direct and the async call report the unknown name, so two messages are expected,
    // and the initial scene stays active.
    EXPECT_EQ(capture.CountContaining("'Nowhere'"), 2);
    engine.Tick(1.f / 60.f);
    EXPECT_EQ(eng::SceneManager::ActiveScene().name(), "Untitled");
}

TEST_F(SceneTest, HandlesTestFalseOnceDestroyed) {
    auto* go = eng::GameObject::Create("h");
    auto* m = go->AddComponent<Marker>();
    eng::Handle<eng::GameObject> hg(go);
    eng::Handle<Marker> hm(m);
    // A handle to a derived component converts to one of its base type, and both must expire
    // together.
    eng::Handle<eng::Component> base = hm;
    eng::Destroy(go);
    EXPECT_TRUE(hg) << "deferred: still there during the frame";
    engine.Tick(1.f / 60.f);
    EXPECT_FALSE(hg);
    EXPECT_FALSE(hm);
    EXPECT_FALSE(base);
    // A new object reusing the slot does not revive old handles.
    auto* fresh = eng::GameObject::Create("fresh");
    EXPECT_FALSE(hg);
    EXPECT_EQ(eng::Handle<eng::GameObject>(fresh).get(), fresh);
}

TEST_F(SceneTest, DestroyImmediateAndDelayedDestroy) {
    auto* now = eng::GameObject::Create("now");
    eng::Handle<eng::GameObject> hNow(now);
    // No tick follows: the handle must be empty as soon as this call returns.
    eng::DestroyImmediate(now);
    EXPECT_FALSE(hNow);

    auto* later = eng::GameObject::Create("later");
    eng::Handle<eng::GameObject> hLater(later);
    // Half a second is about 30 frames at 1/60 s, so the object is still there after 20 frames and
    // gone after 40.
    eng::Destroy(later, 0.5f);
    engine.RunFrames(20);
    EXPECT_TRUE(hLater);
    engine.RunFrames(20);
    EXPECT_FALSE(hLater);

    auto* holder = eng::GameObject::Create("holder");
    auto* comp = holder->AddComponent<Marker>();
    eng::Handle<Marker> hc(comp);
    // Destroying a component removes it alone; its holder lives on and can still be queried.
    eng::Destroy(comp);
    engine.Tick(1.f / 60.f);
    EXPECT_FALSE(hc);
    EXPECT_EQ(holder->GetComponent<Marker>(), nullptr);
}

struct Built : eng::Component {
    // Starts at -1 so that an Awake that never ran can be told from one that saw no children.
    int childrenAtAwake = -1;
    void Awake() override { childrenAtAwake = transform()->childCount(); }
};

TEST_F(SceneTest, TemplatesInstantiateWholeTreesAtAPose) {
    auto t = eng::TemplateLibrary::Register("Crate", [](eng::GameObject& root) {
        root.AddComponent<Built>();
        eng::GameObject::Create("lid", root.transform())->transform()->SetLocalPosition({0, 1, 0});
    });
    auto* parent = eng::GameObject::Create("parent");
    parent->transform()->SetPosition({100, 0, 0});
    // The pose is in world space: the parent sits at x = 100, yet the new object must end up at x
    // = 3.
    Built* b = t->Instantiate<Built>({3, 4, 0}, eng::RotationZ(90), parent->transform());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->childrenAtAwake, 1) << "Awake sees the whole tree";
    EXPECT_EQ(b->transform()->parent(), parent->transform());
    EXPECT_NEAR(b->transform()->position().x, 3.f, 1e-4f);
    // Turning local (0, 1, 0) by 90 degrees gives (-1, 0, 0), so the lid lies at 3 - 1 = 2.
    EXPECT_NEAR(b->transform()->Find("lid")->position().x, 2.f, 1e-4f) << "lid at local up, rotated 90 degrees";

    eng::LogCapture capture;
    EXPECT_EQ(eng::TemplateLibrary::Find("Missing"), nullptr);
    EXPECT_EQ(eng::TemplateLibrary::Find("Missing"), nullptr);
    EXPECT_EQ(capture.CountContaining("Missing"), 1) << "a failed lookup logs once";
    EXPECT_EQ(t->Instantiate<Marker>({0, 0, 0}, eng::Quat(1, 0, 0, 0)), nullptr);
    EXPECT_EQ(t->Instantiate<Marker>({0, 0, 0}, eng::Quat(1, 0, 0, 0)), nullptr);
    EXPECT_EQ(capture.CountContaining("has no Marker"), 1);
    // Removes the registered template so that it does not stay behind for other tests.
    eng::TemplateLibrary::Clear();
}

class Manager : public eng::Singleton<Manager> {};
class Service : public eng::SingletonComponent<Service> {};

TEST_F(SceneTest, SingletonKeepsTheFirstInstance) {
    EXPECT_EQ(Manager::Instance(), nullptr) << "never creates one";
    auto* first = eng::GameObject::Create("first")->AddComponent<Manager>();
    auto* secondObject = eng::GameObject::Create("second");
    eng::Handle<eng::GameObject> second(secondObject);
    secondObject->AddComponent<Manager>();
    // The first instance keeps its place right after the duplicate is added; the duplicate's whole
    // object, not just the component, is gone after the next tick.
    EXPECT_EQ(Manager::Instance(), first);
    engine.Tick(1.f / 60.f);
    EXPECT_FALSE(second) << "the duplicate destroyed its object";
    eng::Destroy(first->gameObject());
    engine.Tick(1.f / 60.f);
    EXPECT_EQ(Manager::Instance(), nullptr);
}

TEST_F(SceneTest, SingletonComponentFindsOrCreates) {
    eng::LogCapture capture;
    // Unlike Manager, which stays null until one is added, this lookup creates an object named
    // after the type and logs it. The second lookup below returns the same instance and logs
    // nothing more.
    Service* s = Service::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name(), "Service");
    EXPECT_EQ(capture.Count("Create singleton object: Service"), 1);
    EXPECT_EQ(Service::Instance(), s);
    EXPECT_EQ(capture.Count("Create singleton object: Service"), 1);
}

}  // namespace
