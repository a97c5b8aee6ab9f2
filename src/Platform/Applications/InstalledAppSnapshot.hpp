#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Settings/AppIdentity.hpp"
#include "Settings/FileURL.hpp"

namespace torvane {

// An app found on disk by the installed-app scan.
struct InstalledAppSnapshot {
    std::string localizedName;
    std::optional<std::string> bundleIdentifier;
    std::optional<FileURL> bundleURL;
    // The app is named by its location rather than by its bundle identifier (a nested app, or one
    // of several copies of the same app).
    bool usesBundleURLForIdentity = false;

    // The identity the settings would use for this app: its bundle URL only when the app is named
    // by its location, its display name as the fallback name.
    AppIdentity identity() const;
    // `identity().identityKey()`: "url:…", "bundle:…" or "name:…".
    std::string id() const;

    bool operator==(const InstalledAppSnapshot&) const = default;
};

}  // namespace torvane

template <>
struct std::hash<torvane::InstalledAppSnapshot> {
    std::size_t operator()(const torvane::InstalledAppSnapshot& app) const noexcept {
        std::size_t hash = std::hash<std::string>{}(app.localizedName);
        if (app.bundleIdentifier) hash = hash * 31 + std::hash<std::string>{}(*app.bundleIdentifier);
        if (app.bundleURL) hash = hash * 31 + std::hash<std::string>{}(app.bundleURL->absoluteString());
        return hash * 2 + (app.usesBundleURLForIdentity ? 1 : 0);
    }
};
