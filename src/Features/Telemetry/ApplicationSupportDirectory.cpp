#include "Features/Telemetry/ApplicationSupportDirectory.hpp"

#include "Features/Telemetry/AppVariant.hpp"
#include "OS/ProcessInfo.hpp"

namespace torvane {

std::filesystem::path userApplicationSupportDirectory(const os::ProcessInfo& processInfo) {
    // A relative value is invalid by the XDG rules and must be ignored, not resolved against the
    // working directory.
    if (const auto dataHome = processInfo.environmentValue("XDG_DATA_HOME")) {
        const std::filesystem::path path(*dataHome);
        if (path.is_absolute()) return path;
    }
    return processInfo.homeDirectory() / ".local" / "share";
}

std::filesystem::path applicationSupportDirectoryURL(const os::ProcessInfo& processInfo,
                                                     std::optional<std::string_view> bundleIdentifier,
                                                     const std::optional<std::filesystem::path>& baseDirectory) {
    const std::filesystem::path base = baseDirectory ? *baseDirectory : userApplicationSupportDirectory(processInfo);
    return base / appVariantDisplayName(bundleIdentifier);
}

}  // namespace torvane
