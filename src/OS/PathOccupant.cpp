/*
 * Finds out what sits at a path and words it for a person. One lstat call yields the kind and the
 * owner's user ID, which are kept as plain values. The description is made from those later, and
 * only then is the owner's name looked up in the user database.
 */
#include "OS/PathOccupant.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include <fmt/format.h>

namespace torvane::os {
namespace {

std::optional<std::string> userName(std::uint32_t userID) {
    // getpwuid_r keeps the strings that the entry points to in this buffer, so the name is copied
    // out before returning.
    std::vector<char> buffer(16 * 1024);
    passwd entry{};
    passwd* found = nullptr;
    // An unknown user is no error to getpwuid_r: it returns 0 and leaves the result null, hence
    // both tests.
    if (::getpwuid_r(static_cast<uid_t>(userID), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_name || *found->pw_name == '\0') {
        return std::nullopt;
    }
    return std::string(found->pw_name);
}

std::string_view occupantKindText(PathOccupant::Kind kind) {
    switch (kind) {
    case PathOccupant::Kind::regularFile: return "a regular file";
    case PathOccupant::Kind::folder: return "a folder";
    case PathOccupant::Kind::symbolicLink: return "a symbolic link";
    case PathOccupant::Kind::socket: return "a socket";
    case PathOccupant::Kind::other: return "a special file";
    }
    return "a file";
}

}  // namespace

std::optional<PathOccupant> pathOccupant(const std::string& path) {
    struct stat status {};
    // lstat looks at the link itself, so a link whose target is gone still counts as an occupant.
    if (::lstat(path.c_str(), &status) != 0) return std::nullopt;
    PathOccupant occupant;
    occupant.ownerUserID = static_cast<std::uint32_t>(status.st_uid);
    // Pipes and devices match no branch and keep the default kind, other.
    if (S_ISREG(status.st_mode)) {
        occupant.kind = PathOccupant::Kind::regularFile;
    } else if (S_ISDIR(status.st_mode)) {
        occupant.kind = PathOccupant::Kind::folder;
    } else if (S_ISLNK(status.st_mode)) {
        occupant.kind = PathOccupant::Kind::symbolicLink;
    } else if (S_ISSOCK(status.st_mode)) {
        occupant.kind = PathOccupant::Kind::socket;
    }
    return occupant;
}

std::string describePathOccupant(const PathOccupant& occupant, std::uint32_t currentUserID) {
    // Compared first, so the caller's own files need no user lookup.
    if (occupant.ownerUserID == currentUserID) return fmt::format("{} of yours", occupantKindText(occupant.kind));
    if (const auto name = userName(occupant.ownerUserID)) {
        return fmt::format("{} of user {} ({})", occupantKindText(occupant.kind), occupant.ownerUserID, *name);
    }
    return fmt::format("{} of user {}", occupantKindText(occupant.kind), occupant.ownerUserID);
}

}  // namespace torvane::os
