/*
 * Builds and recognises the file names by which the program and its clients meet without asking
 * each other. Socket paths, lock paths and the short hashed name all derive from socketFileName,
 * and isCommandSocketName takes the same pattern apart again, so those two must change together.
 * Nothing here checks whether a path exists; chooseCommandSocket works on a list of names its
 * caller has gathered.
 */
#include "Features/CommandAPI/CommandSocketPath.hpp"

#include <algorithm>
#include <cstdint>

#include <fmt/format.h>

#include "OS/LocalSocketPath.hpp"
#include "OS/LocalSockets.hpp"

namespace torvane {
namespace {

// CommandSocketLocator.cpp repeats "torvane." and ".sock" when it lists a folder, so a change here
// must be made there too.
constexpr std::string_view socketNamePrefix = "torvane.";
constexpr std::string_view socketNameSuffix = ".sock";
constexpr std::string_view socketDisplayPrefix = "display-";
constexpr std::string_view lockNameSuffix = ".lock";
// The folder every user shares, where a session without a fit runtime folder keeps its socket.
const std::filesystem::path sharedSocketFolder{"/tmp"};

// FNV-1a: a stable name from a long one, the same in every process that computes it.
std::uint64_t stableHash(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : text) {
        // char may be signed: without the cast, a byte above 127 would spread its sign over the
        // upper bits and change the hash between platforms.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

bool fitsSocketAddress(const std::string& path) { return path.size() < os::localSocketPathLimit; }

// "host:display.screen" without the screen: the server is the same whichever screen is named.
std::string_view displayWithoutScreen(std::string_view display) {
    // The dot is sought only after the last colon, so a host's dots stay: "my.host:0.1" gives
    // "my.host:0".
    const auto colon = display.rfind(':');
    if (colon == std::string_view::npos) return display;
    const auto dot = display.find('.', colon);
    return dot == std::string_view::npos ? display : display.substr(0, dot);
}

std::string socketFileName(std::string_view bundleIdentifier, const std::optional<std::string>& display) {
    std::string name(socketNamePrefix);
    name += os::socketNameComponent(bundleIdentifier);
    if (display && !display->empty()) {
        name += '.';
        name += socketDisplayPrefix;
        std::string_view server = displayWithoutScreen(*display);
        // ":0.0" has become ":0" by now and ends up as "display-0"; a colon left in front would
        // add a second "-".
        if (server.starts_with(':')) server.remove_prefix(1);
        // A display's dots would read as more of the name: they become "-" too.
        std::string written = os::socketNameComponent(server);
        std::ranges::replace(written, '.', '-');
        name += written;
    }
    name += socketNameSuffix;
    return name;
}

}  // namespace

std::string commandSocketPath(std::string_view bundleIdentifier) {
    return commandSocketPath(bundleIdentifier, CommandSocketPlace{});
}

std::string commandSocketPath(std::string_view bundleIdentifier, const CommandSocketPlace& place) {
    return (place.folder / socketFileName(bundleIdentifier, place.display)).string();
}

std::vector<std::string> commandSocketPaths(std::string_view bundleIdentifier, const CommandSocketPlace& place,
                                            std::uint32_t userID) {
    const std::string name = socketFileName(bundleIdentifier, place.display);
    std::vector<std::string> paths;
    const auto add = [&paths](std::string path) {
        if (fitsSocketAddress(path) && std::ranges::find(paths, path) == paths.end()) paths.push_back(std::move(path));
    };
    // The order is the order of preference. With "/tmp" as the folder, the second path equals the
    // first and add drops it.
    add((place.folder / name).string());
    add((sharedSocketFolder / name).string());
    // The hash covers the display as well, which keeps displays apart. The length depends on the
    // user id alone: 39 characters for user 1000.
    add((sharedSocketFolder / fmt::format("torvane-{}-{:016x}.sock", userID, stableHash(name))).string());
    return paths;
}

std::string commandInstanceLockPath(std::string_view bundleIdentifier, const CommandSocketPlace& place,
                                    std::uint32_t userID) {
    std::string name = socketFileName(bundleIdentifier, place.display);
    // socketFileName ends with the suffix, so there is enough to cut. For user 1000 in "/tmp",
    // "torvane.x.display-0.sock" becomes "torvane.x.display-0.user-1000.lock".
    name.resize(name.size() - socketNameSuffix.size());
    if (place.folder == sharedSocketFolder) name += fmt::format(".user-{}", userID);
    name += lockNameSuffix;
    return (place.folder / name).string();
}

std::string instanceLockPathBeside(std::string_view socketPath) {
    std::string path(socketPath);
    if (path.ends_with(socketNameSuffix)) path.resize(path.size() - socketNameSuffix.size());
    return path + std::string(lockNameSuffix);
}

bool isCommandSocketName(std::string_view bundleIdentifier, std::string_view name) {
    const std::string bare = socketFileName(bundleIdentifier, std::nullopt);
    if (name == bare) return true;
    // With "a.b" as the identifier, "torvane.a.b.c.sock" leaves ".c" as the rest and is refused,
    // so a variant with a longer identifier is not mistaken for this one.
    const std::string_view stem = std::string_view(bare).substr(0, bare.size() - socketNameSuffix.size());
    if (!name.starts_with(stem) || !name.ends_with(socketNameSuffix)) return false;
    std::string_view rest = name.substr(stem.size(), name.size() - stem.size() - socketNameSuffix.size());
    if (!rest.starts_with('.')) return false;
    rest.remove_prefix(1);
    return rest.starts_with(socketDisplayPrefix) && rest.size() > socketDisplayPrefix.size() && !rest.contains('.');
}

std::string chooseCommandSocket(std::string_view bundleIdentifier, const CommandSocketPlace& place,
                                const std::vector<std::string>& socketNames) {
    const std::string own = socketFileName(bundleIdentifier, place.display);
    if (std::ranges::find(socketNames, own) != socketNames.end()) return (place.folder / own).string();
    std::vector<std::string_view> found;
    for (const auto& name : socketNames) {
        if (isCommandSocketName(bundleIdentifier, name)) found.push_back(name);
    }
    // On ":1", a lone "display-0" socket is chosen; with "display-0" and "display-2" nothing tells
    // which is meant, so this display's own path is given.
    if (found.size() == 1) return (place.folder / std::string(found.front())).string();
    return (place.folder / own).string();
}

}  // namespace torvane
