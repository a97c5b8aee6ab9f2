#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace torvane::os {

// What lies at a path where the program wants a file of its own (its socket, its lock), told
// without following a link: so a person can be told what is in the way.
struct PathOccupant {
    enum class Kind { regularFile, folder, symbolicLink, socket, other };

    Kind kind = Kind::other;
    std::uint32_t ownerUserID = 0;

    bool operator==(const PathOccupant&) const = default;
};

// Nothing when nothing is at `path` (or it cannot be looked at).
std::optional<PathOccupant> pathOccupant(const std::string& path);

// For a person: "a regular file of user 1001 (alice)", "a folder of yours" when the owner is
// `currentUserID`; the name is left out when the system knows none.
std::string describePathOccupant(const PathOccupant& occupant, std::uint32_t currentUserID);

}  // namespace torvane::os
