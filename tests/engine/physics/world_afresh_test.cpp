// A physics world started afresh once empty steps exactly as a new one: a
// pile of boxes dropped after other shapes came and went ends in the same
// state as the same pile in a world that never held anything; a world with
// anything alive in it is left as it is.

#include <cstdint>
#include <vector>

#include "physics_test_util.h"

namespace {

using namespace eng;
using physics_test::PhysicsTest;

class WorldAfreshTest : public PhysicsTest {
  protected:
    /// Boxes dropped in staggered columns onto a ground: many contacts, in an
    /// order that follows the broad phase.
    std::vector<GameObject*> DropPile(int boxes, float x0) {
        std::vector<GameObject*> made{MakeGround(60.f)};
        for (int i = 0; i < boxes; ++i)
            made.push_back(
                MakeBox("Box",
                        {x0 + 0.55f * static_cast<float>(i % 6) + 0.1f * static_cast<float>(i / 6),
                         1.f + 1.1f * static_cast<float>(i / 6)},
                        {0.5f, 0.5f}));
        return made;
    }
    /// The state of a dropped pile after `steps`; the pile is gone again at the end.
    uint64_t PileHashAfter(int steps) {
        std::vector<GameObject*> made = DropPile(24, -1.5f);
        Step(steps);
        const uint64_t hash = World().StateHash();
        for (GameObject* go : made) DestroyImmediate(go);
        Step();
        return hash;
    }
    /// Other shapes that live, touch and go, leaving the world empty.
    void History() {
        std::vector<GameObject*> made = DropPile(17, 3.f);
        Step(120);
        for (GameObject* go : made) DestroyImmediate(go);
        Step();
    }
};

TEST_F(WorldAfreshTest, AnEmptiedWorldStartedAfreshStepsAsANewOne) {
    const uint64_t fresh = PileHashAfter(240);
    History();
    ASSERT_EQ(World().bodyCount(), 0);
    ASSERT_EQ(World().colliderCount(), 0);
    EXPECT_TRUE(World().StartAfreshIfEmpty());
    EXPECT_EQ(PileHashAfter(240), fresh);
}

TEST_F(WorldAfreshTest, AWorldWithAnythingInItIsLeftAsItIs) {
    GameObject* box = MakeBox("Box", {0.f, 5.f}, {1.f, 1.f});
    Step(10);
    EXPECT_FALSE(World().StartAfreshIfEmpty());
    const float y = box->transform()->position().y;
    Step(10);
    EXPECT_LT(box->transform()->position().y, y) << "the box stopped falling";
    DestroyImmediate(box);
    Step();
    MakeGround();  // a collider alone, without a body
    EXPECT_FALSE(World().StartAfreshIfEmpty());
}

}  // namespace
