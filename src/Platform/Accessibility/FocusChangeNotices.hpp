#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "Foundation/Subscription.hpp"
#include "OS/Accessibility.hpp"
#include "OS/Workspace.hpp"

namespace torvane {

// What one notice says: an app became active, or the watched app's focused or main window is now
// `window`.
struct FocusNotice {
    std::optional<os::ProcessID> activatedApp;
    std::optional<os::AXElement> window;
};

// Tells a waiter as soon as the desktop says that the focus may have moved: any app's activation
// (the workspace's notice) and a change of one app's focused or main window (that app's
// accessibility notices). Where the desktop gives no window notices for the app, `watch` says so
// and the waiter has to poll. Main thread; the stand-ins must outlive it and every watch.
class FocusChangeNotices {
public:
    // Ends the deliveries when dropped.
    class Watch {
    public:
        Watch(Subscription activation, std::unique_ptr<os::AXObserver> windows)
            : activation_(std::move(activation)), windows_(std::move(windows)) {}

    private:
        Subscription activation_;
        std::unique_ptr<os::AXObserver> windows_;
    };

    FocusChangeNotices(os::Workspace& workspace, os::Accessibility& accessibility)
        : workspace_(workspace), accessibility_(accessibility) {}

    // Calls `changed` with every notice of an activation or of a change of `pid`'s focused or main
    // window, until the watch is dropped; none when the app's focused-window notices cannot be
    // observed (no observer for it, or the notice refused).
    std::optional<Watch> watch(os::ProcessID pid, std::function<void(const FocusNotice&)> changed);

private:
    os::Workspace& workspace_;
    os::Accessibility& accessibility_;
};

}  // namespace torvane
