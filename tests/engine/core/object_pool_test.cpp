// The object pool: parked instances come back instead of new ones, at the
// asked pose or the template's own, with their enable callbacks; objects
// the pool did not make are destroyed; parked objects that died with their
// scene are forgotten.

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/core/object_pool.h"

namespace {

struct Blink : eng::Component {
    int enables = 0, disables = 0, awakes = 0;
    void Awake() override { ++awakes; }
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

class ObjectPoolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::ObjectPool::Clear();
        puff = std::make_shared<eng::Template>("Puff", [](eng::GameObject& root) {
            root.transform()->SetLocalEulerAngles({-90.f, 0.f, 0.f});  // the template's own pose
            root.AddComponent<Blink>();
        });
    }
    void TearDown() override { eng::ObjectPool::Clear(); }

    eng::Engine engine;
    eng::TemplateRef puff;
};

TEST_F(ObjectPoolTest, AReleasedObjectIsSpawnedAgainAtItsNewPoseWithItsEnableCallbacks) {
    const eng::Quat turned = eng::EulerToQuat({0.f, 0.f, 30.f});
    eng::GameObject* first = eng::ObjectPool::Spawn(puff, {1.f, 2.f, 0.f}, &turned);
    ASSERT_NE(first, nullptr);
    Blink* blink = first->GetComponent<Blink>();
    EXPECT_EQ(eng::ObjectPool::CreatedCount(puff), 1);

    eng::ObjectPool::Release(first);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(blink->disables, 1);
    EXPECT_EQ(eng::ObjectPool::ParkedCount(puff), 1);
    eng::ObjectPool::Release(first);  // twice: parked once
    EXPECT_EQ(eng::ObjectPool::ParkedCount(puff), 1);

    // Without a rotation it takes the template's own, not the last one's.
    eng::GameObject* again = eng::ObjectPool::Spawn(puff, {5.f, 0.f, 1.f}, nullptr);
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->activeSelf());
    EXPECT_EQ(blink->awakes, 1);
    EXPECT_EQ(blink->enables, 2);
    EXPECT_EQ(eng::ObjectPool::CreatedCount(puff), 1);
    EXPECT_EQ(eng::ObjectPool::ParkedCount(puff), 0);
    const eng::Vec3 at = again->transform()->position();
    EXPECT_FLOAT_EQ(at.x, 5.f);
    EXPECT_FLOAT_EQ(at.z, 1.f);
    EXPECT_NEAR(again->transform()->eulerAngles().x, 270.f, 0.01f);

    // Two at once: the second is new.
    eng::GameObject* second = eng::ObjectPool::Spawn(puff, {0.f, 0.f, 0.f}, &turned);
    EXPECT_NE(second, first);
    EXPECT_EQ(eng::ObjectPool::CreatedCount(puff), 2);
}

TEST_F(ObjectPoolTest, OtherObjectsAreDestroyedAndDeadParkedOnesForgotten) {
    eng::GameObject* plain = eng::GameObject::Create("Plain");
    const eng::Handle<eng::GameObject> plainHandle(plain);
    eng::ObjectPool::Release(plain);
    engine.Tick(1.f / 60.f);
    EXPECT_FALSE(plainHandle) << "an object the pool did not make is destroyed";

    eng::GameObject* parked = eng::ObjectPool::Spawn(puff, {0.f, 0.f, 0.f}, nullptr);
    eng::ObjectPool::Release(parked);
    eng::Destroy(parked);  // as when its scene goes
    engine.Tick(1.f / 60.f);
    EXPECT_EQ(eng::ObjectPool::ParkedCount(puff), 0);
    eng::GameObject* fresh = eng::ObjectPool::Spawn(puff, {0.f, 0.f, 0.f}, nullptr);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->activeSelf());
    EXPECT_EQ(eng::ObjectPool::CreatedCount(puff), 2);
    EXPECT_EQ(eng::ObjectPool::Spawn(nullptr, {0.f, 0.f, 0.f}, nullptr), nullptr);
}

}  // namespace
