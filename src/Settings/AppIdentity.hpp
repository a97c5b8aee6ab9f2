#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "Settings/FileURL.hpp"

namespace torvane {

class SettingsValue;

// Which app: by its location, its bundle identifier or, as a last resort, its name.
struct AppIdentity {
    std::optional<std::string> bundleIdentifier;
    // Set when the app is identified by its location.
    std::optional<FileURL> bundleURL;
    std::string fallbackName;

    // Exact comparison of the three fields; `matches` is the identity test.
    bool operator==(const AppIdentity&) const = default;

    // "url:<standardized path>", else "bundle:<identifier>", else "name:<name>", by the first field
    // present in that order.
    std::string identityKey() const;

    // Whether `other` (built from a running app) is the app this configured identity names. The
    // receiver's own fields choose the rule, so the test is not symmetric.
    bool matches(const AppIdentity& other) const;

    static AppIdentity decode(const SettingsValue& value);
    // Absent fields are left out.
    nlohmann::ordered_json encoded() const;
};

}  // namespace torvane

template <>
struct std::hash<torvane::AppIdentity> {
    std::size_t operator()(const torvane::AppIdentity& identity) const noexcept {
        std::size_t hash = std::hash<std::string>{}(identity.fallbackName);
        if (identity.bundleIdentifier) hash = hash * 31 + std::hash<std::string>{}(*identity.bundleIdentifier);
        if (identity.bundleURL) hash = hash * 31 + std::hash<std::string>{}(identity.bundleURL->absoluteString());
        return hash;
    }
};
