/*
 * Builds the two tables of login-item operations: one forwards to the service, the other changes
 * nothing and reports not registered.
 */
#include "Platform/LaunchAtLogin/LaunchAtLoginDependency.hpp"

namespace torvane {

// Both closures hold the service by reference, so copies of the table share it. Nothing is caught
// here, so an error from the service reaches the caller of setEnabled.
LaunchAtLoginDependency LaunchAtLoginDependency::live(os::LoginItemService& service) {
    return LaunchAtLoginDependency{
        .status = [&service] { return service.status(); },
        .setEnabled =
            [&service](bool enabled) {
                if (enabled) {
                    service.registerItem();
                } else {
                    service.unregisterItem();
                }
            },
    };
}

LaunchAtLoginDependency LaunchAtLoginDependency::inert() {
    return LaunchAtLoginDependency{
        .status = [] { return os::LoginItemStatus::notRegistered; },
        .setEnabled = [](bool) {},
    };
}

}  // namespace torvane
