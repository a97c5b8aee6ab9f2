#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Features/CommandAPI/TorvaneCommandPayloads.hpp"
#include "Features/Switching/AppSwitchRequest.hpp"
#include "Platform/Applications/InstalledAppSnapshot.hpp"
#include "Platform/Applications/RunningAppSnapshot.hpp"
#include "Settings/AppBinding.hpp"

namespace torvane {

// The app a command's selector names: how the switch is to know it, the name its replies use,
// and the app shortcut it came from, when it came from one.
struct CommandAppTarget {
    AppIdentity identity;
    std::string displayName;
    std::optional<AppBinding> binding;

    bool operator==(const CommandAppTarget&) const = default;

    static CommandAppTarget fromBinding(const AppBinding& binding);
    static CommandAppTarget fromRunningApp(const RunningAppSnapshot& app);
    static CommandAppTarget fromInstalledApp(const InstalledAppSnapshot& app);

    // Every command switches the same way: the binding's app, id and minimized-window policy when
    // there is a binding, else the target's identity with no id and `ignoreWhenCycling`.
    AppSwitchRequest switchRequest(AppSwitchSource source) const;
};

// Where a selector is looked up. The installed apps are read only when a bundle identifier or a
// name found nothing among the bindings and running apps: a scan is slow.
struct CommandAppCandidates {
    // The app bindings in display order.
    std::vector<AppBinding> bindings;
    std::vector<RunningAppSnapshot> runningApps;
    std::function<std::vector<InstalledAppSnapshot>()> installedApps;
};

// Exactly one of the selector's four fields must be set once trimmed, else nothing.
// - binding id: a UUID text (either letter case) naming a binding;
// - shortcut key: the one binding whose key has that name (layers and modifiers play no part);
// - bundle identifier: exact, the first binding, else running app, else installed app;
// - name: bindings, running apps, installed apps, each stage taken only when it holds exactly one
//   name equal to the text ignoring case; failing all three, the same stages by containment.
// No match and an ambiguous match both give nothing.
std::optional<CommandAppTarget> resolveAppSelector(const TorvaneAppSelector& selector, const CommandAppCandidates& candidates);

// One of the apps a name matched: its name and its identifier, if it has one.
struct CommandAppNameCandidate {
    std::string name;
    std::optional<std::string> bundleIdentifier;

    bool operator==(const CommandAppNameCandidate&) const = default;
};

// For a selector by name that `resolveAppSelector` found nothing for: the apps of the first stage,
// in the order it looks, where the name matched more than one (so the answer can say which to
// pick). Empty when the name matched nothing, or the selector is not a name alone.
std::vector<CommandAppNameCandidate> ambiguousAppNameCandidates(const TorvaneAppSelector& selector,
                                                                const CommandAppCandidates& candidates);

}  // namespace torvane
