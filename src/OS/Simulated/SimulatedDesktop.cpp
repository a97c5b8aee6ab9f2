#include "OS/Simulated/SimulatedDesktop.hpp"
#include "Foundation/BoundedRecords.hpp"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>


namespace torvane::os {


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
    keyboard_.setAccessibilityTrustCheck([this] { return accessibilityTrusted_.load(); });
    keyboard_.setOwnProcessFrontmost([this] { return ownProcess_ && frontmost_ == ownProcess_; });
    keyboard_.setFrontmostDeliveryHook([this](const KeyEvent& event) {
        if (frontmost_) deliverProcessInput(*frontmost_, ProcessInput{ProcessInput::Source::typed, event, {}});
    });
    keyboard_.setProcessDeliveryHook([this](ProcessID pid, const KeyEvent& event) {
        deliverProcessInput(pid, ProcessInput{ProcessInput::Source::postedKeyEvent, event, {}});
    });
    keyboard_.setPointerLocator([this] {
        return PointerPosition{Point{pointer_.x, primaryHeight() - pointer_.y},
                               windowServer_.windowNumberAt(pointer_).value_or(0)};
    });
}

SimulatedDesktop::SimulatedDesktop(Clock& clock, MainExecutor& executor, const DesktopDescription& description)
    : SimulatedDesktop(clock, executor) {
    seed(description);
}

SimulatedDesktop::~SimulatedDesktop() = default;

// Lookup ------------------------------------------------------------------------------------------

SimulatedApp* SimulatedDesktop::findApp(ProcessID pid) {
    const auto found = appIndexByPID_.find(pid);
    return found == appIndexByPID_.end() ? nullptr : &apps_[found->second];
}

void SimulatedDesktop::reindexApps() {
    appIndexByPID_.clear();
    for (std::size_t index = 0; index < apps_.size(); ++index) appIndexByPID_.emplace(apps_[index].pid, index);
}

const std::vector<WindowID>& SimulatedDesktop::appZOrder(ProcessID pid) const {
    static const std::vector<WindowID> none;
    const auto found = zOrderByApp_.find(pid);
    const auto& kept = found == zOrderByApp_.end() ? none : found->second;
#ifndef NDEBUG
    std::vector<WindowID> expected;
    std::ranges::copy_if(zOrder_, std::back_inserter(expected), [&](WindowID number) { return windows_.at(number).owner == pid; });
    if (kept != expected) throw std::logic_error(fmt::format("The simulated desktop lost the stacking order of app {}.", pid));
#endif
    return kept;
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
    const auto found = windowsByElement_.find(element);
    return found == windowsByElement_.end() ? nullptr : findWindow(found->second);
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
    if (window.state.allSpaces) {
        for (const auto& display : displays_) {
            if (display.id == window.state.display) return &display;
        }
        return nullptr;
    }
    return window.state.space ? displayOfSpace(*window.state.space) : nullptr;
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
    appendBounded(processInput_[pid], std::move(input));
}

std::optional<ProcessID> SimulatedDesktop::pidOfApp(std::string_view nameOrBundleIdentifier) const {
    for (const auto& app : apps_) {
        if (app.state.name == nameOrBundleIdentifier || app.state.bundleIdentifier == nameOrBundleIdentifier) return app.pid;
    }
    return std::nullopt;
}

std::optional<WindowID> SimulatedDesktop::windowTitled(std::string_view title) const {
    for (const auto number : zOrder_) {
        if (windows_.at(number).state.title == title) return number;
    }
    return std::nullopt;
}

std::optional<WindowID> SimulatedDesktop::focusedWindow(ProcessID pid) const { return app(pid).focusedWindow; }
std::optional<WindowID> SimulatedDesktop::mainWindow(ProcessID pid) const { return app(pid).mainWindow; }

const SimulatedWindow& SimulatedDesktop::window(WindowID window) const {
    return const_cast<SimulatedDesktop*>(this)->requireWindow(window);
}

const SimulatedApp& SimulatedDesktop::app(ProcessID pid) const { return const_cast<SimulatedDesktop*>(this)->requireApp(pid); }

std::vector<WindowID> SimulatedDesktop::windowsOf(ProcessID pid) const { return appZOrder(pid); }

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

// What an app's elements answer is part of what a reader sees of its windows.

void SimulatedDesktop::setAppHung(ProcessID pid, bool hung) {
    requireApp(pid).hung = hung;
    ownerWindowsChanged(pid);
}

void SimulatedDesktop::setElementHung(const AXElement& element, bool hung) {
    ownerWindowsChanged(element.pid);
    if (hung) {
        hungElements_.insert(element);
    } else {
        hungElements_.erase(element);
    }
}

void SimulatedDesktop::failAttributeRead(const AXElement& element, std::string_view attribute, AXError error) {
    attributeFaults_[{element, std::string(attribute)}].readError = error;
    ownerWindowsChanged(element.pid);
}

void SimulatedDesktop::failAttributeWrite(const AXElement& element, std::string_view attribute, AXError error) {
    attributeFaults_[{element, std::string(attribute)}].writeError = error;
    ownerWindowsChanged(element.pid);
}

void SimulatedDesktop::overrideAttribute(const AXElement& element, std::string_view attribute, AXValue value) {
    attributeFaults_[{element, std::string(attribute)}].value = std::move(value);
    ownerWindowsChanged(element.pid);
}

void SimulatedDesktop::clearAttributeFaults() {
    attributeFaults_.clear();
    everyOwnerWindowsChanged();
}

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
void SimulatedDesktop::setReopenWindowDelay(Duration delay) { reopenWindowDelay_ = delay; }
void SimulatedDesktop::failObserverCreation(ProcessID pid, AXError error) { observerCreationFaults_[pid] = error; }

void SimulatedDesktop::failObserverRegistration(ProcessID pid, std::string_view notification, AXError error) {
    observerRegistrationFaults_[{pid, std::string(notification)}] = error;
}

void SimulatedDesktop::setAccessibilityTrusted(bool trusted) { accessibilityTrusted_ = trusted; }
void SimulatedDesktop::setInputMonitoringGranted(bool granted) { inputMonitoringGranted_ = granted; }
void SimulatedDesktop::setPromptsGrant(bool grants) { promptsGrant_ = grants; }
void SimulatedDesktop::setWindowListAvailable(bool available) {
    windowListAvailable_ = available;
    windowListChanged();
    everyOwnerWindowsChanged();
}

void SimulatedDesktop::insertWindowListEntry(std::size_t position, nlohmann::json entry) {
    extraWindowListEntries_.emplace_back(position, std::move(entry));
    windowListChanged();
    everyOwnerWindowsChanged();
}

void SimulatedDesktop::setOwnProcess(std::optional<ProcessID> pid) { ownProcess_ = pid; }

void SimulatedDesktop::setActivationPolicy(ProcessID pid, ActivationPolicy policy) {
    requireApp(pid).state.policy = policy;
    record(DesktopEventKind::activationPolicyChanged, pid, std::nullopt, std::string(rawValue(policy)));
}

}  // namespace torvane::os
