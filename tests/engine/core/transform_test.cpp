/*
 * Checks that world poses, parent links and change flags stay consistent as a transform tree is
 * edited. World values are derived from local ones through the chain of parents and cached, so
 * many tests read a value, change an ancestor and read again to catch a stale cache. The last part
 * covers NaN and infinite input, which is handled differently in release and debug builds.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/core.h"

namespace {

// Compares per component with a tolerance, because turning by 90 degrees leaves small rounding
// errors.
void ExpectVec(eng::Vec3 a, eng::Vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

class TransformTest : public ::testing::Test {
protected:
    eng::Engine engine;
};

TEST_F(TransformTest, WorldPoseFollowsParent) {
    auto* p = eng::GameObject::Create("P")->transform();
    auto* c = eng::GameObject::Create("C", p)->transform();
    p->SetPosition({10, 0, 0});
    p->SetEulerAngles({0, 0, 90});
    p->SetLocalScale({2, 2, 2});
    c->SetLocalPosition({1, 0, 0});
    // Scale applies first, then rotation, then translation: (1, 0, 0) becomes (2, 0, 0), then (0,
    // 2, 0), then (10, 2, 0).
    ExpectVec(c->position(), {10, 2, 0}, "rotated and scaled child");
    EXPECT_NEAR(c->eulerAngles().z, 90.f, 1e-3f);
    c->SetPosition({0, 0, 0});
    // The way back undoes the steps in reverse: (-10, 0, 0) from the parent, turned by -90 degrees
    // to (0, 10, 0), halved to (0, 5, 0).
    ExpectVec(c->localPosition(), {0, 5, 0}, "local from world");
    ExpectVec(p->InverseTransformPoint(p->TransformPoint({3, 4, 5})), {3, 4, 5}, "inverse");
}

TEST_F(TransformTest, CachedWorldValuesFollowEveryAncestorChange) {
    // Grandchild values read once (so cached), then each ancestor changes.
    auto* a = eng::GameObject::Create("A")->transform();
    auto* b = eng::GameObject::Create("B", a)->transform();
    auto* c = eng::GameObject::Create("C", b)->transform();
    b->SetLocalPosition({1, 0, 0});
    c->SetLocalPosition({1, 0, 0});
    ExpectVec(c->position(), {2, 0, 0}, "before");
    EXPECT_NEAR(c->eulerAngles().z, 0.f, 1e-3f);
    // This reads the inverse as well, so it has to be refreshed after the root turns, separately
    // from the position.
    ExpectVec(b->InverseTransformPoint({2, 0, 0}), {1, 0, 0}, "inverse before");

    a->SetEulerAngles({0, 0, 90});
    ExpectVec(c->position(), {0, 2, 0}, "root turned");
    EXPECT_NEAR(c->eulerAngles().z, 90.f, 1e-3f);
    // The middle node now sits at (0, 1, 0) turned by 90 degrees; the offset (0, 1, 0) turned back
    // gives (1, 0, 0).
    ExpectVec(b->InverseTransformPoint({0, 2, 0}), {1, 0, 0}, "inverse after the root turned");
    ExpectVec(c->TransformDirection({1, 0, 0}), {0, 1, 0}, "direction after the root turned");

    b->SetLocalRotation(eng::EulerToQuat({0, 0, 90}));
    EXPECT_NEAR(c->eulerAngles().z, 180.f, 1e-3f);
    // Both turns add up to 180 degrees, so the local offset (1, 0, 0) points to -x from the middle
    // node at (0, 1, 0).
    ExpectVec(c->position(), {-1, 1, 0}, "middle turned");
    c->SetPosition({0, 0, 0});
    ExpectVec(c->localPosition(), {0, 1, 0}, "world to local through the turned chain");

    c->SetParent(a, true);  // out from under b: world pose kept, caches of the new chain
    ExpectVec(c->position(), {0, 0, 0}, "re-parented");
    EXPECT_NEAR(c->eulerAngles().z, 180.f, 1e-3f);
    a->SetPosition({5, 0, 0});
    // The child sits at the root's origin, so it lands exactly where the root moves. A link left
    // to the old parent would give another result.
    ExpectVec(c->position(), {5, 0, 0}, "new parent moved");
    ExpectVec(a->InverseTransformPoint({5, 1, 0}), {1, 0, 0}, "inverse of the moved root");
}

TEST_F(TransformTest, SetParentKeepsOrResetsWorldPose) {
    auto* a = eng::GameObject::Create("A")->transform();
    auto* b = eng::GameObject::Create("B")->transform();
    a->SetPosition({5, 5, 0});
    b->SetPosition({1, 2, 3});
    b->SetParent(a, true);
    ExpectVec(b->position(), {1, 2, 3}, "kept");
    // The local position is the old world position minus the parent's: (1, 2, 3) - (5, 5, 0).
    ExpectVec(b->localPosition(), {-4, -3, 3}, "local adjusted");
    b->SetParent(nullptr, false);
    ExpectVec(b->position(), {-4, -3, 3}, "local values kept, world moved");
    // Detaching puts the transform back among the scene's roots, so both count again.
    EXPECT_EQ(eng::SceneManager::ActiveScene().rootCount(), 2);
}

TEST_F(TransformTest, SiblingOrderAndFind) {
    auto* root = eng::GameObject::Create("root")->transform();
    auto* x = eng::GameObject::Create("x", root)->transform();
    auto* y = eng::GameObject::Create("y", root)->transform();
    auto* z = eng::GameObject::Create("z", y)->transform();
    EXPECT_EQ(y->GetSiblingIndex(), 1);
    y->SetAsFirstSibling();
    EXPECT_EQ(root->GetChild(0), y);
    EXPECT_EQ(x->GetSiblingIndex(), 1);
    // An index past the end is clamped to the last place, so the order becomes x, y.
    y->SetSiblingIndex(99);
    EXPECT_EQ(root->GetChild(1), y);
    EXPECT_EQ(root->Find("y/z"), z);
    EXPECT_EQ(root->Find("nope"), nullptr);
    EXPECT_TRUE(z->IsChildOf(root));
    EXPECT_EQ(z->root(), root);
}

TEST_F(TransformTest, HasChangedPropagatesToChildren) {
    auto* p = eng::GameObject::Create("P")->transform();
    auto* c = eng::GameObject::Create("C", p)->transform();
    // Cleared by hand first, so that only the move below can set the child's flag.
    p->hasChanged = c->hasChanged = false;
    p->SetPosition({1, 0, 0});
    EXPECT_TRUE(c->hasChanged);
    ExpectVec(c->position(), {1, 0, 0}, "cached matrix refreshed");
}

TEST_F(TransformTest, ReparentingUnderInactiveParentHidesChild) {
    struct Counter : eng::Component {
        int enables = 0, disables = 0;
        void OnEnable() override { ++enables; }
        void OnDisable() override { ++disables; }
    };
    auto* off = eng::GameObject::Create("off");
    off->SetActive(false);
    auto* child = eng::GameObject::Create("child");
    auto* counter = child->AddComponent<Counter>();
    child->transform()->SetParent(off->transform());
    // The child's own active flag is untouched; the inactive parent alone disables it. Activating
    // the parent therefore enables it again, the second time after the one when the component was
    // added.
    EXPECT_EQ(counter->disables, 1);
    EXPECT_FALSE(child->activeInHierarchy());
    off->SetActive(true);
    EXPECT_EQ(counter->enables, 2);
}

}  // namespace

namespace {

#ifdef NDEBUG
TEST(TransformReleaseTest, NonFiniteValuesAreIgnoredAndLogged) {
    eng::Engine engine;
    auto* t = eng::GameObject::Create("t")->transform();
    t->SetPosition({1, 2, 3});
    eng::LogCapture capture;
    t->SetPosition({NAN, 0, 0});
    t->SetLocalScale({INFINITY, 1, 1});
    t->SetLocalRotation(eng::Quat(NAN, 0, 0, 0));
    // One bad component rejects the whole vector: the finite zeros for y and z are not stored
    // either.
    EXPECT_EQ(t->position(), eng::Vec3(1, 2, 3));
    EXPECT_EQ(t->localScale(), eng::Vec3(1, 1, 1));
    EXPECT_TRUE(capture.Contains("NaN or infinite"));
}
#else
TEST(TransformDeathTest, NonFiniteValuesAssertInDebug) {
    // The statement runs in a separate process that is expected to die, so the engine is created
    // inside it and the test process goes on.
    EXPECT_DEATH(
        {
            eng::Engine engine;
            eng::GameObject::Create("t")->transform()->SetLocalScale({NAN, 1, 1});
        },
        "NaN or infinite");
}
#endif

}  // namespace
