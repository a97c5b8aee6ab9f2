#pragma once

#include <filesystem>

namespace torvane::os {

class ProcessInfo;

// The user's folders by the XDG base directory rules: the variable when it names an absolute path
// (a relative value is invalid and ignored, not resolved against the working folder), else the
// default inside the home folder.
// "XDG_CONFIG_HOME", else "~/.config".
std::filesystem::path xdgConfigHome(const ProcessInfo& processInfo);
// "XDG_DATA_HOME", else "~/.local/share".
std::filesystem::path xdgDataHome(const ProcessInfo& processInfo);

}  // namespace torvane::os
