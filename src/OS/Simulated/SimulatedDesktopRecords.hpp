#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "OS/AXElement.hpp"
#include "OS/Simulated/DesktopJournal.hpp"
#include "OS/Simulated/SimulatedChangeCounts.hpp"
#include "OS/Simulated/SimulatedDesktopState.hpp"
#include "OS/Workspace.hpp"

namespace torvane::os {

// The records every part of the simulated desktop reads: its displays, running apps and windows,
// the stacking order, the frontmost app and the display the user works on, with the indexes that
// keep lookups cheap and the counts and journal every change goes through. It keeps the records
// consistent with each other (a window is in the stacking order exactly while it is in the table;
// each app's own order follows the whole one); what a change means for focus, frames or
// notifications is left to the parts that make it.
class SimulatedDesktopRecords {
public:
    std::vector<SimulatedDisplay>& displays() { return displays_; }
    const std::vector<SimulatedDisplay>& displays() const { return displays_; }
    const std::vector<SimulatedApp>& apps() const { return apps_; }
    // Front to back, every window.
    const std::vector<WindowID>& zOrder() const { return zOrder_; }
    // The app's windows front to back, kept in step with `zOrder` (checked against it in
    // development builds).
    const std::vector<WindowID>& appZOrder(ProcessID pid) const;
    // The desktop's own windows (few, if any): what a list without them leaves out.
    const std::unordered_set<WindowID>& desktopElementWindows() const { return desktopElementWindows_; }
    // Windows with a written frame that shows later: the only ones a read must settle.
    std::set<WindowID>& windowsWithPendingFrames() { return windowsWithPendingFrames_; }
    std::optional<ProcessID> frontmost() const { return frontmost_; }
    void setFrontmostProcess(std::optional<ProcessID> pid) { frontmost_ = pid; }
    std::optional<DisplayID> activeDisplay() const { return activeDisplay_; }
    void setActiveDisplay(std::optional<DisplayID> display) { activeDisplay_ = display; }

    // Lookup. The `app` and `window` forms throw std::invalid_argument for what the desktop lacks.
    // Asked for every window on every read of the window list: defined here, so they inline.
    SimulatedApp* findApp(ProcessID pid) {
        const auto found = appIndexByPID_.find(pid);
        return found == appIndexByPID_.end() ? nullptr : &apps_[found->second];
    }
    const SimulatedApp* findApp(ProcessID pid) const { return const_cast<SimulatedDesktopRecords*>(this)->findApp(pid); }
    SimulatedWindow* findWindow(WindowID window) {
        const auto found = windows_.find(window);
        return found == windows_.end() ? nullptr : &found->second;
    }
    const SimulatedWindow* findWindow(WindowID window) const {
        return const_cast<SimulatedDesktopRecords*>(this)->findWindow(window);
    }
    SimulatedWindow* findWindow(const AXElement& element);
    SimulatedApp& app(ProcessID pid);
    const SimulatedApp& app(ProcessID pid) const;
    SimulatedWindow& window(WindowID number) {
        auto* found = findWindow(number);
        if (!found) failNoWindow(number);
        return *found;
    }
    const SimulatedWindow& window(WindowID number) const { return const_cast<SimulatedDesktopRecords*>(this)->window(number); }
    SimulatedDisplay& display(DisplayID display);
    SimulatedDisplay* displayOfSpace(SpaceID space);
    const SimulatedDisplay* displayOfSpace(SpaceID space) const;
    const SimulatedDisplay* displayOfWindow(const SimulatedWindow& window) const;
    const SimulatedDisplay* displayAt(Point windowServerPoint) const;
    double primaryHeight() const;
    std::optional<ProcessID> pidOfApp(std::string_view nameOrBundleIdentifier) const;
    std::optional<WindowID> windowTitled(std::string_view title) const;
    AXElement windowElement(WindowID window) const;
    SpaceID currentSpace(DisplayID display) const;
    SpaceID activeSpace() const;

    // State rules.
    bool isOnShownSpace(const SimulatedWindow& window) const;
    bool isOnScreen(const SimulatedWindow& window) const;
    // Windows of the app in its accessibility list: on shown Spaces front to back, then minimized.
    std::vector<WindowID> accessibilityWindowList(ProcessID pid) const;

    // Changes of the records. Each throws DesktopDescriptionError for a description that does not
    // fit the records.
    // A running app with its windows (without focus or notifications); returns its pid.
    ProcessID addApp(const AppDescription& app);
    // A window of a running app, in front of the app's other windows (and of all windows while the
    // app is frontmost).
    WindowID addWindow(ProcessID pid, const WindowDescription& window);
    void eraseWindow(WindowID window);
    // The app and its windows leave every record but the frontmost one.
    void eraseApp(ProcessID pid);
    // Brings the window to the front of the stacking order.
    void raise(WindowID window);
    // Brings every window of the app in front of all others; each app's windows keep their order.
    void stackInFront(ProcessID pid);

    // Every change goes through the counts; the journaled ones through `record`.
    SimulatedChangeCounts& changes() { return changes_; }
    const SimulatedChangeCounts& changes() const { return changes_; }
    DesktopJournal& journal() { return journal_; }
    const DesktopJournal& journal() const { return journal_; }
    // Journals a change, which may show in the window list and in the app's running-app record.
    void record(DesktopEventKind kind, ProcessID pid, std::optional<WindowID> window = std::nullopt,
                std::string detail = {});
    // Every change of what an app's running-app record shows moves the count on and marks the app.
    void appRecordChanged(ProcessID pid);
    RunningApplication runningApplicationRecord(const SimulatedApp& app) const;
    RunningApplicationChanges appChangesSince(std::uint64_t count) const { return changes_.appChangesSince(count, apps_); }

private:
    [[noreturn]] static void failNoWindow(WindowID window);
    WindowID insertWindow(SimulatedApp& app, const WindowDescription& wanted, const std::string& path);
    void reindexApps();

    std::vector<SimulatedDisplay> displays_;
    std::vector<SimulatedApp> apps_;
    std::unordered_map<ProcessID, std::size_t> appIndexByPID_;
    // Looked up for every window on every rebuilt window list: hashed, not ordered.
    std::unordered_map<WindowID, SimulatedWindow> windows_;
    // Elements are looked up on every accessibility call and every remote-token probe.
    std::unordered_map<AXElement, WindowID> windowsByElement_;
    std::vector<WindowID> zOrder_;
    std::unordered_map<ProcessID, std::vector<WindowID>> zOrderByApp_;
    std::unordered_set<WindowID> desktopElementWindows_;
    std::set<WindowID> windowsWithPendingFrames_;
    std::optional<ProcessID> frontmost_;
    std::optional<DisplayID> activeDisplay_;
    ProcessID nextPID_ = 500;
    WindowID nextWindowID_ = 1000;
    SimulatedChangeCounts changes_;
    DesktopJournal journal_;
};

}  // namespace torvane::os
