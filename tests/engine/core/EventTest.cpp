/*
 * Checks who gets called when an event is emitted while its subscribers come and go. A
 * subscription lives as long as its `Connection`, and handlers here drop connections, subscribe,
 * emit again, or reset and destroy the event from inside a call. The order of the calls and the
 * subscriber count show the outcome.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/events/Event.h"

using Engine::Connection;
using Engine::Event;

TEST(EventTest, ConnectionUnsubscribesWhenDestroyed) {
    Event<int> e;
    int sum = 0;
    {
        Connection c = e.Subscribe([&](int v) { sum += v; });
        e.Emit(2);
    }
    e.Emit(5);
    EXPECT_EQ(sum, 2);
    EXPECT_EQ(e.SubscriberCount(), 0u);
}

// The first emit calls 1, which removes 2, then 3, which removes itself; the second emit finds
// only 1.
TEST(EventTest, UnsubscribingDuringEmitIsSafeAndSkipsRemovedSlots) {
    Event<> e;
    std::vector<int> order;
    std::optional<Connection> second;
    Connection first = e.Subscribe([&] {
        order.push_back(1);
        second.reset();  // removes a later slot mid-emit
    });
    second.emplace(e.Subscribe([&] { order.push_back(2); }));
    // Declared before it is assigned, so that the handler can capture it by reference.
    Connection self;
    self = e.Subscribe([&] {
        order.push_back(3);
        self.Disconnect();  // and itself
    });
    e.Emit();
    e.Emit();
    EXPECT_EQ(order, (std::vector<int>{1, 3, 1}));
}

TEST(EventTest, ResetDropsSubscribersAndOldConnectionsStayHarmless) {
    Event<int> e;
    int calls = 0;
    Connection c = e.Subscribe([&](int) { ++calls; });
    e.Reset();
    e.Emit(1);
    c.Disconnect();
    EXPECT_EQ(calls, 0);
}

// The outer emit skips the third handler, removed in time, and the late one, added after it began.
// Only depth 0 subscribes and emits again, which keeps the recursion to one level. The three left
// at the end are the first, the second and the late one.
TEST(EventTest, NestedEmitsSeeRemovalsAtOnceAndNewSubscribersFromTheNextEmit) {
    Event<int> e;
    std::vector<std::string> log;
    std::optional<Connection> third, late;
    Connection first = e.Subscribe([&](int depth) {
        log.push_back("1@" + std::to_string(depth));
        if (depth == 0) {
            late.emplace(e.Subscribe([&](int d) { log.push_back("late@" + std::to_string(d)); }));
            e.Emit(1);       // the inner emit already sees the new subscriber
            third.reset();   // removed while the outer emit still walks
        }
    });
    Connection second = e.Subscribe([&](int depth) { log.push_back("2@" + std::to_string(depth)); });
    third.emplace(e.Subscribe([&](int depth) { log.push_back("3@" + std::to_string(depth)); }));
    e.Emit(0);
    EXPECT_EQ(log, (std::vector<std::string>{"1@0", "1@1", "2@1", "3@1", "late@1", "2@0"}));
    EXPECT_EQ(e.SubscriberCount(), 3u);
    log.clear();
    late.reset();
    e.Emit(2);
    EXPECT_EQ(log, (std::vector<std::string>{"1@2", "2@2"}));
    EXPECT_EQ(e.SubscriberCount(), 2u);
}

TEST(EventTest, SlotsRemovedDuringAnEmitAreGoneAfterItAndCountedAtOnce) {
    Event<> e;
    int calls = 0;
    std::vector<Connection> all;
    // The handler captures `all` by reference, so it sees all five connections although the vector
    // is still filling when it is made.
    for (int i = 0; i < 5; ++i) all.push_back(e.Subscribe([&] {
        ++calls;
        for (auto& c : all) c.Disconnect();  // the first call drops everyone, itself included
        EXPECT_EQ(e.SubscriberCount(), 0u);
    }));
    e.Emit();
    EXPECT_EQ(calls, 1);
    e.Emit();
    EXPECT_EQ(calls, 1);
    Connection again = e.Subscribe([&] { ++calls; });
    e.Emit();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(e.SubscriberCount(), 1u);
}

// After a reset the second handler is not reached, so `later` stays 0 until the fresh subscriber
// makes it 1. This shows that a reset event can be used again.
TEST(EventTest, AHandlerMayResetOrDestroyTheEventItIsCalledFrom) {
    for (bool destroy : {false, true}) {
        auto e = std::make_unique<Event<>>();
        int later = 0;
        Connection first = e->Subscribe([&] {
            if (destroy)
                e.reset();
            else
                e->Reset();
        });
        Connection second = e->Subscribe([&] { ++later; });
        e->Emit();
        // A reset drops the rest of the walk; a destroyed event finishes the walk it began.
        EXPECT_EQ(later, destroy ? 1 : 0) << (destroy ? "destroyed" : "reset");
        first.Disconnect();  // harmless either way
        if (e) {
            Connection fresh = e->Subscribe([&] { ++later; });
            e->Emit();
            EXPECT_EQ(later, 1);
            EXPECT_EQ(e->SubscriberCount(), 1u);
        }
    }
}
