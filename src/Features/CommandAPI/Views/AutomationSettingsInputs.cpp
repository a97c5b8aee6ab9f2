/*
 * Answers each question of the Automation page from the fixed source when one was given, and
 * otherwise from the live catalog, store and bundle identifier. The lists are returned by value,
 * so callers hold a snapshot that later changes do not touch. Live changes reach the page through
 * the subscriptions that observe returns.
 */
#include "Features/CommandAPI/Views/AutomationSettingsInputs.hpp"

#include "Features/CommandAPI/CommandLineToolName.hpp"
#include "Features/CommandAPI/CommandURL.hpp"
#include "Platform/Applications/ApplicationCatalog.hpp"
#include "Settings/SettingsStore.hpp"

namespace torvane {

std::vector<InstalledAppSnapshot> AutomationSettingsInputs::apps() const {
    // Live and fixed apps both pass through automationApps, so a preview lists them by the same
    // rules.
    return automationApps(services_.sourceOverride ? services_.sourceOverride->apps : services_.catalog.installedApps());
}

std::vector<DestinationBinding> AutomationSettingsInputs::destinations() const {
    return services_.sourceOverride ? services_.sourceOverride->destinations : services_.store.settings().destinationBindings;
}

std::vector<SettingsProfileSummary> AutomationSettingsInputs::profiles() const {
    return services_.sourceOverride ? services_.sourceOverride->profiles : services_.store.profileSummaries();
}

std::optional<std::string> AutomationSettingsInputs::scheme() const {
    // A fixed source without a scheme yields none; the bundle identifier is not tried in its
    // place.
    if (services_.sourceOverride) return services_.sourceOverride->scheme;
    if (!services_.bundleIdentifier) return std::nullopt;
    return commandURLScheme(*services_.bundleIdentifier);
}

std::string AutomationSettingsInputs::commandName() const {
    if (services_.sourceOverride) return services_.sourceOverride->commandName;
    // The view points into the stored identifier, which outlives the call.
    return commandLineToolName(services_.bundleIdentifier ? std::optional<std::string_view>(*services_.bundleIdentifier)
                                                          : std::nullopt);
}

// A fixed source never counts as loading, even if the catalog is refreshing.
bool AutomationSettingsInputs::isLoadingApps() const {
    return !services_.sourceOverride && services_.catalog.isRefreshingInstalledApps();
}

QString AutomationSettingsInputs::iconSource(const AppIdentity& app) const {
    return services_.appIconSource ? services_.appIconSource(app) : QString();
}

// Passes false, so the request is not forced, unlike the picker's retry. An unset callback is
// skipped, as calling an empty std::function throws.
void AutomationSettingsInputs::refreshAppsWhenDue() const {
    if (!services_.sourceOverride && services_.refreshInstalledApplications) services_.refreshInstalledApplications(false);
}

void AutomationSettingsInputs::rescanApps() const {
    if (services_.refreshInstalledApplications) services_.refreshInstalledApplications(true);
}

std::vector<Subscription> AutomationSettingsInputs::observe(const std::function<void()>& listsChanged,
                                                            const std::function<void()>& rescanChanged) const {
    std::vector<Subscription> subscriptions;
    if (services_.sourceOverride) return subscriptions;
    // The callbacks are captured by copy, because the parameters are references that may be gone
    // when a change arrives.
    subscriptions.push_back(services_.catalog.observeInstalledApps([listsChanged](const auto&) { listsChanged(); }));
    // Kept apart from the list callback: a rescan starting or ending changes the loading state,
    // not the lists themselves.
    subscriptions.push_back(services_.catalog.observeInstalledAppsRefreshTask([rescanChanged] { rescanChanged(); }));
    subscriptions.push_back(services_.store.observeSettings([listsChanged](const AppSettings&) { listsChanged(); }));
    subscriptions.push_back(services_.store.observeDocument([listsChanged](const SettingsDocument&) { listsChanged(); }));
    return subscriptions;
}

}  // namespace torvane
