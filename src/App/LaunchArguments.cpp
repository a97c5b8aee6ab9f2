/*
 * Reads the arguments in one pass from left to right and stops at the first one it cannot use,
 * returning a sentence instead of the partly filled result. Options write into the container
 * options; anything else must look like a URL.
 */
#include "App/LaunchArguments.hpp"

#include <fmt/format.h>

namespace torvane {

namespace {

// A URL has a scheme: a letter, then letters, digits, "+", "-" or ".", then a colon.
bool looksLikeURL(const std::string& argument) {
    const auto colon = argument.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = argument[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digitOrMark = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        // The first character must be a letter: "1a:x" fails at index 0, while "a1:x" passes. What
        // follows the colon is not checked.
        if (!letter && (i == 0 || !digitOrMark)) return false;
    }
    return true;
}

}  // namespace

std::variant<LaunchArguments, std::string> parseLaunchArguments(const std::vector<std::string>& arguments) {
    LaunchArguments parsed;
    // Stands when no desktop option is given. The options below only ever change it to the
    // simulated desktop, so their order does not matter.
    parsed.containerOptions.desktopBackend = DesktopBackendRequest::x11WhenAvailable;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--version") {
            parsed.showsVersion = true;
        } else if (argument == "--simulated-desktop") {
            parsed.containerOptions.desktopBackend = DesktopBackendRequest::simulated;
        } else if (argument == "--desktop") {
            if (i + 1 >= arguments.size()) return std::string("--desktop needs the path of a desktop description file.");
            // Steps onto the value, so the loop goes on after it and does not test it as an option
            // or URL; the check above keeps the index in range.
            parsed.containerOptions.desktopFile = arguments[++i];
            parsed.containerOptions.desktopBackend = DesktopBackendRequest::simulated;
        } else if (argument.starts_with("--desktop=")) {
            parsed.containerOptions.desktopFile = argument.substr(std::string_view("--desktop=").size());
            parsed.containerOptions.desktopBackend = DesktopBackendRequest::simulated;
        } else if (argument == "--command-socket") {
            if (i + 1 >= arguments.size()) return std::string("--command-socket needs the path of the command socket.");
            parsed.containerOptions.commandSocketPath = arguments[++i];
        } else if (looksLikeURL(argument)) {
            // An argument starting with "-" cannot get here, since a scheme starts with a letter,
            // so a misspelt option is reported even if it contains a colon.
            parsed.urls.push_back(argument);
        } else {
            return fmt::format("unknown argument \"{}\".", argument);
        }
    }
    return parsed;
}

}  // namespace torvane
