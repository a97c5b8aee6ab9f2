/*
 * Finds the saved binding or the running app that an identity stands for. appSwitchRequest sorts a
 * copy of the bindings and hands it to bindingMatching, so among equally good matches the first in
 * display order decides the request.
 */
#include "Features/Switching/AppBindingMatching.hpp"

#include "Settings/ShortcutDisplayOrder.hpp"

namespace torvane {

std::optional<AppBinding> bindingMatching(const AppIdentity& identity, const std::vector<AppBinding>& bindings) {
    const std::string key = identity.identityKey();
    for (const auto& binding : bindings) {
        if (binding.app.identityKey() == key) return binding;
    }
    // Runs only when no binding in the whole list has the key, so an exact match further down
    // beats an earlier match by location.
    for (const auto& binding : bindings) {
        const AppIdentity& app = binding.app;
        if (app.bundleURL != identity.bundleURL) continue;
        if (!identity.bundleIdentifier) {
            if (!app.bundleIdentifier && app.fallbackName == identity.fallbackName) return binding;
        } else if (app.bundleIdentifier == identity.bundleIdentifier) {
            return binding;
        }
    }
    return std::nullopt;
}

AppSwitchRequest appSwitchRequest(const AppIdentity& identity, const std::vector<AppBinding>& bindings,
                                  AppSwitchSource source) {
    std::vector<AppBinding> ordered = bindings;
    sortAppBindingsByDisplayOrder(ordered);
    if (const auto binding = bindingMatching(identity, ordered)) {
        return AppSwitchRequest{binding->app, binding->id, binding->minimizedWindowPolicy, source};
    }
    return AppSwitchRequest{identity, std::nullopt, MinimizedWindowPolicy::ignoreWhenCycling, source};
}

const RunningAppSnapshot* runningAppMatching(const std::vector<RunningAppSnapshot>& apps, const AppIdentity& identity) {
    for (const auto& app : apps) {
        // Points into the caller's vector, so the result is good only until that vector changes or
        // goes away.
        if (identity.matches(app.identity())) return &app;
    }
    return nullptr;
}

}  // namespace torvane
