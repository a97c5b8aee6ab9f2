#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "Foundation/Clock.hpp"
#include "Foundation/MainExecutor.hpp"
#include "OS/EventTaps.hpp"

namespace torvane::os {

// The session's chain of event taps in the simulated desktop. Creation needs the Input
// Monitoring permission, and an active tap accessibility trust too (both read afresh at every
// creation); an active tap is passed over while trust is withdrawn.
class SimulatedEventTaps final : public EventTapService {
public:
    SimulatedEventTaps(const Clock& clock, MainExecutor& executor,
                       std::function<bool()> isInputMonitoringGranted);
    ~SimulatedEventTaps() override;

    std::optional<EventTapID> createSessionEventTap(EventTapPlacement placement,
                                                    EventTapOptions options, EventMask mask,
                                                    EventTapCallback callback) override;
    void setEnabled(EventTapID tap, bool enabled) override;
    bool isEnabled(EventTapID tap) const override;
    void invalidate(EventTapID tap) override;

    // Passes one event through the enabled taps in chain order, on the main thread; nothing
    // when an active tap dropped it.
    std::optional<KeyEvent> runChain(KeyEvent event);

    // Wiring by the keyboard; without it the program counts as trusted.
    void setAccessibilityTrustCheck(std::function<bool()> isAccessibilityTrusted);

    // Test kit.
    // Refuses every creation, whatever the permission says.
    void setRefusesCreation(bool refuses);
    // The tap's next event callback "takes too long": its answer is ignored (the event goes on
    // unchanged), the tap is switched off and later receives `tapDisabledByTimeout`.
    void injectTimeoutOnNextCallback(EventTapID tap);
    // Switches the tap off as secure input would; it receives `tapDisabledByUserInput`.
    void disableByUserInput(EventTapID tap);
    // The chain, first tap first.
    std::vector<EventTapID> chain() const;
    bool exists(EventTapID tap) const;
    // Everything the tap's callback received, notifications included, oldest first.
    std::vector<KeyEvent> eventsSeen(EventTapID tap) const;
    void clearJournal();

private:
    struct Tap {
        EventTapID id;
        EventTapOptions options = EventTapOptions::active;
        EventMask mask = 0;
        std::shared_ptr<const EventTapCallback> callback;
        bool enabled = true;
        bool timesOutOnNextCallback = false;
    };

    Tap* findLocked(EventTapID tap);
    const Tap* findLocked(EventTapID tap) const;
    bool isTrusted() const;
    void notifyLater(EventTapID tap, EventType notification);
    void deliverNotification(EventTapID tap, EventType notification);

    const Clock& clock_;
    MainExecutor& executor_;
    std::function<bool()> isInputMonitoringGranted_;
    std::function<bool()> isAccessibilityTrusted_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    mutable std::mutex mutex_;
    std::vector<Tap> chain_;
    std::uint64_t nextID_ = 1;
    bool refusesCreation_ = false;
    std::map<EventTapID, std::vector<KeyEvent>> seen_;
};

}  // namespace torvane::os
