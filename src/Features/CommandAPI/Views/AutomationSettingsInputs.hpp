#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Features/CommandAPI/AutomationActionDraft.hpp"
#include "Features/CommandAPI/CommandLineInstallStatus.hpp"
#include "Foundation/Subscription.hpp"
#include "Settings/AppIdentity.hpp"

namespace torvane {

class ApplicationCatalog;
class SettingsStore;

// The program's services the Automation page reads, handed in by the settings scene.
struct AutomationSettingsServices {
    SettingsStore& store;
    ApplicationCatalog& catalog;
    std::function<void(bool force)> refreshInstalledApplications;
    // The running build's bundle identifier: its URL scheme and command-line tool name.
    std::optional<std::string> bundleIdentifier;
    CommandLineInstallLocations commandLineLocations;
    // An app's icon as an image source.
    std::function<QString(const AppIdentity&)> appIconSource;
    // Replaces every live input when given (previews and tests).
    std::optional<AutomationSettingsSource> sourceOverride;
};

// Where the Automation page's sections read the lists they offer and the names of the entry
// points: the live catalog and settings, or the fixed source a preview hands in. One place decides
// which, so the sections never disagree about it. Main thread.
class AutomationSettingsInputs {
public:
    explicit AutomationSettingsInputs(AutomationSettingsServices services) : services_(std::move(services)) {}

    // The installed apps in the order the page lists them.
    std::vector<InstalledAppSnapshot> apps() const;
    std::vector<DestinationBinding> destinations() const;
    std::vector<SettingsProfileSummary> profiles() const;
    // Absent when the build has no URL scheme.
    std::optional<std::string> scheme() const;
    std::string commandName() const;
    bool isLoadingApps() const;
    QString iconSource(const AppIdentity& app) const;
    const CommandLineInstallLocations& commandLineLocations() const { return services_.commandLineLocations; }

    // The rescan the page asks for as it comes on screen (live lists only), and the picker's forced one.
    void refreshAppsWhenDue() const;
    void rescanApps() const;

    // Calls `listsChanged` when the apps, the settings or the profiles change and `rescanChanged`
    // when a rescan starts or ends; nothing for a fixed source.
    std::vector<Subscription> observe(const std::function<void()>& listsChanged, const std::function<void()>& rescanChanged) const;

private:
    AutomationSettingsServices services_;
};

}  // namespace torvane
