#include <gtest/gtest.h>

#include <optional>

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

TEST(EventTest, UnsubscribingDuringEmitIsSafeAndSkipsRemovedSlots) {
    Event<> e;
    std::vector<int> order;
    std::optional<Connection> second;
    Connection first = e.Subscribe([&] {
        order.push_back(1);
        second.reset();  // removes a later slot mid-emit
    });
    second.emplace(e.Subscribe([&] { order.push_back(2); }));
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
