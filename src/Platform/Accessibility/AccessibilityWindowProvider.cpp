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
    windowAnimationSuppressionStatesByPID_.erase(pid);
}

bool AccessibilityWindowProvider::timedOut(const RunningAppSnapshot& app) {
    const os::ProcessID pid = app.processIdentifier;
    if (!guardedAccessibility_.hasTimedOut(pid)) return false;
    if (reportedTimeOuts_.insert(pid).second) {
        services_.accessibilityLog.error(fmt::format(
            "{} (pid {}) did not answer within the accessibility time-out; its other window reads were skipped",
            app.localizedName, pid));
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

void AccessibilityWindowProvider::registerHandle(const Uuid& id, WindowHandle windowHandle) {
    if (const auto* existing = handle(id); existing && existing->ownerPID != windowHandle.ownerPID) {
        handleIDsByPID_[existing->ownerPID].erase(id);
    }
    handleIDsByPID_[windowHandle.ownerPID].insert(id);
    handlesByID_.insert_or_assign(id, std::move(windowHandle));
}

void AccessibilityWindowProvider::removeHandlesOf(
    os::ProcessID pid, const std::function<bool(const Uuid&, const WindowHandle&)>& shouldRemove) {
    const auto ids = handleIDsByPID_.find(pid);
    if (ids == handleIDsByPID_.end()) return;
    std::erase_if(ids->second, [&](const Uuid& id) {
        const auto found = handlesByID_.find(id);
        if (!shouldRemove(id, found->second)) return false;
        handlesByID_.erase(found);
        return true;
    });
    if (ids->second.empty()) handleIDsByPID_.erase(ids);
}

std::optional<Uuid> AccessibilityWindowProvider::existingWindowID(os::ProcessID pid, const os::AXElement& element,
                                                                 std::optional<os::WindowID> cgWindowID,
                                                                 const WindowIDResolver& resolver) {
    const auto ids = handleIDsByPID_.find(pid);
    if (ids == handleIDsByPID_.end()) return std::nullopt;
    for (const auto& id : ids->second) {
        const auto& candidate = handlesByID_.at(id);
        if (candidate.element == element) return id;
        if (!cgWindowID) continue;
        std::optional<os::WindowID> number = candidate.cgWindowID;
        if (!number) {
            number = resolver ? resolver(candidate.element) : services_.privateFocusBackend.windowID(candidate.element);
        }
        if (number == cgWindowID) return id;
    }
    return std::nullopt;
}

std::optional<Uuid> AccessibilityWindowProvider::existingWindowID(os::ProcessID pid, os::WindowID cgWindowID) const {
    const auto ids = handleIDsByPID_.find(pid);
    if (ids == handleIDsByPID_.end()) return std::nullopt;
    for (const auto& id : ids->second) {
        if (handlesByID_.at(id).cgWindowID == cgWindowID) return id;
    }
    return std::nullopt;
}

std::optional<AccessibilityWindowProvider::WindowHandle> AccessibilityWindowProvider::trackedHandle(
    os::ProcessID pid, os::WindowID cgWindowID) const {
    if (const auto id = existingWindowID(pid, cgWindowID)) return handlesByID_.at(*id);
    return std::nullopt;
}

}  // namespace torvane
