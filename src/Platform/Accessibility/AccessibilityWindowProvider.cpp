#include "Platform/Accessibility/AccessibilityWindowProvider.hpp"

#include <fmt/format.h>

#include "Platform/Accessibility/AccessibilityAttributes.hpp"

namespace torvane {

AccessibilityWindowProvider::AccessibilityWindowProvider(AccessibilityWindowProviderServices services)
    : services_(std::move(services)), guardedAccessibility_(services_.accessibility), ax_(guardedAccessibility_) {
    // Without this the registry would hold the elements of every app that ever quit, for as long as
    // the program runs, and a later app given the same pid could be matched to them.
    terminationSubscription_ = services_.workspace.observe(
        os::WorkspaceNotificationName::didTerminateApplication, [this](const os::WorkspaceNotification& notification) {
            if (notification.application) forgetApp(notification.application->processIdentifier);
        });
}

void AccessibilityWindowProvider::forgetApp(os::ProcessID pid) {
    removeHandlesOf(pid, [](const Uuid&, const WindowHandle&) { return true; });
    unresolvedRemoteCGWindowIDsByPID_.erase(pid);
    completeReads_.erase(pid);
    knownWindowSpaces_.erase(pid);
    windowAnimationSuppressionStatesByPID_.erase(pid);
}

bool AccessibilityWindowProvider::timedOut(const RunningAppSnapshot& app) {
    const os::ProcessID pid = app.processIdentifier;
    if (!guardedAccessibility_.hasTimedOut(pid)) return false;
    if (reportedTimeOuts_.insert(pid).second) {
        services_.accessibilityLog.error(
            "{} (pid {}) did not answer within the accessibility time-out; its other window reads were skipped",
            app.localizedName, pid);
    }
    return true;
}

os::AXElement AccessibilityWindowProvider::applicationElement(os::ProcessID pid) {
    const auto element = ax_.applicationElement(pid);
    ax_.setMessagingTimeout(element, accessibilityMessagingTimeout);
    return element;
}

const AccessibilityWindowProvider::WindowHandle* AccessibilityWindowProvider::handle(const Uuid& id) const {
    const auto found = handlesByID_.find(id);
    return found == handlesByID_.end() ? nullptr : &found->second;
}

void AccessibilityWindowProvider::indexHandle(const Uuid& id, const WindowHandle& windowHandle) {
    auto& index = handleIDsByPID_[windowHandle.ownerPID];
    index.ids.insert_or_assign(id, &windowHandle);
    index.byElement[windowHandle.element].insert(id);
    if (windowHandle.cgWindowID) {
        index.byWindowNumber[*windowHandle.cgWindowID].insert_or_assign(id, &windowHandle);
    } else {
        index.withoutWindowNumber.insert(id);
    }
}

void AccessibilityWindowProvider::unindexHandle(const Uuid& id, const WindowHandle& windowHandle) {
    const auto found = handleIDsByPID_.find(windowHandle.ownerPID);
    if (found == handleIDsByPID_.end()) return;
    auto& index = found->second;
    const auto dropFrom = [&id](auto& byKey, const auto& key) {
        const auto ids = byKey.find(key);
        if (ids == byKey.end()) return;
        ids->second.erase(id);
        if (ids->second.empty()) byKey.erase(ids);
    };
    index.ids.erase(id);
    dropFrom(index.byElement, windowHandle.element);
    if (windowHandle.cgWindowID) {
        dropFrom(index.byWindowNumber, *windowHandle.cgWindowID);
    } else {
        index.withoutWindowNumber.erase(id);
    }
    if (index.ids.empty()) handleIDsByPID_.erase(found);
}

void AccessibilityWindowProvider::registerHandle(const Uuid& id, WindowHandle windowHandle) {
    // Every read registers the windows it found again, and most are held as they were: the app's
    // own few keys tell that without a search of the whole registry.
    if (const auto app = handleIDsByPID_.find(windowHandle.ownerPID); app != handleIDsByPID_.end()) {
        if (const auto held = app->second.ids.find(id); held != app->second.ids.end() && *held->second == windowHandle) {
            return;
        }
    }
    // A handle held as it is was found above: one stored under this key differs.
    auto stored = handlesByID_.lower_bound(id);
    if (stored != handlesByID_.end() && stored->first == id) {
        unindexHandle(id, stored->second);
        stored->second = std::move(windowHandle);
    } else {
        stored = handlesByID_.emplace_hint(stored, id, std::move(windowHandle));
    }
    indexHandle(id, stored->second);
}

void AccessibilityWindowProvider::removeHandlesOf(
    os::ProcessID pid, const std::function<bool(const Uuid&, const WindowHandle&)>& shouldRemove) {
    const auto ids = handleIDsByPID_.find(pid);
    if (ids == handleIDsByPID_.end()) return;
    std::vector<Uuid> removed;
    for (const auto& [id, windowHandle] : ids->second.ids) {
        if (shouldRemove(id, *windowHandle)) removed.push_back(id);
    }
    for (const auto& id : removed) {
        const auto found = handlesByID_.find(id);
        unindexHandle(id, found->second);
        handlesByID_.erase(found);
    }
}

std::optional<Uuid> AccessibilityWindowProvider::existingWindowID(os::ProcessID pid, const os::AXElement& element,
                                                                 std::optional<os::WindowID> cgWindowID,
                                                                 const WindowIDResolver& resolver) {
    const auto found = handleIDsByPID_.find(pid);
    if (found == handleIDsByPID_.end()) return std::nullopt;
    const auto& index = found->second;
    // The first matching key in the registry's order, as a walk through the app's handles would
    // find it: the least of the matches by element, by stored number and by resolved number.
    std::optional<Uuid> first;
    const auto consider = [&first](const Uuid& least) {
        if (!first || least < *first) first = least;
    };
    if (const auto byElement = index.byElement.find(element); byElement != index.byElement.end() && !byElement->second.empty()) {
        consider(*byElement->second.begin());
    }
    if (!cgWindowID) return first;
    if (const auto byNumber = index.byWindowNumber.find(*cgWindowID); byNumber != index.byWindowNumber.end() && !byNumber->second.empty()) {
        consider(byNumber->second.begin()->first);
    }
    // Handles without a stored number are asked for theirs, in order, only while they could
    // still come first.
    for (const auto& id : index.withoutWindowNumber) {
        if (first && !(id < *first)) break;
        const auto& candidate = handlesByID_.at(id).element;
        const auto number = resolver ? resolver(candidate) : services_.privateFocusBackend.windowID(candidate);
        if (number == cgWindowID) return id;
    }
    return first;
}

std::optional<Uuid> AccessibilityWindowProvider::existingWindowID(os::ProcessID pid, os::WindowID cgWindowID) const {
    const auto found = handleIDsByPID_.find(pid);
    if (found == handleIDsByPID_.end()) return std::nullopt;
    const auto ids = found->second.byWindowNumber.find(cgWindowID);
    if (ids == found->second.byWindowNumber.end()) return std::nullopt;
    return ids->second.begin()->first;
}

std::optional<AccessibilityWindowProvider::WindowHandle> AccessibilityWindowProvider::trackedHandle(
    os::ProcessID pid, os::WindowID cgWindowID) const {
    // Through the app's own keys: the whole registry is not searched.
    const auto found = handleIDsByPID_.find(pid);
    if (found == handleIDsByPID_.end()) return std::nullopt;
    const auto ids = found->second.byWindowNumber.find(cgWindowID);
    if (ids == found->second.byWindowNumber.end()) return std::nullopt;
    return *ids->second.begin()->second;
}

}  // namespace torvane
