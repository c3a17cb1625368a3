/*
 * Pins down how an event treats its handler list when handlers subscribe, unsubscribe or raise
 * again in the middle of a raise.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace {

TEST(Event, HandlersAddedOrRemovedDuringARaiseTakeEffectAfterIt) {
    engine::Event<int> e;
    std::vector<std::string> calls;
    engine::EventToken second, late;
    e.Subscribe([&](int v) {
        calls.push_back("first " + std::to_string(v));
        e.Unsubscribe(second);  // removes a handler that has not run yet
        // Guarded by the token, so the second raise does not add another late handler. The first
        // raise leaves it uncalled because it joined midway.
        if (!late) late = e.Subscribe([&](int w) { calls.push_back("late " + std::to_string(w)); });
    });
    second = e.Subscribe([&](int) { calls.push_back("second"); });
    e.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1"}));
    e.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "first 2", "late 2"}));
}

TEST(Event, HandlerMayUnsubscribeItselfAndRaiseNests) {
    engine::Event<> e;
    int count = 0, nested = 0;
    engine::EventToken self;
    self = e.Subscribe([&] {
        ++count;
        e.Unsubscribe(self);
        e.Raise();  // nested raise: this handler is already gone
    });
    e.Subscribe([&] { ++nested; });
    // The first handler removes itself and raises, which brings nested to 1; the outer raise then
    // goes on and brings it to 2.
    e.Raise();
    EXPECT_EQ(count, 1);
    EXPECT_EQ(nested, 2) << "called by the nested raise and by the outer one";
    EXPECT_TRUE(e.HasListeners());
    e.Clear();
    EXPECT_FALSE(e.HasListeners());
    e.Unsubscribe(self);  // unknown token: ignored
}

}  // namespace
