#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Features/AppShortcuts/Bindings/AppShortcutRecorderControl.hpp"
#include "Features/Shared/Views/ShortcutRecorderValues.hpp"
#include "Foundation/Subscription.hpp"
#include "Platform/Hotkeys/ShortcutRegistrationFailure.hpp"
#include "Settings/AppIdentity.hpp"
#include "Settings/ShortcutModifierSet.hpp"
#include "Settings/ShortcutNaming.hpp"

namespace torvane {

namespace os {
class FolderReferences;
}
class ApplicationCatalog;
class SettingsRouter;
class SettingsStore;

// The program's services the Apps page reads and drives, handed in by the settings scene.
struct AppShortcutsServices {
    SettingsStore& store;
    SettingsRouter& router;
    // The switching coordinator's catalog of installed apps.
    ApplicationCatalog& catalog;
    // Rescans the installed apps (without force only when a rescan is due).
    std::function<void(bool force)> refreshInstalledApplications;
    // The health center's registration failures (conflicting owners left out), and their changes.
    std::function<std::vector<ShortcutRegistrationFailure>()> registrationFailures;
    std::function<Subscription(std::function<void()> handler)> observeRegistrationFailures;
    AppShortcutRecorderControl::CoordinatorActions coordinator;
    // The application provider's icon operations: the cached icon only, and the icon (loaded and
    // cached when needed), as opaque references.
    std::function<std::optional<std::string>(const AppIdentity&)> cachedAppIcon;
    std::function<std::string(const AppIdentity&)> appIcon;
    // The running build's bundle identifier, which names its URL scheme and command-line tool.
    std::optional<std::string> bundleIdentifier;
    // How Finder destinations find their folders; without it none can be added or edited.
    const os::FolderReferences* folderReferences = nullptr;
    // How the page writes a shortcut (the desktop's choice).
    ShortcutNaming shortcutNaming{};
    // The desktop's file manager, whose page offers folder destinations; none without it.
    std::function<std::optional<AppIdentity>()> fileManagerIdentity{};
};

// The image source of an app's icon: the cached one when there is one, else the loaded one.
QString appIconSource(const AppShortcutsServices& services, const AppIdentity& identity);

}  // namespace torvane
