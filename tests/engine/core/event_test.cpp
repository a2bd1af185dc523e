/*
 * Checks that an Event stays consistent when its handlers change it while it is being raised.
 * Handlers run in the order they were added, and they may remove themselves or others, add new
 * ones or destroy the event. A ScopedConnection ties a handler to a scope and may outlive its
 * event.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/event.h"

namespace {

TEST(EventTest, EmptyRaiseDoesNothingAndHandlersRunInOrder) {
    eng::Event<int> e;
    e.Raise(1);
    std::vector<int> got;
    e.Add([&](int v) { got.push_back(v); });
    e.Add([&](int v) { got.push_back(v * 10); });
    e.Raise(2);
    EXPECT_EQ(got, (std::vector<int>{2, 20}));
}

TEST(EventTest, HandlerRemovingItselfDuringRaise) {
    eng::Event<> e;
    int a = 0, b = 0;
    // Declared before Add so the handler can capture it by reference; it is filled in before the
    // first Raise reads it.
    eng::Connection self;
    self = e.Add([&] {
        ++a;
        e.Remove(self);
    });
    e.Add([&] { ++b; });
    e.Raise();
    e.Raise();
    EXPECT_EQ(a, 1);
    // Two calls from two raises: removing the first handler mid-raise must not make the loop skip
    // its neighbour.
    EXPECT_EQ(b, 2);
}

TEST(EventTest, HandlerRemovingALaterOneAndAddingAnother) {
    eng::Event<> e;
    std::vector<char> order;
    eng::Connection later;
    e.Add([&] {
        order.push_back('a');
        e.Remove(later);
        e.Add([&] { order.push_back('n'); });
    });
    later = e.Add([&] { order.push_back('l'); });
    e.Raise();
    EXPECT_EQ(order, (std::vector<char>{'a'})) << "removed handler is skipped, added one waits for the next raise";
    order.clear();
    e.Raise();
    EXPECT_EQ(order, (std::vector<char>{'a', 'n'}));
}

TEST(EventTest, ScopedConnectionRemovesOnDestructionAndOutlivesItsEvent) {
    int calls = 0;
    // Declared outside the inner block so that the event is destroyed first.
    eng::ScopedConnection outlives;
    {
        eng::Event<> e;
        {
            eng::ScopedConnection c = e.Add([&] { ++calls; });
            e.Raise();
        }
        e.Raise();
        EXPECT_EQ(calls, 1);
        outlives = e.Add([&] { ++calls; });
        EXPECT_EQ(e.size(), 1u);
    }
    outlives.Disconnect();  // the event is gone: must be a no-op
    SUCCEED();
}

}  // namespace

namespace {

TEST(EventTest, HandlerDestroyingTheEventStopsTheRaiseSafely) {
    auto owner = std::make_unique<eng::Event<>>();
    int after = 0;
    // Destroys the event, and with it this handler, while Raise is still on the stack. Raise must
    // not touch its members once the handler returns.
    owner->Add([&] { owner.reset(); });
    owner->Add([&] { ++after; });
    owner->Raise();
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(after, 0) << "handlers of a destroyed event are not called";
}

}  // namespace
