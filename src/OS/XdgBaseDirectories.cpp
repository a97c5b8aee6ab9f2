/*
 * Resolves the user's configuration and data folders through one shared helper, computing the path
 * anew on each call without creating the folder or checking that it exists.
 */
#include "OS/XdgBaseDirectories.hpp"

#include <string_view>

#include "OS/ProcessInfo.hpp"

namespace torvane::os {

namespace {

std::filesystem::path baseDirectory(const ProcessInfo& processInfo, std::string_view variable,
                                    const std::filesystem::path& defaultInHome) {
    if (const auto value = processInfo.environmentValue(variable)) {
        const std::filesystem::path path(*value);
        // With the home folder "/home/u", a value of "/srv/cfg" is returned as it stands, while
        // "cfg" falls through to "/home/u/.config".
        if (path.is_absolute()) return path;
    }
    return processInfo.homeDirectory() / defaultInHome;
}

}  // namespace

std::filesystem::path xdgConfigHome(const ProcessInfo& processInfo) {
    return baseDirectory(processInfo, "XDG_CONFIG_HOME", ".config");
}

std::filesystem::path xdgDataHome(const ProcessInfo& processInfo) {
    return baseDirectory(processInfo, "XDG_DATA_HOME", std::filesystem::path(".local") / "share");
}

}  // namespace torvane::os
