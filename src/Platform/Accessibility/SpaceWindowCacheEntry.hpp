#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Foundation/Clock.hpp"
#include "OS/PlatformIdentifiers.hpp"
#include "Platform/Applications/RunningAppSnapshot.hpp"

namespace torvane {

// A window seen on another Space: enough to rebuild its element from a remote token later.
struct SpaceWindowCacheEntry {
    std::optional<std::string> bundleIdentifier;
    os::ProcessID processIdentifier = 0;
    os::WindowID cgWindowID = 0;
    // The id of the window's element inside its app, from which a remote token names it.
    std::uint64_t remoteAXElementID = 0;
    std::vector<os::SpaceID> spaceIDs;
    WallTime lastSeenAt;

    // The same process and the same bundle identifier (both absent counts as the same).
    bool belongsTo(const RunningAppSnapshot& app) const {
        return processIdentifier == app.processIdentifier && bundleIdentifier == app.bundleIdentifier;
    }

    bool operator==(const SpaceWindowCacheEntry&) const = default;
};

// The cache file's keys and types; "bundleIdentifier" is left out when absent and may be missing
// or null when read. Reading throws `std::runtime_error` with a sentence naming the fault.
nlohmann::json toJson(const SpaceWindowCacheEntry& entry);
SpaceWindowCacheEntry spaceWindowCacheEntryFromJson(const nlohmann::json& object);

}  // namespace torvane

template <>
struct std::hash<torvane::SpaceWindowCacheEntry> {
    std::size_t operator()(const torvane::SpaceWindowCacheEntry& entry) const noexcept;
};
