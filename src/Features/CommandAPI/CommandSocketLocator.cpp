/*
 * Works out from the process's environment where this session's command socket and instance lock
 * lie, and looks for a socket that is already there. The session is first gathered into a
 * CommandSocketPlace, the CommandSocketPath functions turn that into candidate paths, and the two
 * finders then ask which candidate holds a socket of this user. Both finders give a path even when
 * none does, so the result may have nobody listening behind it.
 */
#include "Features/CommandAPI/CommandSocketLocator.hpp"

#include <algorithm>
#include <optional>

#include "OS/Linux/UserRuntimeFolder.hpp"
#include "OS/ProcessInfo.hpp"

namespace torvane {
namespace {

std::optional<std::string> firstHoldingOwnSocket(const std::vector<std::string>& paths, std::uint32_t userID) {
    const auto found = std::ranges::find_if(paths, [userID](const std::string& path) { return os::holdsSocketOf(path, userID); });
    if (found == paths.end()) return std::nullopt;
    return *found;
}

}  // namespace

CommandSocketPlace commandSocketPlace(const os::ProcessInfo& processInfo) {
    CommandSocketPlace place;
    if (auto folder = os::userRuntimeFolder(processInfo)) place.folder = std::move(*folder);
    // An empty "DISPLAY" counts as none, since secondStartCommandSocketPath tests only whether a
    // display is present.
    if (auto display = processInfo.environmentValue("DISPLAY"); display && !display->empty()) {
        place.display = std::move(*display);
    }
    return place;
}

std::vector<std::string> ownCommandSocketPaths(std::string_view bundleIdentifier, const os::ProcessInfo& processInfo,
                                               std::uint32_t userID) {
    return commandSocketPaths(bundleIdentifier, commandSocketPlace(processInfo), userID);
}

std::string ownInstanceLockPath(std::string_view bundleIdentifier, const os::ProcessInfo& processInfo,
                                std::uint32_t userID) {
    return commandInstanceLockPath(bundleIdentifier, commandSocketPlace(processInfo), userID);
}

std::string findCommandSocketPath(std::string_view bundleIdentifier, const os::ProcessInfo& processInfo,
                                  std::uint32_t userID) {
    const auto place = commandSocketPlace(processInfo);
    const auto own = commandSocketPaths(bundleIdentifier, place, userID);
    if (auto found = firstHoldingOwnSocket(own, userID)) return std::move(*found);
    // chooseCommandSocket falls back to this display's own path when it finds no single candidate,
    // so its result is checked for a socket below.
    const std::string chosen =
        chooseCommandSocket(bundleIdentifier, place, os::socketNamesIn(place.folder, "torvane.", ".sock", userID));
    // Nothing runs: the client names where the program would listen first.
    if (os::holdsSocketOf(chosen, userID) || own.empty()) return chosen;
    return own.front();
}

std::string secondStartCommandSocketPath(std::string_view bundleIdentifier, const os::ProcessInfo& processInfo,
                                         std::uint32_t userID) {
    const auto place = commandSocketPlace(processInfo);
    // Without a display, a start may hand over to the only program on another display; with one it
    // must not, so chooseCommandSocket is left out below.
    if (!place.display) return findCommandSocketPath(bundleIdentifier, processInfo, userID);
    const auto own = commandSocketPaths(bundleIdentifier, place, userID);
    if (auto found = firstHoldingOwnSocket(own, userID)) return std::move(*found);
    return own.empty() ? commandSocketPath(bundleIdentifier, place) : own.front();
}

}  // namespace torvane
