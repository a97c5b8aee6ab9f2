#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "Foundation/Subscription.hpp"

namespace torvane {

// An event without state: each `emit` calls the handlers subscribed when it starts, in the order
// they subscribed. Handlers may subscribe, unsubscribe, emit again (a nested event of its own) or
// even destroy the signal; a handler added during an emission first hears the next one.
//
// Main-thread only, so nothing is locked: hand events from other threads over through
// `MainExecutor` first.
template <typename... Args>
class Signal {
public:
    using Handler = std::function<void(const Args&...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    ~Signal() { slots_->closeAndRelease(std::move(slots_)); }

    Subscription subscribe(Handler handler) {
        const auto id = slots_->add(std::move(handler));
        return Subscription(std::weak_ptr<detail::SubscriptionHost>(slots_), id);
    }

    // The signal may die inside a handler: it then leaves its slots to the emission (see
    // `SlotList::closeAndRelease`).
    void emit(const Args&... args) { slots_->emit([] { return true; }, args...); }

    std::size_t subscriberCount() const { return slots_->count(); }

private:
    std::shared_ptr<detail::SlotList<const Args&...>> slots_ = std::make_shared<detail::SlotList<const Args&...>>();
};

}  // namespace torvane
