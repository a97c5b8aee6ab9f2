#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace torvane {

namespace detail {

class SubscriptionHost {
public:
    virtual ~SubscriptionHost() = default;
    virtual void unsubscribe(std::uint64_t id) = 0;
};

// The handlers of one signal or observable. Its owner holds the one strong reference; a
// subscription only a weak one. Once the owner is gone (`closeAndRelease`), nobody is called any
// more; an owner destroyed by a handler hands its reference to the running emission, which
// releases the list as it ends. Main-thread only, like its owners.
template <typename... Args>
class SlotList final : public SubscriptionHost {
public:
    using Handler = std::function<void(Args...)>;

    std::uint64_t add(Handler handler) {
        const std::uint64_t id = nextId_++;
        slots_.push_back(std::make_unique<Slot>(Slot{id, std::move(handler), true}));
        ++activeCount_;
        return id;
    }

    void unsubscribe(std::uint64_t id) override {
        const auto found = std::find_if(slots_.begin(), slots_.end(),
                                        [id](const auto& slot) { return slot->id == id && slot->active; });
        if (found == slots_.end()) return;
        (*found)->active = false;
        --activeCount_;
        dropInactive();
    }

    void close() {
        for (const auto& slot : slots_) {
            slot->active = false;
        }
        activeCount_ = 0;
        closed_ = true;
        dropInactive();
    }

    // What the owner's destructor calls with its own reference to this list. Outside an emission
    // the list goes with it; inside one (a handler destroyed the owner) the outermost emission
    // keeps it until it ends, so no emission ever takes a reference of its own.
    void closeAndRelease(std::shared_ptr<SlotList>&& owner) {
        auto released = std::move(owner);
        close();
        if (emitting_ > 0) parked_ = std::move(released);
    }

    // Calls the handlers subscribed when the emission starts, skipping any unsubscribed meanwhile,
    // and stops early when `keepGoing` turns false.
    template <typename KeepGoing, typename... Values>
    void emit(KeepGoing&& keepGoing, const Values&... values) {
        // Events come by the thousand: an emission walks the list in place, without a copy, a
        // reference a handler, or a count of references to the list (see `closeAndRelease`).
        // Slots stay where they are while any emission runs (those added meanwhile go after the
        // ones it walks; those removed are only marked), and the removed ones are dropped once the
        // outermost emission ends.
        const Emitting emitting(*this);
        const auto end = slots_.size();
        for (std::size_t index = 0; index < end; ++index) {
            if (closed_ || !keepGoing()) {
                return;
            }
            auto& slot = *slots_[index];
            if (slot.active) {
                slot.handler(values...);
            }
        }
    }

    std::size_t count() const { return activeCount_; }

private:
    struct Slot {
        std::uint64_t id;
        Handler handler;
        bool active;
    };

    // Counts an emission in and out, however it ends.
    struct Emitting {
        explicit Emitting(SlotList& list) : list(list) { ++list.emitting_; }
        ~Emitting() {
            if (--list.emitting_ > 0) return;
            list.dropInactive();
            // The owner died during the emission: this was its last use. Nested emissions leave it
            // to the outermost, which still walks the list.
            if (list.parked_) {
                const auto last = std::move(list.parked_);
            }
        }
        Emitting(const Emitting&) = delete;
        Emitting& operator=(const Emitting&) = delete;
        SlotList& list;
    };

    void dropInactive() {
        if (emitting_ > 0 || activeCount_ == slots_.size()) return;
        std::erase_if(slots_, [](const auto& slot) { return !slot->active; });
    }

    // Each slot apart, so that it stays put while its handler adds others.
    std::vector<std::unique_ptr<Slot>> slots_;
    std::size_t activeCount_ = 0;
    int emitting_ = 0;
    std::uint64_t nextId_ = 1;
    bool closed_ = false;
    // The owner's reference, handed over when it was destroyed during an emission.
    std::shared_ptr<SlotList> parked_;
};

}  // namespace detail

// Keeps one handler subscribed to a `Signal` or `Observable` for as long as it lives. Move-only;
// destroying or resetting it unsubscribes, which is safe at any time: after the source is gone,
// and from inside a notification (the handler is then not called again, not even later in the
// same notification).
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::SubscriptionHost> host, std::uint64_t id) : host_(std::move(host)), id_(id) {}
    Subscription(Subscription&& other) noexcept
        : host_(std::move(other.host_)), id_(std::exchange(other.id_, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            host_ = std::move(other.host_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    void reset() {
        if (id_ == 0) {
            return;
        }
        const auto id = std::exchange(id_, 0);
        if (auto host = host_.lock()) {
            host->unsubscribe(id);
        }
        host_.reset();
    }

    // True until reset, moved from, or the source is destroyed.
    bool isActive() const { return id_ != 0 && !host_.expired(); }

private:
    std::weak_ptr<detail::SubscriptionHost> host_;
    std::uint64_t id_ = 0;
};

}  // namespace torvane
