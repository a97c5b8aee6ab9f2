#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Observable.hpp"
#include "Foundation/Signal.hpp"
#include "Foundation/Subscription.hpp"

namespace torvane::observable_tests {
namespace {

TEST(ObservableTest, NotifiesSubscribersInOrderOnlyWhenTheValueChanges) {
    Observable<std::string> status{"idle"};
    std::vector<std::string> log;
    auto first = status.subscribe([&](const std::string& v) { log.push_back("first " + v); });
    auto second = status.subscribe([&](const std::string& v) { log.push_back("second " + v); });
    EXPECT_TRUE(log.empty());  // subscribing does not call

    EXPECT_TRUE(status.set("busy"));
    EXPECT_FALSE(status.set("busy"));
    EXPECT_FALSE(status.update([](std::string& v) { v = "busy"; }));
    EXPECT_TRUE(status.update([](std::string& v) { v += "!"; }));
    EXPECT_EQ(status.value(), "busy!");
    EXPECT_EQ(log, (std::vector<std::string>{"first busy", "second busy", "first busy!", "second busy!"}));
}

// A change made in place notifies exactly when the change says it changed the value, and a
// change made from a handler supersedes the rest of that notification as a set does.
TEST(ObservableTest, AChangeInPlaceNotifiesOnlyWhenItSaysItChangedTheValue) {
    Observable<std::vector<int>> values{std::vector<int>{1}};
    std::vector<std::string> log;
    auto grow = values.subscribe([&](const std::vector<int>& v) {
        log.push_back("grow " + std::to_string(v.size()));
        if (v.size() < 3) {
            values.modify([](std::vector<int>& changed) {
                changed.push_back(0);
                return true;
            });
        }
    });
    auto view = values.subscribe([&](const std::vector<int>& v) { log.push_back("view " + std::to_string(v.size())); });

    EXPECT_FALSE(values.modify([](std::vector<int>&) { return false; }));
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(values.modify([](std::vector<int>& changed) {
        changed.push_back(2);
        return true;
    }));
    EXPECT_EQ(values.value(), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(log, (std::vector<std::string>{"grow 2", "grow 3", "view 3"}));
}

TEST(ObservableTest, DefaultConstructsItsValue) {
    Observable<std::optional<int>> selection;
    EXPECT_EQ(selection.value(), std::nullopt);
    int calls = 0;
    auto subscription = selection.subscribe([&](const auto&) { ++calls; });
    selection.set(std::nullopt);
    EXPECT_EQ(calls, 0);
}

TEST(ObservableTest, SubscriptionEndsWithItsLifetimeAndMovesWithItsOwner) {
    Observable<int> count{0};
    std::vector<int> seen;
    {
        auto subscription = count.subscribe([&](int v) { seen.push_back(v); });
        count.set(1);
        Subscription moved = std::move(subscription);
        EXPECT_FALSE(subscription.isActive());
        EXPECT_TRUE(moved.isActive());
        count.set(2);
    }
    count.set(3);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(count.subscriberCount(), 0u);

    auto a = count.subscribe([&](int v) { seen.push_back(v * 10); });
    auto b = count.subscribe([&](int v) { seen.push_back(v * 100); });
    a = std::move(b);  // assigning over a subscription ends the old one
    count.set(4);
    EXPECT_EQ(seen.back(), 400);
    EXPECT_EQ(count.subscriberCount(), 1u);
}

TEST(ObservableTest, SubscriptionOutlivingTheObservableIsHarmless) {
    Subscription subscription;
    {
        Observable<int> value{0};
        subscription = value.subscribe([](int) {});
        EXPECT_TRUE(subscription.isActive());
    }
    EXPECT_FALSE(subscription.isActive());
    subscription.reset();
}

TEST(ObservableTest, HandlersMayUnsubscribeAndSubscribeDuringANotification) {
    Observable<int> value{0};
    std::vector<std::string> log;
    Subscription second;
    Subscription late;
    auto first = value.subscribe([&](int v) {
        log.push_back("first " + std::to_string(v));
        second.reset();  // a later handler removed mid-notification is not called
        if (!late.isActive()) {
            late = value.subscribe([&](int w) { log.push_back("late " + std::to_string(w)); });
        }
    });
    second = value.subscribe([&](int v) { log.push_back("second " + std::to_string(v)); });
    Subscription self;
    self = value.subscribe([&](int v) {
        log.push_back("self " + std::to_string(v));
        self.reset();  // unsubscribing from inside its own call
    });

    value.set(1);
    value.set(2);
    EXPECT_EQ(log, (std::vector<std::string>{"first 1", "self 1", "first 2", "late 2"}));
}

TEST(ObservableTest, ASetFromAHandlerSupersedesTheRestOfTheNotification) {
    Observable<int> value{0};
    std::vector<std::string> log;
    auto clamp = value.subscribe([&](int v) {
        log.push_back("clamp " + std::to_string(v));
        if (v > 10) {
            value.set(10);
        }
    });
    auto view = value.subscribe([&](int v) { log.push_back("view " + std::to_string(v)); });
    value.set(25);
    EXPECT_EQ(value.value(), 10);
    // The view never sees the stale 25 after the 10.
    EXPECT_EQ(log, (std::vector<std::string>{"clamp 25", "clamp 10", "view 10"}));
}

TEST(ObservableTest, AHandlerMayDestroyTheObservable) {
    auto value = std::make_unique<Observable<int>>(0);
    int laterCalls = 0;
    auto destroyer = value->subscribe([&](int) { value.reset(); });
    auto later = value->subscribe([&](int) { ++laterCalls; });
    value->set(1);
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(laterCalls, 0);
    EXPECT_FALSE(later.isActive());
}

TEST(SignalTest, EmitsToEverySubscriberInOrderEvenWithEqualArguments) {
    Signal<std::string, int> moved;
    std::vector<std::string> log;
    auto a = moved.subscribe([&](const std::string& name, int x) { log.push_back("a " + name + std::to_string(x)); });
    auto b = moved.subscribe([&](const std::string& name, int x) { log.push_back("b " + name + std::to_string(x)); });
    moved.emit("w", 1);
    moved.emit("w", 1);
    EXPECT_EQ(log, (std::vector<std::string>{"a w1", "b w1", "a w1", "b w1"}));
    EXPECT_EQ(moved.subscriberCount(), 2u);
}

TEST(SignalTest, NestedEmitsAreSeparateEventsAndLateSubscribersWaitForTheNext) {
    Signal<int> event;
    std::vector<std::string> log;
    Subscription added;
    auto outer = event.subscribe([&](int v) {
        log.push_back("outer " + std::to_string(v));
        if (v == 1) {
            added = event.subscribe([&](int w) { log.push_back("added " + std::to_string(w)); });
            event.emit(2);
        }
    });
    auto inner = event.subscribe([&](int v) { log.push_back("inner " + std::to_string(v)); });
    event.emit(1);
    EXPECT_EQ(log, (std::vector<std::string>{"outer 1", "outer 2", "inner 2", "added 2", "inner 1"}));
}

TEST(SignalTest, SignalWithoutArgumentsAndDeathDuringEmission) {
    auto signal = std::make_unique<Signal<>>();
    int calls = 0;
    auto first = signal->subscribe([&] {
        ++calls;
        signal.reset();
    });
    auto second = signal->subscribe([&] { ++calls; });
    signal->emit();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(first.isActive());
}

// Handlers change while an event is handed on: one that another removes is not called for it, one
// added hears the next event only, and the others still hear every event once, in order.
TEST(SignalTest, HandlersChangedDuringAnEventKeepTheirOrderAndTheirTurn) {
    Signal<int> signal;
    std::vector<std::string> heard;
    Subscription removed;
    Subscription added;
    std::vector<Subscription> more;
    auto first = signal.subscribe([&](int event) {
        heard.push_back("first " + std::to_string(event));
        if (event != 1) return;
        removed.reset();
        added = signal.subscribe([&](int later) { heard.push_back("added " + std::to_string(later)); });
        // Enough new handlers to move the list elsewhere while this one runs.
        for (int i = 0; i < 64; ++i) more.push_back(signal.subscribe([](int) {}));
    });
    removed = signal.subscribe([&](int) { heard.push_back("removed"); });
    Subscription last;
    last = signal.subscribe([&](int event) {
        heard.push_back("last " + std::to_string(event));
        // Removing itself inside its own call.
        if (event == 2) last.reset();
    });

    signal.emit(1);
    signal.emit(2);
    signal.emit(3);

    EXPECT_EQ(heard, (std::vector<std::string>{"first 1", "last 1", "first 2", "last 2", "added 2", "first 3", "added 3"}));
    EXPECT_EQ(signal.subscriberCount(), 66u);
}

// A handler of a nested emission destroys the signal: the inner emission and the outer one it runs
// in both end there, no handler is called after, and the list lives until the outer one is done.
TEST(SignalTest, ASignalDestroyedInANestedEmissionEndsBothEmissionsQuietly) {
    auto signal = std::make_unique<Signal<int>>();
    std::vector<std::string> heard;
    auto nesting = signal->subscribe([&](int event) {
        heard.push_back("nesting " + std::to_string(event));
        if (event == 1) signal->emit(2);
        // Still here after the inner emission destroyed the signal.
        heard.push_back("back " + std::to_string(event));
    });
    auto destroying = signal->subscribe([&](int event) {
        heard.push_back("destroying " + std::to_string(event));
        if (event == 2) signal.reset();
    });
    auto later = signal->subscribe([&](int event) { heard.push_back("later " + std::to_string(event)); });

    signal->emit(1);

    EXPECT_EQ(signal, nullptr);
    EXPECT_EQ(heard, (std::vector<std::string>{"nesting 1", "nesting 2", "back 2", "destroying 2", "back 1"}));
    EXPECT_FALSE(nesting.isActive());
    EXPECT_FALSE(later.isActive());
    later.reset();
}

// An observable destroyed by a handler of its own notification ends it the same way.
TEST(ObservableTest, AnObservableDestroyedDuringANotificationEndsItQuietly) {
    auto value = std::make_unique<Observable<int>>(0);
    std::vector<std::string> heard;
    auto destroying = value->subscribe([&](const int& v) {
        heard.push_back("destroying " + std::to_string(v));
        value.reset();
    });
    auto later = value->subscribe([&](const int& v) { heard.push_back("later " + std::to_string(v)); });

    EXPECT_TRUE(value->set(1));

    EXPECT_EQ(heard, (std::vector<std::string>{"destroying 1"}));
    EXPECT_FALSE(later.isActive());
}

// A subscription that outlives its signal ends quietly.
TEST(SignalTest, ASubscriptionOutlivingItsSignalEndsQuietly) {
    auto signal = std::make_unique<Signal<int>>();
    int calls = 0;
    auto subscription = signal->subscribe([&](int) { ++calls; });
    signal->emit(1);
    signal.reset();
    EXPECT_FALSE(subscription.isActive());
    subscription.reset();
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace torvane::observable_tests
