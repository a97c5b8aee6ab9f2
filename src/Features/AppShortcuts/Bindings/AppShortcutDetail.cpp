/*
 * Builds the whole detail value of one app in a single pass: it sorts a copy of the bindings, lets
 * the lookup pick those of the app, marks each with its conflicts and failures, and derives the
 * remaining fields from the first one. The option list and titles for minimized windows follow
 * separately.
 */
#include "Features/AppShortcuts/Bindings/AppShortcutDetail.hpp"

#include <algorithm>

#include "Features/AppShortcuts/Bindings/AppShortcutBindingLookup.hpp"
#include "Foundation/Localization.hpp"
#include "Settings/ShortcutDisplayOrder.hpp"

namespace torvane {

AppShortcutDetail AppShortcutDetail::make(const InstalledAppSnapshot& app, const std::vector<AppBinding>& bindings,
                                          const std::vector<ShortcutConflict>& conflicts,
                                          const std::vector<ShortcutRegistrationFailure>& failures,
                                          std::optional<std::string_view> runningBundleIdentifier,
                                          std::optional<std::string_view> fileManagerBundleIdentifier) {
    auto ordered = bindings;
    // Must come before the lookup is built, which takes the bindings in ascending order and treats
    // the first match as the app's shortcut.
    sortAppBindingsByDisplayOrder(ordered);
    const auto marked = [&](const AppBinding& binding) {
        // Conflicts refer to a binding by its id, failures by a registration owner, so the id is
        // wrapped as an owner for the second test.
        const auto owner = ShortcutRegistrationOwner::appBinding(binding.id);
        return Shortcut{
            .binding = binding,
            .isConflicting = std::ranges::any_of(conflicts, [&](const auto& c) { return c.bindingIDs.contains(binding.id); }),
            .hasRegistrationFailure = std::ranges::any_of(failures, [&](const auto& f) { return f.owner == owner; }),
        };
    };

    AppShortcutDetail detail;
    const auto appBindings = AppShortcutBindingLookup(ordered).bindings(app);
    for (const auto& binding : appBindings) {
        if (!detail.shortcut) {
            detail.shortcut = marked(binding);
        } else {
            detail.furtherShortcuts.push_back(marked(binding));
        }
    }
    if (detail.shortcut) {
        // The policy shown is that of the first shortcut alone; a further shortcut carries its own
        // inside its binding.
        detail.minimizedWindowPolicy = detail.shortcut->binding.minimizedWindowPolicy;
        detail.isMinimizedWindowPolicyEnabled = true;
    } else {
        detail.minimizedWindowFooter = localized("Assign a shortcut to configure minimized-window behavior.");
    }
    // Both identifiers must be present, so an app without one never matches an unknown file
    // manager.
    detail.showsFinderDestinations =
        fileManagerBundleIdentifier && app.bundleIdentifier && *app.bundleIdentifier == *fileManagerBundleIdentifier;
    detail.automationEntryPoints = AppShortcutAutomationEntryPoints::forRunningBuild(app, runningBundleIdentifier);
    return detail;
}

const std::vector<MinimizedWindowPolicy>& minimizedWindowPolicyOptions() {
    static const std::vector<MinimizedWindowPolicy> options{MinimizedWindowPolicy::ignoreWhenCycling,
                                                            MinimizedWindowPolicy::includeWhenCycling};
    return options;
}

std::string minimizedWindowPolicyTitle(MinimizedWindowPolicy policy) {
    return localized(policy == MinimizedWindowPolicy::ignoreWhenCycling ? "Ignore when cycling" : "Include when cycling");
}

}  // namespace torvane
