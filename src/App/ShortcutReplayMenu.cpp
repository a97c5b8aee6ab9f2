/*
 * Turns replay files into a submenu in two steps: one function keeps the files whose validation
 * passed, as a name and a path, and the other builds the menu items from that shorter list.
 * Nothing is kept between calls, so the caller passes the files and the playing state again for
 * each new menu.
 */
#include "App/ShortcutReplayMenu.hpp"

namespace torvane {

std::vector<ShortcutReplayMenuFile> shortcutReplayMenuFiles(const std::vector<ShortcutReplayFile>& files) {
    std::vector<ShortcutReplayMenuFile> playable;
    for (const auto& file : files) {
        if (file.validation.isValid()) playable.push_back({file.displayName(), file.url.string()});
    }
    return playable;
}

MenuBarItem makeShortcutReplayMenu(const std::vector<ShortcutReplayMenuFile>& files, bool isPlaying) {
    std::vector<MenuBarItem> items;
    for (const auto& file : files) {
        // The command carries the path, not the shown name, so two files with the same name still
        // play their own recording.
        items.push_back(MenuBarItem{.title = menuDisplayName(file.name),
                                    .isEnabled = !isPlaying,
                                    .command = MenuBarCommand::playReplay(file.path)});
    }
    // This test must come before the divider and the fixed items are added, since the list is not
    // empty after them.
    if (items.empty()) items.push_back(MenuBarItem{.title = "No valid replays", .isEnabled = false});
    items.push_back(MenuBarItem::divider());
    items.push_back(MenuBarItem{.title = "Reload Replays",
                                .symbol = "arrow.clockwise",
                                .command = MenuBarCommand::of(MenuBarCommandKind::reloadReplays)});
    items.push_back(MenuBarItem{.title = "Open Replay Folder",
                                .symbol = "folder",
                                .command = MenuBarCommand::of(MenuBarCommandKind::openReplayFolder)});
    if (isPlaying) {
        items.push_back(MenuBarItem::divider());
        items.push_back(MenuBarItem{
            .title = "Stop Replay", .symbol = "stop.fill", .command = MenuBarCommand::of(MenuBarCommandKind::stopReplay)});
    }
    return MenuBarItem{.kind = MenuBarItem::Kind::submenu,
                       .title = "Play a Shortcut Replay",
                       .symbol = "play.rectangle",
                       .items = std::move(items),
                       .commandWhenShown = MenuBarCommand::of(MenuBarCommandKind::reloadReplays)};
}

}  // namespace torvane
