#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OS/PlatformIdentifiers.hpp"

namespace torvane::os {

// What happened on the simulated desktop, for tests to compare.
enum class DesktopEventKind {
    launchRequested,        // detail: the bundle location
    launched,               // pid: the new process; detail: its location
    launchFailed,           // detail: the bundle location
    terminated,
    activationRequested,    // detail: "cooperative", "plain" or "processManager", then the options
    activationRefused,      // detail: as for activationRequested
    activated,              // the app became frontmost
    yieldedActivation,
    unhidden,
    hidden,
    focusedWindowChanged,   // window: the app's new focused window (absent: none)
    mainWindowChanged,      // window: the app's new main window (absent: none)
    windowRaised,
    windowMinimized,
    windowUnminimized,
    frameWritten,           // detail: "AXPosition=point(x, y)" or "AXSize=size(w, h)", then the result
    attributeWritten,       // detail: any other attribute write, then the result
    actionPerformed,        // detail: the action, then the result
    accessibilityTimedOut,  // detail: the attribute or action, then the time-out in force
    spaceChanged,           // detail: "display=1 space=2"
    frontProcessRequested,  // window: the window brought forward; detail: the options
    eventRecordPosted,      // detail: the record's kind byte
    applicationOpened,      // detail: the location (a reopen of a running app)
    windowOpened,           // window: a window an app opened by itself (on being reopened)
    urlsOpened,             // detail: the URLs, then the app location
    urlOpened,              // detail: the URL
    openFailed,             // detail: the URL or location
    permissionPrompted,     // detail: "accessibility" or "inputMonitoring"
    attributeRead,          // detail: the attribute, then the result (journaled only when asked for)
    activationPolicyChanged,  // detail: the new policy's raw value
    windowMovedBack,        // the app put the window back where it stood; detail: "frame(x, y, w, h)"
};

// "launchRequested", "frameWritten", ...
std::string_view rawValue(DesktopEventKind kind);

struct DesktopEvent {
    DesktopEventKind kind = DesktopEventKind::launchRequested;
    ProcessID pid = 0;
    std::optional<WindowID> window;
    std::string detail;

    bool operator==(const DesktopEvent&) const = default;
};

// "frameWritten pid=501 window=1001 AXSize=size(800, 600) success"
std::string describe(const DesktopEvent& event);
std::ostream& operator<<(std::ostream& stream, const DesktopEvent& event);

// What happened on the simulated desktop, newest records only (`BoundedRecords`), so a long run
// stays flat in memory.
class DesktopJournal {
public:
    void append(DesktopEvent event);
    const std::vector<DesktopEvent>& events() const { return events_; }
    std::vector<DesktopEvent> events(DesktopEventKind kind) const;
    void clear() { events_.clear(); }

private:
    std::vector<DesktopEvent> events_;
};

}  // namespace torvane::os
