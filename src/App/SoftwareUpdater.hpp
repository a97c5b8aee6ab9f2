#pragma once

#include <functional>

namespace torvane {

// The operations the program needs of a software-update framework's standard updater, which runs
// from the moment it is made. No such framework exists on this platform yet: a build gets an
// updater only from the factory it is given (tests give one).
class SoftwareUpdater {
public:
    virtual ~SoftwareUpdater() = default;

    // The framework's own preference for checking by itself.
    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void checkForUpdatesInBackground() = 0;
    // A check the user asked for, with the framework's own interface.
    virtual void checkForUpdates() = 0;
    // Calls `handler` with whether a check can be started now, at once and at every change, from
    // any thread, for as long as the updater lives.
    virtual void observeCanCheckForUpdates(std::function<void(bool canCheck)> handler) = 0;
};

}  // namespace torvane
