#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace torvane {

namespace os {
class ProcessInfo;
}

// The user's data directory: "XDG_DATA_HOME" when it names an absolute path, else
// "~/.local/share".
std::filesystem::path userApplicationSupportDirectory(const os::ProcessInfo& processInfo);

// The app's own folder: `baseDirectory` (or the user's data directory) followed by the variant's
// display name. Creates nothing.
std::filesystem::path applicationSupportDirectoryURL(const os::ProcessInfo& processInfo,
                                                     std::optional<std::string_view> bundleIdentifier,
                                                     const std::optional<std::filesystem::path>& baseDirectory);

}  // namespace torvane
