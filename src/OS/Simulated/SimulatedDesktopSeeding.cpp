// Seeding the simulated desktop from a description, and describing it again.

#include <algorithm>

#include <fmt/format.h>

#include "OS/Simulated/DesktopDescriptionValidation.hpp"
#include "OS/Simulated/SimulatedDesktop.hpp"

namespace torvane::os {

namespace {

// Only the default visible area uses this: a display described without visible bounds loses 25
// from its top.
constexpr double menuBarHeight = 25;
// An app whose windows name no element ids gets 101, 108, 115 and so on; each app counts for
// itself.
constexpr std::uint64_t elementIDStart = 101;
constexpr std::uint64_t elementIDStep = 7;

// Writes the id in hexadecimal at both ends, so the same id gives the same UUID on every run and
// different ids give different ones: display 1 becomes 00000001-0000-4000-8000-000000000001.
std::string defaultUUID(DisplayID id) { return fmt::format("{:08X}-0000-4000-8000-{:012X}", id, id); }

}  // namespace

// Seeding -----------------------------------------------------------------------------------------

void SimulatedDesktop::seed(const DesktopDescription& description) {
    // Comes before the first change to the desktop, so a description refused here leaves it
    // untouched.
    validateDesktopDescription(description);
    accessibilityTrusted_ = description.accessibilityTrusted;
    inputMonitoringGranted_ = description.inputMonitoringGranted;
    switchesSpaceOnActivation_ = description.switchesSpaceOnActivation;
    setInternalBattery(description.internalBattery);
    applicationFolders_.setHomeDirectory(description.homeDirectory);
    std::vector<std::filesystem::path> directories;
    for (const auto& directory : description.applicationDirectories) directories.emplace_back(directory);
    applicationFolders_.setApplicationDirectories(std::move(directories));
    for (const auto& folder : description.folders) applicationFolders_.addFolder(folder);

    // Displays that were there from the start were never "added" for anyone watching.
    seeding_ = true;
    // Displays are seeded before apps because a window is placed on a display or in a Space that
    // must already exist.
    for (std::size_t i = 0; i < description.displays.size(); ++i) {
        try {
            addDisplay(description.displays[i]);
        } catch (const DesktopDescriptionError& error) {
            // failDescription leaves by an exception and skips the reset after the loop. Were the
            // flag left set, displays added later would be announced to nobody.
            seeding_ = false;
            failDescription(fmt::format("displays[{}]: {}", i, error.detail()));
        }
    }
    seeding_ = false;
    // Runs parallel to the described apps: addApp's 0 for one that is not running is kept too, so
    // an index into the description is also an index here.
    std::vector<ProcessID> pids;
    for (std::size_t i = 0; i < description.apps.size(); ++i) {
        try {
            pids.push_back(addApp(description.apps[i]));
        } catch (const DesktopDescriptionError& error) {
            // Adds the app's index to the message. A clash in its first window then reads like
            // "apps[2]: windows[0].id: window number 5 is taken".
            failDescription(fmt::format("apps[{}]: {}", i, error.detail()));
        }
    }

    if (description.ownApplication) ownProcess_ = pids[*findFrontmostApp(description, *description.ownApplication)];

    std::optional<ProcessID> front;
    if (description.frontmost) {
        front = pids[*findFrontmostApp(description, *description.frontmost)];
    } else {
        // With no frontmost app named, the first regular app in seeding order that is neither
        // hidden nor terminated takes the front. If there is none, the window order and the active
        // display stay as the steps above left them.
        for (const auto& app : apps_) {
            if (app.state.policy == ActivationPolicy::regular && !app.state.hidden && !app.state.terminated) {
                front = app.pid;
                break;
            }
        }
    }
    if (front) {
        frontmost_ = front;
        everyAppRecordChanged();
        // The frontmost app's windows stand in front of all others.
        std::vector<WindowID> ordered;
        // Two passes keep the order within each group. With windows 11 and 12 of one app ahead of
        // 21 and 22 of the front app, the result is 21, 22, 11, 12.
        for (const auto number : zOrder_) {
            if (windows_.at(number).owner == *front) ordered.push_back(number);
        }
        for (const auto number : zOrder_) {
            if (windows_.at(number).owner != *front) ordered.push_back(number);
        }
        zOrder_ = std::move(ordered);
        zOrderChanged();
        const auto& app = requireApp(*front);
        // Moves the active display from the first one added to the one showing the front app's
        // focused window. Without such a window it stays where it was.
        if (app.focusedWindow) {
            if (const auto* display = displayOfWindow(windows_.at(*app.focusedWindow))) activeDisplay_ = display->id;
        }
    }
    // The description measures y from the top of the primary display and pointer_ from its bottom:
    // on a display 900 high, 100 becomes 800. The displays must be in place by now to give that
    // height; description() flips the value back.
    if (description.pointer) pointer_ = Point{description.pointer->x, primaryHeight() - description.pointer->y};
}

// Checks everything before the display joins displays_, so a refused one is never listed, though
// the id counters may already have moved on. Serves both seeding and later additions; only the
// latter notify watchers.
DisplayID SimulatedDesktop::addDisplay(const DisplayDescription& wanted) {
    if (wanted.bounds.size.width <= 0 || wanted.bounds.size.height <= 0) failDescription("the frame must have a positive width and height");
    if (displays_.empty() && (wanted.bounds.origin.x != 0 || wanted.bounds.origin.y != 0)) {
        failDescription("the first display is the primary one, so its frame must start at 0, 0");
    }
    SimulatedDisplay display;
    // An id of 0 asks for the next free one. The counter is kept above every id used so far: after
    // an explicit 5 it stands at 6 or higher, so a chosen id does not meet an earlier one.
    display.id = wanted.id != 0 ? wanted.id : nextDisplayID_;
    for (const auto& existing : displays_) {
        if (existing.id == display.id) failDescription(fmt::format("display id {} is taken", display.id));
    }
    nextDisplayID_ = std::max(nextDisplayID_, display.id + 1);
    display.uuid = wanted.uuid.value_or(defaultUUID(display.id));
    display.bounds = wanted.bounds;
    // Without visible bounds given, a frame of 1440 by 900 at 0, 0 yields 1440 by 875 at 0, 25.
    // The height stops at zero for a display lower than the menu bar.
    display.visibleBounds = wanted.visibleBounds.value_or(Rect(wanted.bounds.origin.x, wanted.bounds.origin.y + menuBarHeight,
                                                             wanted.bounds.size.width,
                                                             std::max(0.0, wanted.bounds.size.height - menuBarHeight)));
    display.spaces = wanted.spaces;
    if (display.spaces.empty()) display.spaces.push_back(nextSpaceID_);
    // A Space belongs to one display, and 0 is no valid id. A Space picked by the line above
    // passes through here as well, which is what moves the counter past it; Spaces 4 and 9 leave
    // it at 10 or higher.
    for (const auto space : display.spaces) {
        if (space == 0 || displayOfSpace(space)) failDescription(fmt::format("Space {} is taken", space));
        nextSpaceID_ = std::max(nextSpaceID_, space + 1);
    }
    display.currentSpace = wanted.currentSpace.value_or(display.spaces.front());
    display.builtIn = wanted.builtIn;
    if (std::ranges::find(display.spaces, display.currentSpace) == display.spaces.end()) {
        failDescription(fmt::format("the current Space {} is not among its spaces", display.currentSpace));
    }
    displays_.push_back(std::move(display));
    if (!activeDisplay_) activeDisplay_ = displays_.back().id;
    if (!seeding_) notifyScreensChanged();
    return displays_.back().id;
}

// Installs the bundle if the app has a location, then records a process if it is running. An app
// that is only installed returns 0 and gets no entry in apps_.
ProcessID SimulatedDesktop::addApp(const AppDescription& wanted) {
    if (wanted.location) {
        // The installed bundle is a copy without pid, windows or other traces of a process, so
        // description() can list it as an app that is not running.
        AppDescription bundle = wanted;
        bundle.running = false;
        bundle.pid.reset();
        bundle.hidden = false;
        bundle.terminated = false;
        bundle.windows.clear();
        applicationFolders_.installBundle(bundle);
    }
    if (!wanted.running) return 0;
    SimulatedApp app;
    app.pid = wanted.pid.value_or(0);
    // A pid that is absent or 0 means any free one. Apps are taken in order, so a later app that
    // asks for a pid already handed out here is refused.
    if (app.pid == 0) {
        while (findApp(nextPID_)) ++nextPID_;
        app.pid = nextPID_++;
    } else if (findApp(app.pid)) {
        failDescription(fmt::format("pid {} is taken", app.pid));
    }
    app.state = wanted;
    app.state.pid = app.pid;
    // The live windows are kept in windows_ and its indexes; description() fills this list anew
    // from there.
    app.state.windows.clear();
    app.nextElementID = elementIDStart;
    apps_.push_back(std::move(app));
    appIndexByPID_.emplace(apps_.back().pid, apps_.size() - 1);
    appRecordChanged(apps_.back().pid);
    // Windows are inserted against the stored record, since insertWindow advances the element id
    // counter of the app it is given.
    auto& added = apps_.back();
    std::optional<WindowID> firstOpen;
    for (std::size_t i = 0; i < wanted.windows.size(); ++i) {
        const auto number = insertWindow(added, wanted.windows[i], fmt::format("windows[{}]", i));
        const auto& window = wanted.windows[i];
        // If several windows carry a flag, the last one wins. With no flags, the first window that
        // is not minimized becomes both focused and main; if all are minimized, the app has
        // neither.
        if (window.focused) added.focusedWindow = number;
        if (window.main) added.mainWindow = number;
        if (!firstOpen && !window.minimized) firstOpen = number;
    }
    // Appended windows go behind those already there; the app's first window is its front one.
    if (!added.focusedWindow) added.focusedWindow = firstOpen;
    if (!added.mainWindow) added.mainWindow = added.focusedWindow;
    return added.pid;
}

// insertWindow puts the window at the back of both orders, as seeding wants it, so this moves it
// forward in each and announces the order once more.
WindowID SimulatedDesktop::addWindow(ProcessID pid, const WindowDescription& wanted) {
    auto& app = requireApp(pid);
    const auto number = insertWindow(app, wanted, "window");
    // A new window opens in front of its app's other windows.
    zOrder_.pop_back();
    // Searched only after the new number is taken off the end, or the search could find the window
    // itself. An app without other windows gets the end position, so its window stays at the back
    // unless the app is frontmost.
    auto position = std::ranges::find_if(zOrder_, [&](WindowID other) { return windows_.at(other).owner == pid; });
    if (frontmost_ == pid) position = zOrder_.begin();
    zOrder_.insert(position, number);
    auto& ofApp = zOrderByApp_[pid];
    // Brings the last entry to the front and keeps the rest in order: 12, 13, 14 becomes 14, 12,
    // 13.
    std::rotate(ofApp.begin(), ofApp.end() - 1, ofApp.end());
    zOrderChanged();
    if (wanted.focused) setFocusedWindow(app, number);
    if (wanted.main) setMainWindow(app, number);
    return number;
}

// Shared by seeding and addWindow; `path` only names the window in error messages. Focus and main
// are cleared in the stored state because the app's record holds them, and callers set them there
// afterwards.
WindowID SimulatedDesktop::insertWindow(SimulatedApp& app, const WindowDescription& wanted, const std::string& path) {
    SimulatedWindow window;
    window.owner = app.pid;
    window.state = wanted;
    window.state.focused = false;
    window.state.main = false;
    window.number = wanted.number.value_or(0);
    if (window.number == 0) {
        while (windows_.contains(nextWindowID_)) ++nextWindowID_;
        window.number = nextWindowID_++;
    } else if (windows_.contains(window.number)) {
        failDescription(fmt::format("{}.id: window number {} is taken", path, window.number));
    }
    // Element ids need to be unique only within one app, as the lookup key pairs them with the
    // pid. An explicit 200 moves the app's next id to 207, while an explicit 50 leaves it at 101.
    window.elementID = wanted.elementID.value_or(app.nextElementID);
    if (windowsByElement_.contains(AXElement{app.pid, window.elementID})) {
        failDescription(fmt::format("{}.elementID: element id {} is taken", path, window.elementID));
    }
    app.nextElementID = std::max(app.nextElementID, window.elementID + elementIDStep);
    window.state.number = window.number;
    window.state.elementID = window.elementID;

    const Point centre{wanted.frame.midX(), wanted.frame.midY()};
    // The centre decides the display: with two displays 1440 wide side by side, a window from x
    // 1400 to 1600 has its centre at 1500 and belongs to the second. A centre outside every
    // display falls back to the first.
    const SimulatedDisplay* display = displayAt(centre);
    if (!display && !displays_.empty()) display = &displays_.front();
    // A window on all Spaces is tied to a display, one with a named Space to that Space wherever
    // its frame lies, and any other to the Space now showing on its display.
    if (wanted.allSpaces) {
        if (wanted.display && !std::ranges::any_of(displays_, [&](const auto& d) { return d.id == *wanted.display; })) {
            failDescription(fmt::format("{}.display: display {} does not exist", path, *wanted.display));
        }
        if (!wanted.display && !display) failDescription(fmt::format("{} needs a display, and the desktop has none", path));
        window.state.display = wanted.display.value_or(display ? display->id : 0);
    } else if (wanted.space) {
        if (!displayOfSpace(*wanted.space)) failDescription(fmt::format("{}.space: Space {} does not exist", path, *wanted.space));
    } else {
        if (!display) failDescription(fmt::format("{} needs a display, and the desktop has none", path));
        window.state.space = display->currentSpace;
    }
    // Every check is behind us, so a refused window has entered none of the indexes below. The
    // number is copied because the window is moved into the map before its last use.
    const auto number = window.number;
    windowsByElement_.emplace(AXElement{app.pid, window.elementID}, number);
    if (window.state.desktopElement) desktopElementWindows_.insert(number);
    windows_.emplace(number, std::move(window));
    zOrder_.push_back(number);
    zOrderByApp_[app.pid].push_back(number);
    zOrderChanged();
    ownerWindowsChanged(app.pid);
    return number;
}

// Rebuilds a description from the live records, the counterpart of seed().
DesktopDescription SimulatedDesktop::description() const {
    DesktopDescription description;
    for (const auto& display : displays_) {
        description.displays.push_back(
            DisplayDescription{display.id, display.uuid, display.bounds, display.visibleBounds, display.spaces,
                        display.currentSpace, display.builtIn});
    }
    std::set<std::string> runningLocations;
    for (const auto& app : apps_) {
        AppDescription wanted = app.state;
        wanted.running = true;
        wanted.pid = app.pid;
        for (const auto number : windowsOf(app.pid)) {
            const auto& window = windows_.at(number);
            WindowDescription item = window.state;
            // The frame and both flags come from their live sources; the stored state has its
            // flags cleared.
            item.frame = currentFrame(window);
            item.focused = app.focusedWindow == number;
            item.main = app.mainWindow == number;
            wanted.windows.push_back(std::move(item));
        }
        if (wanted.location) runningLocations.insert(*wanted.location);
        description.apps.push_back(std::move(wanted));
    }
    for (const auto& bundle : applicationFolders_.bundles()) {
        // A bundle with a running app at the same location is already listed through that app, so
        // only the others are added.
        if (bundle.location && !runningLocations.contains(*bundle.location)) description.apps.push_back(bundle);
    }
    // Written as a pid, which stays unambiguous when two running apps share a bundle.
    if (frontmost_) description.frontmost = std::to_string(*frontmost_);
    if (ownProcess_ && findApp(*ownProcess_)) description.ownApplication = std::to_string(*ownProcess_);
    description.pointer = Point{pointer_.x, primaryHeight() - pointer_.y};
    description.accessibilityTrusted = accessibilityTrusted_;
    description.inputMonitoringGranted = inputMonitoringGranted_;
    description.homeDirectory = applicationFolders_.homeDirectory().generic_string();
    // Emptied first so that nothing a fresh description may start with mixes with the desktop's
    // own directories.
    description.applicationDirectories.clear();
    for (const auto& directory : applicationFolders_.applicationDirectories()) {
        description.applicationDirectories.push_back(directory.generic_string());
    }
    description.folders = applicationFolders_.folders();
    description.switchesSpaceOnActivation = switchesSpaceOnActivation_;
    description.internalBattery = hasInternalBattery(powerSources_.powerSources());
    return description;
}

}  // namespace torvane::os
