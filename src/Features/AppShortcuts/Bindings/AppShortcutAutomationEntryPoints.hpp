#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Platform/Applications/InstalledAppSnapshot.hpp"

namespace torvane {

// Two ways to bring one app to the front from outside the program: a URL action of the program's
// scheme and a terminal command for its command-line tool, both made from one focus request.
struct AppShortcutAutomationEntryPoints {
    std::string focusURL{};
    std::string focusCommand{};

    bool operator==(const AppShortcutAutomationEntryPoints&) const = default;

    // Nothing when the app can be named neither by bundle identifier nor by name, or when a
    // builder makes no text for the request.
    static std::optional<AppShortcutAutomationEntryPoints> make(const InstalledAppSnapshot& app, std::string_view urlScheme,
                                                                std::string_view commandLineToolName);
    // For the running build: nothing when its bundle identifier has no URL scheme.
    static std::optional<AppShortcutAutomationEntryPoints> forRunningBuild(const InstalledAppSnapshot& app,
                                                                           std::optional<std::string_view> bundleIdentifier);
};

// The texts of one copy row of an Automation section or page.
struct AutomationEntryPointTexts {
    std::string title{};
    std::string description{};
    std::string copyTitle{};
};
AutomationEntryPointTexts urlActionEntryPointTexts();
AutomationEntryPointTexts terminalCommandEntryPointTexts();

}  // namespace torvane
