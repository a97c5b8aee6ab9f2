#pragma once

#include "Platform/Accessibility/PermissionStatus.hpp"

namespace torvane {

// What the command router asks about the accessibility permission, for its status response.
class CommandRoutingPermissionProviding {
public:
    virtual ~CommandRoutingPermissionProviding() = default;
    // Read afresh at every call.
    virtual PermissionStatus currentPermissionStatus() = 0;
};

}  // namespace torvane
