/*
 * Checks small core services: seeded random streams, text formatting, log capture, type names and
 * a recycling allocator. The random state is shared by all callers, so each random test seeds it
 * before drawing. One Seed call restarts both the game stream and the picture stream, yet drawing
 * from one must not advance the other.
 */
#include <gtest/gtest.h>

#include <map>
#include <unordered_map>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/recycling_allocator.h"

namespace {

TEST(RandomTest, RangesAndDeterminism) {
    eng::Random::Seed(42);
    std::map<int, int> seen;
    bool lo = false, hi = false;
    for (int i = 0; i < 20000; ++i) {
        const int v = eng::Random::Range(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 6) << "upper bound excluded";
        ++seen[v];
        const float f = eng::Random::Range(-1.f, 1.f);
        ASSERT_GE(f, -1.f);
        ASSERT_LE(f, 1.f);
    }
    EXPECT_EQ(seen.size(), 3u);
    // With 20000 draws over three values each should come up about 6667 times, so 6000 leaves
    // ample room for chance while still catching a skewed spread.
    for (auto& [v, n] : seen) EXPECT_GT(n, 6000) << v;
    EXPECT_EQ(eng::Random::Range(5, 5), 5);
    // An empty or reversed range returns its lower argument instead of failing.
    EXPECT_EQ(eng::Random::Range(5, 2), 5);
    // Both ends of the float range are reachable (2^24 steps).
    for (int i = 0; i < 200000000 && !(lo && hi); ++i) {
        // The loop stops as soon as both ends have been seen. The cap is about twelve times 2^24,
        // so missing an end by chance is very unlikely.
        const float f = eng::Random::Value();
        lo = lo || f == 0.f;
        hi = hi || f == 1.f;
    }
    EXPECT_TRUE(lo && hi);

    eng::Random::Seed(7);
    const uint32_t a = eng::Random::NextU32();
    eng::Random::Seed(7);
    EXPECT_EQ(eng::Random::NextU32(), a);
}

TEST(RandomTest, ThePictureStreamLeavesTheGameStreamAlone) {
    // What a window draws (particles) must not shift what the game draws next:
    // the same seed lays the same track with and without a picture.
    std::vector<uint32_t> plain;
    eng::Random::Seed(99);
    for (int i = 0; i < 8; ++i) plain.push_back(eng::Random::NextU32());
    eng::Random::Seed(99);
    std::vector<float> picture;
    for (int i = 0; i < 8; ++i) {
        // Five picture draws go between every two game draws; if the streams shared state, the
        // comparison below would differ from the plain run.
        for (int k = 0; k < 5; ++k) picture.push_back(eng::PictureRandom::Range(-2.f, 2.f));
        EXPECT_EQ(eng::Random::NextU32(), plain[static_cast<size_t>(i)]) << i;
    }
    for (const float f : picture) {
        EXPECT_GE(f, -2.f);
        EXPECT_LE(f, 2.f);
    }
    // The picture stream follows the seed too, so screenshots repeat.
    eng::Random::Seed(99);
    EXPECT_EQ(eng::PictureRandom::Range(-2.f, 2.f), picture.front());
}

TEST(FormatTest, PositionalArguments) {
    EXPECT_EQ(eng::Format("Create singleton object: {0}", "X"), "Create singleton object: X");
    EXPECT_EQ(eng::Format("{1}-{0}-{1}", 1, "b"), "b-1-b");
    // The single argument has index 0, so the placeholder {2} has nothing to print and is left as
    // written.
    EXPECT_EQ(eng::Format("{{0}} {2}", 5), "{0} {2}") << "escaped braces and a missing argument stay";
    EXPECT_EQ(eng::Str("a", 1, 2.5f), "a12.5");
}

TEST(LogTest, CaptureAndOnce) {
    eng::LogCapture capture;
    eng::LogWarning("w1");
    eng::LogOnce(eng::LogLevel::Error, "only once please");
    eng::LogOnce(eng::LogLevel::Error, "only once please");
    EXPECT_EQ(capture.Count(eng::LogLevel::Warning, "w1"), 1);
    EXPECT_EQ(capture.Count("only once please"), 1);
}

TEST(TypeNameTest, Unqualified) {
    EXPECT_EQ(eng::TypeName<eng::GameObject>(), "GameObject");
    EXPECT_EQ(eng::TypeName<int>(), "int");
}

TEST(RecyclingAllocatorTest, NodesComeBackAndMapsStayCorrect) {
    struct Node {
        double a, b, c;
    };
    eng::RecyclingAllocator<Node> alloc;
    Node* first = alloc.allocate(1);
    alloc.deallocate(first, 1);
    // Equal pointers prove that a freed single node is handed out again before new memory is
    // taken.
    EXPECT_EQ(alloc.allocate(1), first);  // the same block again
    alloc.deallocate(first, 1);
    Node* array = alloc.allocate(4);  // arrays are not recycled
    alloc.deallocate(array, 4);

    // The map rebinds the allocator to its own node type and also requests bucket arrays through
    // it, so both single and array allocations are exercised.
    std::unordered_map<int, int, std::hash<int>, std::equal_to<int>,
                       eng::RecyclingAllocator<std::pair<const int, int>>>
        map;
    for (int round = 0; round < 50; ++round) {
        for (int i = 0; i < 5; ++i) map[round * 10 + i] = i;
        // Offsets 0, 2 and 4 go and 1 and 3 stay, so 50 rounds leave 100 entries. Nodes freed in
        // one round can serve the next, which would expose a block given out twice.
        for (int i = 0; i < 5; i += 2) map.erase(round * 10 + i);
    }
    EXPECT_EQ(map.size(), 100u);
    EXPECT_EQ(map.at(491), 1);
    EXPECT_EQ(map.count(490), 0u);
}

}  // namespace
