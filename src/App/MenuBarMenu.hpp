#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "App/AppHealthIssue.hpp"
#include "Features/ShortcutReplay/ShortcutReplayFile.hpp"
#include "Settings/SettingsProfile.hpp"

namespace torvane {

// What choosing a menu item does.
enum class MenuBarCommandKind {
    showSettings,      // the settings window at the General page
    activateProfile,   // `argument` names the profile
    checkForUpdates,
    performRepair,     // `repair` of a health issue
    resetHyperKey,
    playReplay,        // `argument` is the replay file's path
    reloadReplays,
    openReplayFolder,
    stopReplay,
    quit,              // ends the program, which stops every service once
};

struct MenuBarCommand {
    MenuBarCommandKind kind = MenuBarCommandKind::showSettings;
    std::string argument{};
    std::optional<AppHealthRepair> repair{};

    bool operator==(const MenuBarCommand&) const = default;

    static MenuBarCommand showSettings() { return {MenuBarCommandKind::showSettings}; }
    static MenuBarCommand quit() { return {MenuBarCommandKind::quit}; }
    static MenuBarCommand activateProfile(std::string profileID) {
        return {MenuBarCommandKind::activateProfile, std::move(profileID)};
    }
    static MenuBarCommand performRepair(AppHealthRepair repair) { return {MenuBarCommandKind::performRepair, {}, repair}; }
    static MenuBarCommand playReplay(std::string path) { return {MenuBarCommandKind::playReplay, std::move(path)}; }
    static MenuBarCommand of(MenuBarCommandKind kind) { return {kind}; }
};

// One entry of the tray menu, as plain values: the Qt menu is drawn from a list of these.
struct MenuBarItem {
    enum class Kind { action, divider, submenu };

    Kind kind = Kind::action;
    std::string title{};
    // The symbol's name as the system names it ("gearshape", "power").
    std::string symbol{};
    // The key that chooses it while the menu is open, as written in menus ("Ctrl+Q").
    std::optional<std::string> keyEquivalent{};
    bool isEnabled = true;
    // A check mark the menu itself draws before the title (so it shows whatever the icon theme
    // holds): present for items that can carry one, true while it is shown.
    std::optional<bool> checked{};
    std::optional<MenuBarCommand> command{};
    // The help text shown when the pointer rests on it.
    std::string toolTip{};
    // A submenu's items, and what runs each time it is shown.
    std::vector<MenuBarItem> items{};
    std::optional<MenuBarCommand> commandWhenShown{};

    bool operator==(const MenuBarItem&) const = default;

    static MenuBarItem divider() { return MenuBarItem{.kind = Kind::divider}; }
};

// A playable replay as the tray menu lists it: its name and where it is, never the scenario
// itself (a replay file may hold a large scenario, and the menu is built anew on every change).
struct ShortcutReplayMenuFile {
    std::string name;
    std::string path;

    bool operator==(const ShortcutReplayMenuFile&) const = default;
};

// The valid files of the list, in its order, as the tray menu names them.
std::vector<ShortcutReplayMenuFile> shortcutReplayMenuFiles(const std::vector<ShortcutReplayFile>& files);

// What the tray menu shows, read from the services each time it is built.
struct MenuBarState {
    std::vector<SettingsProfileSummary> profiles{};
    bool canCheckForUpdates = false;
    // The health center's issues as its consumers see them: none while it is not started.
    std::vector<AppHealthIssue> issues{};
    bool usesInternalHyperKey = false;
    bool isRecoveringHyperKey = false;
    bool isShortcutReplayEnabled = false;
    std::vector<ShortcutReplayMenuFile> replayFiles{};
    bool isReplayPlaying = false;

    bool operator==(const MenuBarState&) const = default;
};

// A user-chosen name as menus show it: one of 31 characters or more becomes its first 27
// characters and "...".
std::string menuDisplayName(std::string_view name);

// The tray menu, top to bottom: "Settings...", the "Profile" submenu, "Check for Updates...", the
// health issues, "Reset Hyper Key", the replay submenu and "Quit Torvane".
std::vector<MenuBarItem> makeMenuBarItems(const MenuBarState& state);

}  // namespace torvane
