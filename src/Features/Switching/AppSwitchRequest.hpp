#pragma once

#include <optional>

#include "Foundation/Uuid.hpp"
#include "Settings/AppBinding.hpp"
#include "Settings/AppIdentity.hpp"

namespace torvane {

// Where a request to bring an app forward came from. It changes how the switch treats an app that
// is already in front; it is never written to telemetry or logs, so it has no text form.
enum class AppSwitchSource {
    directBinding,
    shortcutGroup,
    cycleFocusedApp,
    temporaryAppShortcut,
    commandLine,
    urlAction,
    layoutCreator,
    unconfiguredApp,
};

// One request to bring an app forward, whatever asked for it.
struct AppSwitchRequest {
    AppIdentity identity;
    // The binding the request was built from; none when no binding names the app.
    std::optional<Uuid> bindingID;
    // The binding's policy, `ignoreWhenCycling` without a binding.
    MinimizedWindowPolicy minimizedWindowPolicy = MinimizedWindowPolicy::ignoreWhenCycling;
    AppSwitchSource source = AppSwitchSource::directBinding;

    bool operator==(const AppSwitchRequest&) const = default;
};

}  // namespace torvane
