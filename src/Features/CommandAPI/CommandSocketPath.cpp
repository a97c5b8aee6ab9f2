#include "Features/CommandAPI/CommandSocketPath.hpp"

#include <algorithm>

#include "OS/LocalSocketPath.hpp"

namespace torvane {
namespace {

constexpr std::string_view socketNamePrefix = "torvane.";
constexpr std::string_view socketNameSuffix = ".sock";
constexpr std::string_view socketDisplayPrefix = "display-";

// "host:display.screen" without the screen: the server is the same whichever screen is named.
std::string_view displayWithoutScreen(std::string_view display) {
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

bool isCommandSocketName(std::string_view bundleIdentifier, std::string_view name) {
    const std::string bare = socketFileName(bundleIdentifier, std::nullopt);
    if (name == bare) return true;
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
    if (found.size() == 1) return (place.folder / std::string(found.front())).string();
    return (place.folder / own).string();
}

}  // namespace torvane
