/*
 * Keeps the tables of a simulated desktop's displays, apps and windows in step with the indexes
 * built over them. New windows pass through insertWindow, which checks the description, fills in
 * missing ids and appends the window to both stacking orders; addWindow then moves it forward.
 * Removal takes the index entries out first, because they are found through the window table. The
 * whole order and the order kept for each app must agree on how an app's windows follow one
 * another, so a change to one has to preserve or repeat it in the other. Lookups and visibility
 * rules read these tables directly.
 */
#include "OS/Simulated/SimulatedDesktopRecords.hpp"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include <fmt/format.h>

namespace torvane::os {

namespace {

// Default element ids within an app run 101, 108, 115 and so on.
constexpr std::uint64_t elementIDStart = 101;
constexpr std::uint64_t elementIDStep = 7;

}  // namespace

// Lookup ------------------------------------------------------------------------------------------

const std::vector<WindowID>& SimulatedDesktopRecords::appZOrder(ProcessID pid) const {
    // Lets an app without windows get a reference to an empty list that outlives the call.
    static const std::vector<WindowID> none;
    const auto found = zOrderByApp_.find(pid);
    const auto& kept = found == zOrderByApp_.end() ? none : found->second;
#ifndef NDEBUG
    // Development builds filter the whole order afresh and compare, so a change that updates only
    // one of the two orders fails at the next read.
    std::vector<WindowID> expected;
    std::ranges::copy_if(zOrder_, std::back_inserter(expected), [&](WindowID number) { return windows_.at(number).owner == pid; });
    if (kept != expected) throw std::logic_error(fmt::format("The simulated desktop lost the stacking order of app {}.", pid));
#endif
    return kept;
}

SimulatedWindow* SimulatedDesktopRecords::findWindow(const AXElement& element) {
    // Element ids are unique only within an app, so the index is keyed by pid and id together; an
    // element without an id matches nothing.
    if (!element.elementID) return nullptr;
    const auto found = windowsByElement_.find(element);
    return found == windowsByElement_.end() ? nullptr : findWindow(found->second);
}

SimulatedApp& SimulatedDesktopRecords::app(ProcessID pid) {
    auto* found = findApp(pid);
    if (!found) throw std::invalid_argument(fmt::format("The simulated desktop runs no app with pid {}.", pid));
    return *found;
}

const SimulatedApp& SimulatedDesktopRecords::app(ProcessID pid) const {
    // The non-const lookup only reads, so borrowing it here changes no record.
    return const_cast<SimulatedDesktopRecords*>(this)->app(pid);
}

void SimulatedDesktopRecords::failNoWindow(WindowID window) {
    throw std::invalid_argument(fmt::format("The simulated desktop has no window {}.", window));
}

SimulatedDisplay& SimulatedDesktopRecords::display(DisplayID display) {
    for (auto& candidate : displays_) {
        if (candidate.id == display) return candidate;
    }
    throw std::invalid_argument(fmt::format("The simulated desktop has no display {}.", display));
}

SimulatedDisplay* SimulatedDesktopRecords::displayOfSpace(SpaceID space) {
    for (auto& display : displays_) {
        if (std::ranges::find(display.spaces, space) != display.spaces.end()) return &display;
    }
    return nullptr;
}

const SimulatedDisplay* SimulatedDesktopRecords::displayOfSpace(SpaceID space) const {
    return const_cast<SimulatedDesktopRecords*>(this)->displayOfSpace(space);
}

const SimulatedDisplay* SimulatedDesktopRecords::displayOfWindow(const SimulatedWindow& window) const {
    // A window on all Spaces has no single Space to lead to its display, so its display id is
    // stored; for others the display follows from the Space.
    if (window.state.allSpaces) {
        for (const auto& display : displays_) {
            if (display.id == window.state.display) return &display;
        }
        return nullptr;
    }
    return window.state.space ? displayOfSpace(*window.state.space) : nullptr;
}

const SimulatedDisplay* SimulatedDesktopRecords::displayAt(Point windowServerPoint) const {
    for (const auto& display : displays_) {
        // The first match in display order wins, and a point in a gap between displays gives null.
        if (display.bounds.contains(windowServerPoint)) return &display;
    }
    return nullptr;
}

double SimulatedDesktopRecords::primaryHeight() const {
    return displays_.empty() ? 0.0 : displays_.front().bounds.maxY();
}

std::optional<ProcessID> SimulatedDesktopRecords::pidOfApp(std::string_view nameOrBundleIdentifier) const {
    for (const auto& app : apps_) {
        // Names and identifiers must match exactly. Among several matches the app added first
        // wins, even if it is marked terminated.
        if (app.state.name == nameOrBundleIdentifier || app.state.bundleIdentifier == nameOrBundleIdentifier) return app.pid;
    }
    return std::nullopt;
}

std::optional<WindowID> SimulatedDesktopRecords::windowTitled(std::string_view title) const {
    // Searching front to back means that the frontmost of several windows with the same title is
    // found.
    for (const auto number : zOrder_) {
        if (windows_.at(number).state.title == title) return number;
    }
    return std::nullopt;
}

AXElement SimulatedDesktopRecords::windowElement(WindowID number) const {
    const auto& found = window(number);
    return AXElement{found.owner, found.elementID};
}

SpaceID SimulatedDesktopRecords::currentSpace(DisplayID display) const {
    return const_cast<SimulatedDesktopRecords*>(this)->display(display).currentSpace;
}

SpaceID SimulatedDesktopRecords::activeSpace() const {
    for (const auto& display : displays_) {
        if (activeDisplay_ == display.id) return display.currentSpace;
    }
    // Reached when no active display is set or its id matches no display: the first display stands
    // in, and 0 means there is none.
    return displays_.empty() ? 0 : displays_.front().currentSpace;
}

// State rules -------------------------------------------------------------------------------------

bool SimulatedDesktopRecords::isOnShownSpace(const SimulatedWindow& window) const {
    if (window.state.allSpaces) return displayOfWindow(window) != nullptr;
    if (!window.state.space) return false;
    // A Space belongs to one display, so it is shown exactly when some display shows it. Asked for
    // every window on every read of the window list: no search through each display's Spaces.
    return std::ranges::any_of(displays_, [&](const SimulatedDisplay& display) { return display.currentSpace == *window.state.space; });
}

bool SimulatedDesktopRecords::isOnScreen(const SimulatedWindow& window) const {
    const auto* app = findApp(window.owner);
    return app && !app->state.hidden && !app->state.terminated && !window.state.minimized && isOnShownSpace(window);
}

// Minimized windows are listed whatever their Space, while others on a Space not shown are left
// out. Front to back, A shown, B minimized, C on another Space and D shown give A, D, B.
std::vector<WindowID> SimulatedDesktopRecords::accessibilityWindowList(ProcessID pid) const {
    std::vector<WindowID> shown;
    std::vector<WindowID> minimized;
    for (const auto number : appZOrder(pid)) {
        const auto& window = windows_.at(number);
        // The desktop's own windows (picture, icons) are no windows of the app's interface.
        if (window.state.desktopElement) continue;
        if (window.state.minimized) {
            minimized.push_back(number);
        } else if (isOnShownSpace(window)) {
            shown.push_back(number);
        }
    }
    shown.insert(shown.end(), minimized.begin(), minimized.end());
    return shown;
}

// Changes of the records --------------------------------------------------------------------------

ProcessID SimulatedDesktopRecords::addApp(const AppDescription& wanted) {
    SimulatedApp app;
    app.pid = wanted.pid.value_or(0);
    // A missing pid and 0 both ask for the next free one. Pids taken by earlier descriptions are
    // skipped: with 500 in use, the app gets 501.
    if (app.pid == 0) {
        while (findApp(nextPID_)) ++nextPID_;
        app.pid = nextPID_++;
    } else if (findApp(app.pid)) {
        failDescription(fmt::format("pid {} is taken", app.pid));
    }
    app.state = wanted;
    app.state.pid = app.pid;
    // Windows live in the window table alone; a copy kept here would go stale.
    app.state.windows.clear();
    app.nextElementID = elementIDStart;
    apps_.push_back(std::move(app));
    // The index entry must exist before appRecordChanged, which finds the app through it.
    appIndexByPID_.emplace(apps_.back().pid, apps_.size() - 1);
    appRecordChanged(apps_.back().pid);
    // Taken after push_back, which may move the apps in memory. Inserting windows does not touch
    // apps_, so the reference holds through the loop.
    auto& added = apps_.back();
    std::optional<WindowID> firstOpen;
    for (std::size_t i = 0; i < wanted.windows.size(); ++i) {
        const auto number = insertWindow(added, wanted.windows[i], fmt::format("windows[{}]", i));
        const auto& window = wanted.windows[i];
        // If several windows are marked, the last one wins. If none is, the first window that is
        // not minimized gets the focus and becomes main; with all minimized, both stay empty.
        if (window.focused) added.focusedWindow = number;
        if (window.main) added.mainWindow = number;
        if (!firstOpen && !window.minimized) firstOpen = number;
    }
    // Appended windows go behind those already there; the app's first window is its front one.
    if (!added.focusedWindow) added.focusedWindow = firstOpen;
    if (!added.mainWindow) added.mainWindow = added.focusedWindow;
    return added.pid;
}

WindowID SimulatedDesktopRecords::addWindow(ProcessID pid, const WindowDescription& wanted) {
    // insertWindow leaves the new window last in both orders. It is taken off the whole order
    // before the search, which could otherwise find the new window itself.
    const auto number = insertWindow(app(pid), wanted, "window");
    // A new window opens in front of its app's other windows.
    zOrder_.pop_back();
    // For a background app B, [a1, b1, b2] becomes [a1, b3, b1, b2]; if B is frontmost, [b3, a1,
    // b1, b2]. A background app's first window finds no sibling and stays at the back.
    auto position = std::ranges::find_if(zOrder_, [&](WindowID other) { return windows_.at(other).owner == pid; });
    if (frontmost_ == pid) position = zOrder_.begin();
    zOrder_.insert(position, number);
    auto& ofApp = zOrderByApp_[pid];
    // Repeats the move in the app's own order: [b1, b2, b3] becomes [b3, b1, b2].
    std::rotate(ofApp.begin(), ofApp.end() - 1, ofApp.end());
    changes_.windowListChanged();
    return number;
}

// Checks the whole description before writing to the tables, so a rejected window leaves no entry,
// though the id counters may have moved on. The path names the faulty part in the error message,
// such as "windows[2].space".
WindowID SimulatedDesktopRecords::insertWindow(SimulatedApp& app, const WindowDescription& wanted, const std::string& path) {
    SimulatedWindow window;
    window.owner = app.pid;
    window.state = wanted;
    // Focus is held by the app as window numbers; addApp reads these flags from the description
    // instead.
    window.state.focused = false;
    window.state.main = false;
    window.number = wanted.number.value_or(0);
    if (window.number == 0) {
        while (windows_.contains(nextWindowID_)) ++nextWindowID_;
        window.number = nextWindowID_++;
    } else if (windows_.contains(window.number)) {
        failDescription(fmt::format("{}.id: window number {} is taken", path, window.number));
    }
    window.elementID = wanted.elementID.value_or(app.nextElementID);
    if (windowsByElement_.contains(AXElement{app.pid, window.elementID})) {
        failDescription(fmt::format("{}.elementID: element id {} is taken", path, window.elementID));
    }
    // Keeps the next default beyond the ids used so far. With 108 next, a given id of 200 moves it
    // to 207, while a given 50 leaves it at 108.
    app.nextElementID = std::max(app.nextElementID, window.elementID + elementIDStep);
    window.state.number = window.number;
    window.state.elementID = window.elementID;

    const Point centre{wanted.frame.midX(), wanted.frame.midY()};
    const SimulatedDisplay* display = displayAt(centre);
    // A frame centred on no display counts as being on the first one.
    if (!display && !displays_.empty()) display = &displays_.front();
    if (wanted.allSpaces) {
        if (wanted.display && !std::ranges::any_of(displays_, [&](const auto& d) { return d.id == *wanted.display; })) {
            failDescription(fmt::format("{}.display: display {} does not exist", path, *wanted.display));
        }
        if (!wanted.display && !display) failDescription(fmt::format("{} needs a display, and the desktop has none", path));
        // The argument of value_or is evaluated even when a display was given, hence the null
        // check; the checks above keep the 0 from being stored.
        window.state.display = wanted.display.value_or(display ? display->id : 0);
    } else if (wanted.space) {
        if (!displayOfSpace(*wanted.space)) failDescription(fmt::format("{}.space: Space {} does not exist", path, *wanted.space));
    } else {
        if (!display) failDescription(fmt::format("{} needs a display, and the desktop has none", path));
        // The Space is fixed at this moment, so the window stays there when the display later
        // shows another one.
        window.state.space = display->currentSpace;
    }
    // Copied out because the window is moved into the table below.
    const auto number = window.number;
    windowsByElement_.emplace(AXElement{app.pid, window.elementID}, number);
    if (window.state.desktopElement) desktopElementWindows_.insert(number);
    windows_.emplace(number, std::move(window));
    zOrder_.push_back(number);
    zOrderByApp_[app.pid].push_back(number);
    changes_.windowListChanged();
    changes_.ownerWindowsChanged(app.pid);
    return number;
}

void SimulatedDesktopRecords::eraseWindow(WindowID number) {
    std::erase(zOrder_, number);
    // The reference points into the window table, so the table entry must go last. The app's
    // focusedWindow and mainWindow are left as they are.
    const auto& closed = windows_.at(number);
    std::erase(zOrderByApp_[closed.owner], number);
    windowsByElement_.erase(AXElement{closed.owner, closed.elementID});
    windowsWithPendingFrames_.erase(number);
    desktopElementWindows_.erase(number);
    changes_.ownerWindowsChanged(closed.owner);
    windows_.erase(number);
    changes_.windowListChanged();
}

void SimulatedDesktopRecords::eraseApp(ProcessID pid) {
    // The owner of each number is read from the window table, so this and the later filters must
    // run before windows_ is emptied of the app.
    std::erase_if(zOrder_, [&](WindowID number) { return windows_.at(number).owner == pid; });
    zOrderByApp_.erase(pid);
    std::erase_if(windowsByElement_, [&](const auto& item) { return item.first.pid == pid; });
    std::erase_if(windowsWithPendingFrames_, [&](WindowID number) { return windows_.at(number).owner == pid; });
    std::erase_if(desktopElementWindows_, [&](WindowID number) { return windows_.at(number).owner == pid; });
    std::erase_if(windows_, [&](const auto& item) { return item.second.owner == pid; });
    std::erase_if(apps_, [&](const auto& app) { return app.pid == pid; });
    // Erasing from the vector shifts the apps behind it, so their stored positions are wrong until
    // the index is rebuilt.
    reindexApps();
    changes_.everyAppRecordChanged();
    changes_.ownerLeft(pid);
    changes_.windowListChanged();
}

void SimulatedDesktopRecords::reindexApps() {
    appIndexByPID_.clear();
    for (std::size_t index = 0; index < apps_.size(); ++index) appIndexByPID_.emplace(apps_[index].pid, index);
}

void SimulatedDesktopRecords::raise(WindowID window) {
    const auto found = std::ranges::find(zOrder_, window);
    // An unknown window or one already in front changes nothing, so no count moves.
    if (found == zOrder_.end() || found == zOrder_.begin()) return;
    // Only the windows in front of it move back, so raising a window near the front costs the
    // same on a desktop of any size.
    std::rotate(zOrder_.begin(), found, found + 1);
    auto& ofApp = zOrderByApp_[windows_.at(window).owner];
    const auto inApp = std::ranges::find(ofApp, window);
    if (inApp != ofApp.end()) std::rotate(ofApp.begin(), inApp, inApp + 1);
    changes_.windowListChanged();
}

// Two passes keep the order within each group: [b1, a1, b2, a2] becomes [a1, a2, b1, b2] for app
// A. The orders kept for each app therefore need no update.
void SimulatedDesktopRecords::stackInFront(ProcessID pid) {
    std::vector<WindowID> ordered;
    ordered.reserve(zOrder_.size());
    for (const auto number : zOrder_) {
        if (windows_.at(number).owner == pid) ordered.push_back(number);
    }
    for (const auto number : zOrder_) {
        if (windows_.at(number).owner != pid) ordered.push_back(number);
    }
    zOrder_ = std::move(ordered);
    changes_.windowListChanged();
}

// Changes and journal -----------------------------------------------------------------------------

void SimulatedDesktopRecords::record(DesktopEventKind kind, ProcessID pid, std::optional<WindowID> window,
                                     std::string detail) {
    changes_.windowListChanged();
    appRecordChanged(pid);
    // Only the kinds listed here also report the owner's windows as changed; a new kind falls to
    // the default until it is added.
    switch (kind) {
    case DesktopEventKind::launched:
    case DesktopEventKind::terminated:
    case DesktopEventKind::hidden:
    case DesktopEventKind::unhidden:
    case DesktopEventKind::windowMinimized:
    case DesktopEventKind::windowUnminimized:
    case DesktopEventKind::windowOpened:
    case DesktopEventKind::windowMovedBack:
        changes_.ownerWindowsChanged(pid);
        break;
    default:
        break;
    }
    journal_.append(DesktopEvent{kind, pid, window, std::move(detail)});
}

void SimulatedDesktopRecords::appRecordChanged(ProcessID pid) {
    const auto count = changes_.appRecordChanged();
    // The app is stamped with the new count so that later readers can tell it changed. For an
    // unknown pid the count still moves, with nothing to stamp.
    if (auto* app = findApp(pid)) app->recordChanged = count;
}

RunningApplication SimulatedDesktopRecords::runningApplicationRecord(const SimulatedApp& app) const {
    RunningApplication record;
    record.processIdentifier = app.pid;
    record.localizedName = app.state.name;
    record.bundleIdentifier = app.state.bundleIdentifier;
    if (app.state.location) record.bundleURL = std::filesystem::path(*app.state.location);
    record.activationPolicy = app.state.policy;
    // Derived from frontmost_, whose setter moves no count, so a change of the front app must be
    // reported through appRecordChanged for the apps concerned.
    record.isActive = frontmost_ == app.pid;
    record.isHidden = app.state.hidden;
    record.isTerminated = app.state.terminated;
    record.icon = app.state.icon;
    return record;
}

}  // namespace torvane::os
