/*
 * Turns a snapshot of the program's state into the tray menu as plain values. Nothing here carries
 * out a command: an item only holds the one to run when it is chosen. The list is filled from top
 * to bottom, and each optional section adds its own divider first, so a section that is left out
 * leaves no stray divider behind.
 */
#include "App/MenuBarMenu.hpp"

#include <fmt/format.h>

#include "App/ShortcutReplayMenu.hpp"
#include "Foundation/UserPerceivedCharacters.hpp"

namespace torvane {

namespace {

MenuBarItem profileMenu(const std::vector<SettingsProfileSummary>& profiles) {
    std::vector<MenuBarItem> items;
    for (const auto& profile : profiles) {
        // The command carries the profile's id, so names that look alike once shortened still
        // activate the right profile. `checked` is set even when false, which marks the item as
        // one that can carry a check mark.
        items.push_back(MenuBarItem{.title = menuDisplayName(profile.name),
                                    .checked = profile.isActive,
                                    .command = MenuBarCommand::activateProfile(profile.id)});
    }
    items.push_back(MenuBarItem::divider());
    items.push_back(
        MenuBarItem{.title = "Manage Profiles...", .symbol = "person.crop.square", .command = MenuBarCommand::showSettings()});
    return MenuBarItem{
        .kind = MenuBarItem::Kind::submenu, .title = "Profile", .symbol = "person.crop.square", .items = std::move(items)};
}

// The one issue item: a single issue offers its repair; several lead to the settings window.
std::optional<MenuBarItem> issueItem(const MenuBarState& state) {
    const auto& issues = state.issues;
    if (issues.empty()) return std::nullopt;
    if (issues.size() == 1) {
        // Only a lone Hyper key issue is left out. Beside another issue it still counts, so the
        // two together read "2 Issues Need Attention…".
        const auto& issue = issues.front();
        // The Hyper key reset below runs the same recovery.
        if (issue.repair == AppHealthRepair::retryHyperKey && state.usesInternalHyperKey) return std::nullopt;
        return MenuBarItem{.title = issue.title + "\u2026",
                           .symbol = issue.systemImage,
                           .command = MenuBarCommand::performRepair(issue.repair)};
    }
    return MenuBarItem{.title = fmt::format("{} Issues Need Attention\u2026", issues.size()),
                       .symbol = "exclamationmark.triangle.fill",
                       .command = MenuBarCommand::showSettings()};
}

}  // namespace

std::string menuDisplayName(std::string_view name) {
    // Every character takes at least one byte: a short name needs no splitting (nor the text
    // boundary rules loaded for it).
    if (name.size() < 31) return std::string(name);
    // The limit counts characters as the user sees them, not bytes, so a name of 31 bytes or more
    // may still be short enough to show whole.
    const auto characters = userPerceivedCharacters(name);
    if (characters.size() < 31) return std::string(name);
    std::string shortened;
    // Joins whole characters, so none is cut in the middle of its bytes. At least 31 exist here,
    // which keeps the index in range, and 27 plus three dots makes 30, within the length that is
    // shown uncut.
    for (std::size_t index = 0; index < 27; ++index) shortened += characters[index];
    return shortened + "...";
}

std::vector<MenuBarItem> makeMenuBarItems(const MenuBarState& state) {
    std::vector<MenuBarItem> items;
    items.push_back(MenuBarItem{.title = "Settings...", .symbol = "gearshape", .command = MenuBarCommand::showSettings()});
    items.push_back(profileMenu(state.profiles));
    items.push_back(MenuBarItem{.title = "Check for Updates...",
                                .isEnabled = state.canCheckForUpdates,
                                .command = MenuBarCommand::of(MenuBarCommandKind::checkForUpdates)});
    // An empty result covers both no issues and the one left to the reset item; either way the
    // divider is skipped too.
    if (auto issue = issueItem(state)) {
        items.push_back(MenuBarItem::divider());
        items.push_back(std::move(*issue));
    }
    if (state.usesInternalHyperKey) {
        items.push_back(MenuBarItem::divider());
        // During a recovery the item keeps its place but is renamed and disabled, so a second
        // reset cannot be chosen from this menu.
        items.push_back(MenuBarItem{
            .title = state.isRecoveringHyperKey ? "Resetting Hyper Key..." : "Reset Hyper Key",
            .symbol = "arrow.clockwise",
            .isEnabled = !state.isRecoveringHyperKey,
            .command = MenuBarCommand::of(MenuBarCommandKind::resetHyperKey),
            .toolTip = "Release stuck modifiers from Torvane and restore the built-in Hyper key.",
        });
    }
    if (state.isShortcutReplayEnabled) {
        items.push_back(MenuBarItem::divider());
        items.push_back(makeShortcutReplayMenu(state.replayFiles, state.isReplayPlaying));
    }
    items.push_back(MenuBarItem::divider());
    items.push_back(MenuBarItem{
        .title = "Quit Torvane", .symbol = "power", .keyEquivalent = "Ctrl+Q", .command = MenuBarCommand::quit()});
    return items;
}

}  // namespace torvane
