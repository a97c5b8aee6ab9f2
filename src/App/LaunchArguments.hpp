#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "App/AppContainer.hpp"

namespace torvane {

// What the program was started with:
// `torvane [--version] [--simulated-desktop] [--desktop <file>] [--command-socket <path>] [URL ...]`.
// The program drives the session's X server when it can; `--simulated-desktop`, or a description
// file for the simulated desktop, keeps it on the simulated desktop.
struct LaunchArguments {
    AppContainerOptions containerOptions{};
    // URLs to open, in the order given (the desktop passes those of the program's scheme).
    std::vector<std::string> urls{};
    bool showsVersion = false;

    bool operator==(const LaunchArguments&) const = default;
};

inline constexpr const char* launchUsage =
    "usage: torvane [--version] [--simulated-desktop] [--desktop <file>] [--command-socket <path>] [URL ...]";

// The arguments after the program's name (Qt's own already taken out), or the full sentence that
// says what is wrong with them.
std::variant<LaunchArguments, std::string> parseLaunchArguments(const std::vector<std::string>& arguments);

}  // namespace torvane
