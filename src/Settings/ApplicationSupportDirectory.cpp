/*
 * Builds the path of the app's data folder from a base directory and the variant's display name,
 * so debug, visual-inspection and release builds keep their data apart.
 */
#include "Settings/ApplicationSupportDirectory.hpp"

#include "OS/XdgBaseDirectories.hpp"
#include "Settings/AppVariant.hpp"

namespace torvane {

std::filesystem::path userApplicationSupportDirectory(const os::ProcessInfo& processInfo) {
    return os::xdgDataHome(processInfo);
}

std::filesystem::path applicationSupportDirectoryURL(const os::ProcessInfo& processInfo,
                                                     std::optional<std::string_view> bundleIdentifier,
                                                     const std::optional<std::filesystem::path>& baseDirectory) {
    // A given base replaces the user's data directory entirely, and `processInfo` is then not
    // consulted. With "/tmp/x" and the debug identifier the result is "/tmp/x/Torvane Debug".
    const std::filesystem::path base = baseDirectory ? *baseDirectory : userApplicationSupportDirectory(processInfo);
    return base / appVariantDisplayName(bundleIdentifier);
}

}  // namespace torvane
