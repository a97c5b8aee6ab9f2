#include "Features/CommandAPI/CommandSocketLocator.hpp"

#include "OS/Linux/UserRuntimeFolder.hpp"
#include "OS/ProcessInfo.hpp"

namespace torvane {

CommandSocketPlace commandSocketPlace(const os::ProcessInfo& processInfo) {
    CommandSocketPlace place;
    if (auto folder = os::userRuntimeFolder(processInfo)) place.folder = std::move(*folder);
    if (auto display = processInfo.environmentValue("DISPLAY"); display && !display->empty()) {
        place.display = std::move(*display);
    }
    return place;
}

std::string ownCommandSocketPath(std::string_view bundleIdentifier, const os::ProcessInfo& processInfo) {
    return commandSocketPath(bundleIdentifier, commandSocketPlace(processInfo));
}

std::string findCommandSocketPath(std::string_view bundleIdentifier, const os::ProcessInfo& processInfo) {
    const auto place = commandSocketPlace(processInfo);
    return chooseCommandSocket(bundleIdentifier, place, os::socketNamesIn(place.folder, "torvane.", ".sock"));
}


std::string secondStartCommandSocketPath(std::string_view bundleIdentifier, const os::ProcessInfo& processInfo) {
    const auto place = commandSocketPlace(processInfo);
    if (place.display) return commandSocketPath(bundleIdentifier, place);
    return chooseCommandSocket(bundleIdentifier, place, os::socketNamesIn(place.folder, "torvane.", ".sock"));
}

}  // namespace torvane
