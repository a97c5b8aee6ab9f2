/*
 * Joins two sources of focus news into one callback: an accessibility observer on one app and the
 * workspace's activation notices. The observer is set up first and the workspace is subscribed to
 * last, so a watch that cannot be made leaves no subscription behind.
 */
#include "Platform/Accessibility/FocusChangeNotices.hpp"

#include <utility>

namespace torvane {

std::optional<FocusChangeNotices::Watch> FocusChangeNotices::watch(os::ProcessID pid,
                                                                   std::function<void(const FocusNotice&)> changed) {
    // The callback is copied here because the activation handler below takes the original by move.
    // The notice's name is ignored, so focused and main window changes look the same to the
    // receiver.
    auto created = accessibility_.createObserver(pid, [changed](const os::AXElement& window, std::string_view) {
        changed(FocusNotice{std::nullopt, window});
    });
    if (!created || !*created) return std::nullopt;
    auto observer = std::move(*created);
    const auto application = accessibility_.applicationElement(pid);
    if (observer->addNotification(application, os::AXNotification::focusedWindowChanged) != os::AXError::success) {
        return std::nullopt;
    }
    // The main window follows the focused one; its notice only wakes the waiter sooner.
    observer->addNotification(application, os::AXNotification::mainWindowChanged);
    auto activation = workspace_.observe(
        os::WorkspaceNotificationName::didActivateApplication,
        [changed = std::move(changed)](const os::WorkspaceNotification& notification) {
            // A notification that names no application still calls back, with both fields empty.
            changed(FocusNotice{notification.application ? std::optional(notification.application->processIdentifier)
                                                         : std::nullopt,
                                std::nullopt});
        });
    return Watch(std::move(activation), std::move(observer));
}

}  // namespace torvane
