#pragma once

#include <vector>

#include "App/MenuBarMenu.hpp"

namespace torvane {

// The replay submenu, "Play a Shortcut Replay": the valid files (`shortcutReplayMenuFiles`) (disabled while a replay plays),
// or a disabled "No valid replays", then "Reload Replays", "Open Replay Folder" and, while a replay
// plays, "Stop Replay". Showing it reloads the files.
MenuBarItem makeShortcutReplayMenu(const std::vector<ShortcutReplayMenuFile>& files, bool isPlaying);

}  // namespace torvane
