#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "Foundation/Subscription.hpp"

namespace torvane {

// A value that tells its subscribers when it changes. Setting a value equal to the current one
// notifies nobody. Handlers are called in the order they subscribed, with the new value; they are
// not called on subscription (read `value()` for the current state).
//
// A handler may subscribe, unsubscribe, set the value again or destroy the observable. When it
// sets a new value, the rest of the current notification is dropped in favour of the new one, so
// every subscriber's last call always carries the current value.
//
// Main-thread only, so nothing is locked: hand values from other threads over through
// `MainExecutor` first.
template <std::equality_comparable T>
class Observable {
public:
    using Handler = std::function<void(const T&)>;

    Observable()
        requires std::default_initializable<T>
        : Observable(T{}) {}
    explicit Observable(T initial) : state_(std::make_shared<State>(std::move(initial))) {}
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;
    ~Observable() { state_->slots->closeAndRelease(std::move(state_->slots)); }

    const T& value() const { return state_->value; }

    // Stores `newValue` and notifies the subscribers, unless it equals the current value.
    // Returns whether the value changed.
    bool set(T newValue) {
        if (newValue == state_->value) {
            return false;
        }
        state_->value = std::move(newValue);
        notify();
        return true;
    }

    // Applies `change` to a copy of the value and sets the result.
    template <typename Change>
    bool update(Change&& change) {
        T copy = state_->value;
        std::forward<Change>(change)(copy);
        return set(std::move(copy));
    }

    // Applies `change` to the value in place, with no copy: `change` returns whether it changed
    // the value, and only then are the subscribers notified (as `set` notifies them). For values
    // costly to copy whose changes can tell for themselves whether they changed anything.
    template <typename Change>
    bool modify(Change&& change) {
        if (!std::forward<Change>(change)(state_->value)) return false;
        notify();
        return true;
    }

    Subscription subscribe(Handler handler) {
        const auto id = state_->slots->add(std::move(handler));
        return Subscription(std::weak_ptr<detail::SubscriptionHost>(state_->slots), id);
    }

    std::size_t subscriberCount() const { return state_->slots->count(); }

private:
    void notify() {
        const std::uint64_t generation = ++state_->generation;
        const auto state = state_;  // the observable may die inside a handler
        state->slots->emit([&] { return state->generation == generation; }, state->value);
    }

    struct State {
        explicit State(T initial) : value(std::move(initial)) {}
        T value;
        std::uint64_t generation = 0;
        std::shared_ptr<detail::SlotList<const T&>> slots = std::make_shared<detail::SlotList<const T&>>();
    };

    std::shared_ptr<State> state_;
};

}  // namespace torvane
