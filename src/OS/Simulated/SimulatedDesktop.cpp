#include "OS/Simulated/SimulatedDesktop.hpp"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "OS/Simulated/DesktopDescriptionValidation.hpp"

namespace torvane::os {

namespace {

constexpr double menuBarHeight = 25;
constexpr std::uint64_t elementIDStart = 101;
constexpr std::uint64_t elementIDStep = 7;

[[noreturn]] void fail(const std::string& detail) { throw DesktopDescriptionError(detail); }

std::string defaultUUID(DisplayID id) { return fmt::format("{:08X}-0000-4000-8000-{:012X}", id, id); }

}  // namespace

SimulatedDesktop::SimulatedDesktop(Clock& clock, MainExecutor& executor)
    : clock_(clock),
      executor_(executor),
      workspace_(*this),
      accessibility_(*this),
      windowServer_(*this),
      screens_(*this),
      privateWindowServer_(*this),
      permissions_(*this),
      bundleReader_(applicationFolders_),
      keyboard_(clock, executor, [this] { return inputMonitoringGranted_.load(); }) {
    applicationFolders_.setHomeDirectory(DesktopDescription{}.homeDirectory);
    std::vector<std::filesystem::path> directories;
    for (const auto& directory : DesktopDescription{}.applicationDirectories) directories.emplace_back(directory);
    applicationFolders_.setApplicationDirectories(std::move(directories));
    keyboard_.setOwnProcessFrontmost([this] { return ownProcess_ && frontmost_ == ownProcess_; });
    keyboard_.setFrontmostDeliveryHook([this](const KeyEvent& event) {
        if (frontmost_) deliverProcessInput(*frontmost_, ProcessInput{ProcessInput::Source::typed, event, {}});
    });
    keyboard_.setProcessDeliveryHook([this](ProcessID pid, const KeyEvent& event) {
        deliverProcessInput(pid, ProcessInput{ProcessInput::Source::postedKeyEvent, event, {}});
    });
}

SimulatedDesktop::SimulatedDesktop(Clock& clock, MainExecutor& executor, const DesktopDescription& description)
    : SimulatedDesktop(clock, executor) {
    seed(description);
}

SimulatedDesktop::~SimulatedDesktop() = default;

// Seeding -----------------------------------------------------------------------------------------

void SimulatedDesktop::seed(const DesktopDescription& description) {
    validateDesktopDescription(description);
    accessibilityTrusted_ = description.accessibilityTrusted;
    inputMonitoringGranted_ = description.inputMonitoringGranted;
    switchesSpaceOnActivation_ = description.switchesSpaceOnActivation;
    applicationFolders_.setHomeDirectory(description.homeDirectory);
    std::vector<std::filesystem::path> directories;
    for (const auto& directory : description.applicationDirectories) directories.emplace_back(directory);
    applicationFolders_.setApplicationDirectories(std::move(directories));
    for (const auto& folder : description.folders) applicationFolders_.addFolder(folder);

    for (std::size_t i = 0; i < description.displays.size(); ++i) {
        try {
            addDisplay(description.displays[i]);
        } catch (const DesktopDescriptionError& error) {
            fail(fmt::format("displays[{}]: {}", i, error.detail()));
        }
    }
    std::vector<ProcessID> pids;
    for (std::size_t i = 0; i < description.apps.size(); ++i) {
        try {
            pids.push_back(addApp(description.apps[i]));
        } catch (const DesktopDescriptionError& error) {
            fail(fmt::format("apps[{}]: {}", i, error.detail()));
        }
    }

    std::optional<ProcessID> front;
    if (description.frontmost) {
        front = pids[*findFrontmostApp(description, *description.frontmost)];
    } else {
        for (const auto& app : apps_) {
            if (app.spec.policy == ActivationPolicy::regular && !app.spec.hidden && !app.spec.terminated) {
                front = app.pid;
                break;
            }
        }
    }
    if (front) {
        frontmost_ = front;
        // The frontmost app's windows stand in front of all others.
        std::vector<WindowID> ordered;
        for (const auto number : zOrder_) {
            if (windows_.at(number).owner == *front) ordered.push_back(number);
        }
        for (const auto number : zOrder_) {
            if (windows_.at(number).owner != *front) ordered.push_back(number);
        }
        zOrder_ = std::move(ordered);
        const auto& app = requireApp(*front);
        if (app.focusedWindow) {
            if (const auto* display = displayOfWindow(windows_.at(*app.focusedWindow))) activeDisplay_ = display->id;
        }
    }
    if (description.pointer) pointer_ = Point{description.pointer->x, primaryHeight() - description.pointer->y};
}

DisplayID SimulatedDesktop::addDisplay(const DisplaySpec& spec) {
    if (spec.bounds.size.width <= 0 || spec.bounds.size.height <= 0) fail("the frame must have a positive width and height");
    if (displays_.empty() && (spec.bounds.origin.x != 0 || spec.bounds.origin.y != 0)) {
        fail("the first display is the primary one, so its frame must start at 0, 0");
    }
    SimulatedDisplay display;
    display.id = spec.id != 0 ? spec.id : nextDisplayID_;
    for (const auto& existing : displays_) {
        if (existing.id == display.id) fail(fmt::format("display id {} is taken", display.id));
    }
    nextDisplayID_ = std::max(nextDisplayID_, display.id + 1);
    display.uuid = spec.uuid.value_or(defaultUUID(display.id));
    display.bounds = spec.bounds;
    display.visibleBounds = spec.visibleBounds.value_or(Rect(spec.bounds.origin.x, spec.bounds.origin.y + menuBarHeight,
                                                             spec.bounds.size.width,
                                                             std::max(0.0, spec.bounds.size.height - menuBarHeight)));
    display.spaces = spec.spaces;
    if (display.spaces.empty()) display.spaces.push_back(nextSpaceID_);
    for (const auto space : display.spaces) {
        if (space == 0 || displayOfSpace(space)) fail(fmt::format("Space {} is taken", space));
        nextSpaceID_ = std::max(nextSpaceID_, space + 1);
    }
    display.currentSpace = spec.currentSpace.value_or(display.spaces.front());
    if (std::ranges::find(display.spaces, display.currentSpace) == display.spaces.end()) {
        fail(fmt::format("the current Space {} is not among its spaces", display.currentSpace));
    }
    displays_.push_back(std::move(display));
    if (!activeDisplay_) activeDisplay_ = displays_.back().id;
    notifyScreensChanged();
    return displays_.back().id;
}

ProcessID SimulatedDesktop::addApp(const AppSpec& spec) {
    if (spec.location) {
        AppSpec bundle = spec;
        bundle.running = false;
        bundle.pid.reset();
        bundle.hidden = false;
        bundle.terminated = false;
        bundle.windows.clear();
        applicationFolders_.installBundle(bundle);
    }
    if (!spec.running) return 0;
    SimulatedApp app;
    app.pid = spec.pid.value_or(0);
    if (app.pid == 0) {
        while (findApp(nextPID_)) ++nextPID_;
        app.pid = nextPID_++;
    } else if (findApp(app.pid)) {
        fail(fmt::format("pid {} is taken", app.pid));
    }
    app.spec = spec;
    app.spec.pid = app.pid;
    app.spec.windows.clear();
    app.nextElementID = elementIDStart;
    apps_.push_back(std::move(app));
    auto& added = apps_.back();
    std::optional<WindowID> firstOpen;
    for (std::size_t i = 0; i < spec.windows.size(); ++i) {
        const auto number = insertWindow(added, spec.windows[i], fmt::format("windows[{}]", i));
        const auto& window = spec.windows[i];
        if (window.focused) added.focusedWindow = number;
        if (window.main) added.mainWindow = number;
        if (!firstOpen && !window.minimized) firstOpen = number;
    }
    // Appended windows go behind those already there; the app's first window is its front one.
    if (!added.focusedWindow) added.focusedWindow = firstOpen;
    if (!added.mainWindow) added.mainWindow = added.focusedWindow;
    return added.pid;
}

WindowID SimulatedDesktop::addWindow(ProcessID pid, const WindowSpec& spec) {
    auto& app = requireApp(pid);
    const auto number = insertWindow(app, spec, "window");
    // A new window opens in front of its app's other windows.
    zOrder_.pop_back();
    auto position = std::ranges::find_if(zOrder_, [&](WindowID other) { return windows_.at(other).owner == pid; });
    if (frontmost_ == pid) position = zOrder_.begin();
    zOrder_.insert(position, number);
    if (spec.focused) setFocusedWindow(app, number);
    if (spec.main) setMainWindow(app, number);
    return number;
}

WindowID SimulatedDesktop::insertWindow(SimulatedApp& app, const WindowSpec& spec, const std::string& path) {
    SimulatedWindow window;
    window.owner = app.pid;
    window.spec = spec;
    window.spec.focused = false;
    window.spec.main = false;
    window.number = spec.number.value_or(0);
    if (window.number == 0) {
        while (windows_.contains(nextWindowID_)) ++nextWindowID_;
        window.number = nextWindowID_++;
    } else if (windows_.contains(window.number)) {
        fail(fmt::format("{}.id: window number {} is taken", path, window.number));
    }
    window.elementID = spec.elementID.value_or(app.nextElementID);
    for (const auto& [number, other] : windows_) {
        if (other.owner == app.pid && other.elementID == window.elementID) {
            fail(fmt::format("{}.elementID: element id {} is taken", path, window.elementID));
        }
    }
    app.nextElementID = std::max(app.nextElementID, window.elementID + elementIDStep);
    window.spec.number = window.number;
    window.spec.elementID = window.elementID;

    const Point centre{spec.frame.midX(), spec.frame.midY()};
    const SimulatedDisplay* display = displayAt(centre);
    if (!display && !displays_.empty()) display = &displays_.front();
    if (spec.allSpaces) {
        if (spec.display && !std::ranges::any_of(displays_, [&](const auto& d) { return d.id == *spec.display; })) {
            fail(fmt::format("{}.display: display {} does not exist", path, *spec.display));
        }
        if (!spec.display && !display) fail(fmt::format("{} needs a display, and the desktop has none", path));
        window.spec.display = spec.display.value_or(display ? display->id : 0);
    } else if (spec.space) {
        if (!displayOfSpace(*spec.space)) fail(fmt::format("{}.space: Space {} does not exist", path, *spec.space));
    } else {
        if (!display) fail(fmt::format("{} needs a display, and the desktop has none", path));
        window.spec.space = display->currentSpace;
    }
    const auto number = window.number;
    windows_.emplace(number, std::move(window));
    zOrder_.push_back(number);
    return number;
}

DesktopDescription SimulatedDesktop::description() const {
    DesktopDescription description;
    for (const auto& display : displays_) {
        description.displays.push_back(
            DisplaySpec{display.id, display.uuid, display.bounds, display.visibleBounds, display.spaces, display.currentSpace});
    }
    std::set<std::string> runningLocations;
    for (const auto& app : apps_) {
        AppSpec spec = app.spec;
        spec.running = true;
        spec.pid = app.pid;
        for (const auto number : windowsOf(app.pid)) {
            const auto& window = windows_.at(number);
            WindowSpec windowSpec = window.spec;
            windowSpec.frame = currentFrame(window);
            windowSpec.focused = app.focusedWindow == number;
            windowSpec.main = app.mainWindow == number;
            spec.windows.push_back(std::move(windowSpec));
        }
        if (spec.location) runningLocations.insert(*spec.location);
        description.apps.push_back(std::move(spec));
    }
    for (const auto& bundle : applicationFolders_.bundles()) {
        if (bundle.location && !runningLocations.contains(*bundle.location)) description.apps.push_back(bundle);
    }
    if (frontmost_) description.frontmost = std::to_string(*frontmost_);
    description.pointer = Point{pointer_.x, primaryHeight() - pointer_.y};
    description.accessibilityTrusted = accessibilityTrusted_;
    description.inputMonitoringGranted = inputMonitoringGranted_;
    description.homeDirectory = applicationFolders_.homeDirectory().generic_string();
    description.applicationDirectories.clear();
    for (const auto& directory : applicationFolders_.applicationDirectories()) {
        description.applicationDirectories.push_back(directory.generic_string());
    }
    description.folders = applicationFolders_.folders();
    description.switchesSpaceOnActivation = switchesSpaceOnActivation_;
    return description;
}

// Lookup ------------------------------------------------------------------------------------------

SimulatedApp* SimulatedDesktop::findApp(ProcessID pid) {
    const auto found = std::ranges::find_if(apps_, [&](const auto& app) { return app.pid == pid; });
    return found == apps_.end() ? nullptr : &*found;
}

const SimulatedApp* SimulatedDesktop::findApp(ProcessID pid) const {
    return const_cast<SimulatedDesktop*>(this)->findApp(pid);
}

SimulatedWindow* SimulatedDesktop::findWindow(WindowID window) {
    const auto found = windows_.find(window);
    return found == windows_.end() ? nullptr : &found->second;
}

const SimulatedWindow* SimulatedDesktop::findWindow(WindowID window) const {
    const auto found = windows_.find(window);
    return found == windows_.end() ? nullptr : &found->second;
}

SimulatedWindow* SimulatedDesktop::findWindow(const AXElement& element) {
    if (!element.elementID) return nullptr;
    for (auto& [number, window] : windows_) {
        if (window.owner == element.pid && window.elementID == *element.elementID) return &window;
    }
    return nullptr;
}

SimulatedWindow& SimulatedDesktop::requireWindow(WindowID window) {
    auto* found = findWindow(window);
    if (!found) throw std::invalid_argument(fmt::format("The simulated desktop has no window {}.", window));
    return *found;
}

SimulatedApp& SimulatedDesktop::requireApp(ProcessID pid) {
    auto* found = findApp(pid);
    if (!found) throw std::invalid_argument(fmt::format("The simulated desktop runs no app with pid {}.", pid));
    return *found;
}

SimulatedDisplay* SimulatedDesktop::displayOfSpace(SpaceID space) {
    for (auto& display : displays_) {
        if (std::ranges::find(display.spaces, space) != display.spaces.end()) return &display;
    }
    return nullptr;
}

const SimulatedDisplay* SimulatedDesktop::displayOfSpace(SpaceID space) const {
    return const_cast<SimulatedDesktop*>(this)->displayOfSpace(space);
}

const SimulatedDisplay* SimulatedDesktop::displayOfWindow(const SimulatedWindow& window) const {
    if (window.spec.allSpaces) {
        for (const auto& display : displays_) {
            if (display.id == window.spec.display) return &display;
        }
        return nullptr;
    }
    return window.spec.space ? displayOfSpace(*window.spec.space) : nullptr;
}

const SimulatedDisplay* SimulatedDesktop::displayAt(Point windowServerPoint) const {
    for (const auto& display : displays_) {
        if (display.bounds.contains(windowServerPoint)) return &display;
    }
    return nullptr;
}

double SimulatedDesktop::primaryHeight() const {
    return displays_.empty() ? 0.0 : displays_.front().bounds.maxY();
}

// Inspecting --------------------------------------------------------------------------------------

std::vector<DesktopEvent> SimulatedDesktop::journal(DesktopEventKind kind) const {
    std::vector<DesktopEvent> result;
    std::ranges::copy_if(journal_, std::back_inserter(result), [&](const auto& event) { return event.kind == kind; });
    return result;
}

std::vector<ProcessInput> SimulatedDesktop::processInput(ProcessID pid) const {
    const std::lock_guard lock(processInputMutex_);
    const auto found = processInput_.find(pid);
    return found == processInput_.end() ? std::vector<ProcessInput>{} : found->second;
}

void SimulatedDesktop::deliverProcessInput(ProcessID pid, ProcessInput input) {
    const std::lock_guard lock(processInputMutex_);
    processInput_[pid].push_back(std::move(input));
}

std::optional<ProcessID> SimulatedDesktop::pidOfApp(std::string_view nameOrBundleIdentifier) const {
    for (const auto& app : apps_) {
        if (app.spec.name == nameOrBundleIdentifier || app.spec.bundleIdentifier == nameOrBundleIdentifier) return app.pid;
    }
    return std::nullopt;
}

std::optional<WindowID> SimulatedDesktop::windowTitled(std::string_view title) const {
    for (const auto number : zOrder_) {
        if (windows_.at(number).spec.title == title) return number;
    }
    return std::nullopt;
}

std::optional<WindowID> SimulatedDesktop::focusedWindow(ProcessID pid) const { return app(pid).focusedWindow; }
std::optional<WindowID> SimulatedDesktop::mainWindow(ProcessID pid) const { return app(pid).mainWindow; }

const SimulatedWindow& SimulatedDesktop::window(WindowID window) const {
    return const_cast<SimulatedDesktop*>(this)->requireWindow(window);
}

const SimulatedApp& SimulatedDesktop::app(ProcessID pid) const { return const_cast<SimulatedDesktop*>(this)->requireApp(pid); }

std::vector<WindowID> SimulatedDesktop::windowsOf(ProcessID pid) const {
    std::vector<WindowID> result;
    std::ranges::copy_if(zOrder_, std::back_inserter(result), [&](WindowID number) { return windows_.at(number).owner == pid; });
    return result;
}

AXElement SimulatedDesktop::windowElement(WindowID number) const {
    const auto& found = window(number);
    return AXElement{found.owner, found.elementID};
}

Rect SimulatedDesktop::windowFrame(WindowID number) const { return currentFrame(window(number)); }

SpaceID SimulatedDesktop::currentSpace(DisplayID display) const {
    for (const auto& candidate : displays_) {
        if (candidate.id == display) return candidate.currentSpace;
    }
    throw std::invalid_argument(fmt::format("The simulated desktop has no display {}.", display));
}

SpaceID SimulatedDesktop::activeSpace() const {
    for (const auto& display : displays_) {
        if (activeDisplay_ == display.id) return display.currentSpace;
    }
    return displays_.empty() ? 0 : displays_.front().currentSpace;
}

std::optional<float> SimulatedDesktop::messagingTimeout(const AXElement& element) const {
    const auto found = messagingTimeouts_.find(element);
    if (found == messagingTimeouts_.end()) return std::nullopt;
    return found->second;
}

// Faults ------------------------------------------------------------------------------------------

void SimulatedDesktop::setAppHung(ProcessID pid, bool hung) { requireApp(pid).hung = hung; }

void SimulatedDesktop::setElementHung(const AXElement& element, bool hung) {
    if (hung) {
        hungElements_.insert(element);
    } else {
        hungElements_.erase(element);
    }
}

void SimulatedDesktop::failAttributeRead(const AXElement& element, std::string_view attribute, AXError error) {
    attributeFaults_[{element, std::string(attribute)}].readError = error;
}

void SimulatedDesktop::failAttributeWrite(const AXElement& element, std::string_view attribute, AXError error) {
    attributeFaults_[{element, std::string(attribute)}].writeError = error;
}

void SimulatedDesktop::overrideAttribute(const AXElement& element, std::string_view attribute, AXValue value) {
    attributeFaults_[{element, std::string(attribute)}].value = std::move(value);
}

void SimulatedDesktop::clearAttributeFaults() { attributeFaults_.clear(); }

void SimulatedDesktop::setFocusSticks(ProcessID pid, bool sticks) { requireApp(pid).focusSticks = sticks; }

void SimulatedDesktop::refuseActivation(ProcessID pid, ActivationPath path, bool refuse) {
    auto& app = requireApp(pid);
    switch (path) {
    case ActivationPath::cooperative:
        app.refusesCooperativeActivation = refuse;
        break;
    case ActivationPath::processManager:
        app.refusesProcessManagerActivation = refuse;
        break;
    case ActivationPath::plain:
        app.refusesPlainActivation = refuse;
        break;
    }
}

void SimulatedDesktop::refuseLaunch(std::string_view location, WorkspaceError error) {
    launchRefusals_[normalizedPathText(location)] = std::move(error);
}

void SimulatedDesktop::refuseOpenURLs(std::string_view applicationLocation, WorkspaceError error) {
    openRefusals_[normalizedPathText(applicationLocation)] = std::move(error);
}

void SimulatedDesktop::refuseURL(std::string_view prefix) { refusedURLPrefixes_.emplace_back(prefix); }
void SimulatedDesktop::setLaunchDelay(Duration delay) { launchDelay_ = delay; }
void SimulatedDesktop::failObserverCreation(ProcessID pid, AXError error) { observerCreationFaults_[pid] = error; }

void SimulatedDesktop::failObserverRegistration(ProcessID pid, std::string_view notification, AXError error) {
    observerRegistrationFaults_[{pid, std::string(notification)}] = error;
}

void SimulatedDesktop::setAccessibilityTrusted(bool trusted) { accessibilityTrusted_ = trusted; }
void SimulatedDesktop::setInputMonitoringGranted(bool granted) { inputMonitoringGranted_ = granted; }
void SimulatedDesktop::setPromptsGrant(bool grants) { promptsGrant_ = grants; }
void SimulatedDesktop::setWindowListAvailable(bool available) { windowListAvailable_ = available; }

void SimulatedDesktop::insertWindowListEntry(std::size_t position, nlohmann::json entry) {
    extraWindowListEntries_.emplace_back(position, std::move(entry));
}

void SimulatedDesktop::setOwnProcess(std::optional<ProcessID> pid) { ownProcess_ = pid; }

}  // namespace torvane::os
