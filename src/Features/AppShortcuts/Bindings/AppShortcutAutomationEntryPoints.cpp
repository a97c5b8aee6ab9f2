/*
 * Turns one installed app into a URL and a terminal command that both focus it. The two texts come
 * from a single request, so they name the app by the same selector, and the result is all or
 * nothing: if the selector, the URL or the command cannot be made, neither text is returned. The
 * path for the running build first derives the scheme and the tool name from the bundle
 * identifier, then joins the general one.
 */
#include "Features/AppShortcuts/Bindings/AppShortcutAutomationEntryPoints.hpp"

#include "Features/CommandAPI/AutomationCommandBuilders.hpp"
#include "Features/CommandAPI/CommandLineToolName.hpp"
#include "Features/CommandAPI/CommandURL.hpp"
#include "Foundation/Localization.hpp"

namespace torvane {

std::optional<AppShortcutAutomationEntryPoints> AppShortcutAutomationEntryPoints::make(const InstalledAppSnapshot& app,
                                                                                       std::string_view urlScheme,
                                                                                       std::string_view commandLineToolName) {
    auto selector = appSelectorForInstalledApp(app);
    if (!selector) return std::nullopt;
    TorvaneCommandRequest request;
    request.command = TorvaneCommand::focus;
    request.focus = TorvaneFocusCommand{.app = std::move(*selector)};
    auto url = makeCommandURL(request, urlScheme);
    if (!url) return std::nullopt;
    // Here commandLineToolName is the parameter, which hides the function of that name called by
    // forRunningBuild.
    auto command = makeCommandLineCommand(request, commandLineToolName);
    if (!command) return std::nullopt;
    return AppShortcutAutomationEntryPoints{std::move(*url), std::move(*command)};
}

std::optional<AppShortcutAutomationEntryPoints> AppShortcutAutomationEntryPoints::forRunningBuild(
    const InstalledAppSnapshot& app, std::optional<std::string_view> bundleIdentifier) {
    if (!bundleIdentifier) return std::nullopt;
    const auto scheme = commandURLScheme(*bundleIdentifier);
    // A missing scheme drops the terminal command too.
    if (!scheme) return std::nullopt;
    return make(app, *scheme, commandLineToolName(bundleIdentifier));
}

AutomationEntryPointTexts urlActionEntryPointTexts() {
    return {localized("URL action"), localized("Use this URL in a launcher, a macro pad, or another automation tool."),
            localized("Copy URL")};
}

AutomationEntryPointTexts terminalCommandEntryPointTexts() {
    return {localized("Terminal command"), localized("Run this command after installing the Torvane CLI."),
            localized("Copy command")};
}

}  // namespace torvane
