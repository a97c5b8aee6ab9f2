#pragma once

#include <optional>
#include <string>

#include "OS/PlatformIdentifiers.hpp"
#include "Settings/AppIdentity.hpp"
#include "Settings/FileURL.hpp"

namespace torvane {

// A running app as it was at one moment. Features never hold live app objects, only these.
struct RunningAppSnapshot {
    std::string localizedName;
    std::optional<std::string> bundleIdentifier;
    std::optional<FileURL> bundleURL;
    os::ProcessID processIdentifier = 0;
    // The app was the active (frontmost) app when the snapshot was taken.
    bool isActive = false;
    bool isHidden = false;
    // An opaque reference to the app's icon image; always set (a placeholder when the app has none).
    std::string icon;

    // The standardized bundle path, else the bundle identifier (even when empty), else
    // "pid-<process identifier>".
    std::string id() const;
    // The app as the settings would name it: its bundle identifier and location, and its name
    // as the fallback. Configured identities are matched against this (`AppIdentity::matches`).
    AppIdentity identity() const;

    bool operator==(const RunningAppSnapshot&) const = default;
};

}  // namespace torvane
