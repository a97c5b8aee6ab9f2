#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Foundation/Clock.hpp"
#include "Foundation/Logger.hpp"
#include "OS/Accessibility.hpp"
#include "OS/PrivateWindowServer.hpp"
#include "Platform/Accessibility/RemoteAXWindow.hpp"
#include "Settings/Telemetry/TelemetrySignalSink.hpp"

namespace torvane {

// Three things the public accessibility interface cannot do, through private functions looked up
// by name when the backend is built: the window number of an element, elements for windows on
// other Spaces (made from remote tokens), and precise focus (the owning process brought forward
// for exactly one window, which is then made key). Every operation degrades instead of failing:
// nothing, an empty list or false, and the caller falls back on public behaviour. Each distinct
// set of missing functions is reported once, as "windowFocus.privateAPIUnavailable". Main thread.
class PrivateWindowFocusBackend {
public:
    // `server`, `accessibility` and `clock` must outlive the backend.
    PrivateWindowFocusBackend(os::PrivateWindowServer& server, os::Accessibility& accessibility, const Clock& clock,
                              Logger accessibilityLog, Logger spaceDiagnosticsLog, TelemetrySignalSink telemetry);

    // The element's window-server window number; nothing when it cannot be read or is 0.
    std::optional<os::WindowID> windowID(const os::AXElement& element);

    // Probes remote-token element ids of one app (around the anchors first) and returns the
    // elements of the target windows, in the order found; stops once every target is found.
    std::vector<RemoteAXWindow> remoteWindows(os::ProcessID pid, const std::set<os::WindowID>& targets,
                                              const std::set<std::uint64_t>& anchors);
    // Probes one remembered element id; the element only when it still belongs to `window`.
    std::optional<RemoteAXWindow> remoteWindow(os::ProcessID pid, os::WindowID window, std::uint64_t elementID);

    // Brings the process forward for that one window and makes the window key; true only when
    // every step succeeded.
    bool focusPrecisely(os::WindowID window, os::ProcessID pid);

private:
    bool hasElementFunctions();
    void reportMissing(std::vector<std::string> names);
    void recordFailure(const char* reason);
    std::optional<os::WindowID> windowOfProbe(const os::AXElement& element);

    os::Accessibility& accessibility_;
    const Clock& clock_;
    Logger accessibilityLog_;
    Logger spaceDiagnosticsLog_;
    TelemetrySignalSink telemetry_;
    std::optional<os::AXUIElementGetWindowFunction> axUIElementGetWindow_;
    std::optional<os::AXUIElementCreateWithRemoteTokenFunction> axUIElementCreateWithRemoteToken_;
    std::optional<os::WindowServerSetFrontProcessFunction> setFrontProcessWithOptions_;
    std::optional<os::PostEventRecordToFunction> postEventRecordTo_;
    std::optional<os::GetProcessForPIDFunction> getProcessForPID_;
    std::set<std::string> reportedMissingSymbolSets_;
};

}  // namespace torvane
