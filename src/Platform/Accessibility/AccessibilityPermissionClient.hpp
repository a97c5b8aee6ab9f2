#pragma once

#include "Platform/Accessibility/AccessibilityPermissionDependency.hpp"
#include "Platform/Accessibility/CommandRoutingPermissionProviding.hpp"

namespace torvane {

// The one holder of the accessibility-permission operations that views, the composition root and
// the command router receive. It keeps no status of its own: every answer is read afresh. Main
// thread.
class AccessibilityPermissionClient final : public CommandRoutingPermissionProviding {
public:
    explicit AccessibilityPermissionClient(AccessibilityPermissionDependency accessibilityPermission)
        : accessibilityPermission_(std::move(accessibilityPermission)) {}

    // Callers use the operations directly: `client.accessibilityPermission().status()`.
    const AccessibilityPermissionDependency& accessibilityPermission() const { return accessibilityPermission_; }

    PermissionStatus currentPermissionStatus() override { return accessibilityPermission_.status(); }

private:
    AccessibilityPermissionDependency accessibilityPermission_;
};

}  // namespace torvane
