#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "Features/ShortcutReplay/ShortcutReplayFile.hpp"
#include "Foundation/Subscription.hpp"

namespace torvane {

// What the application shell asks of shortcut replay: the files of the replay folder and whether a
// replay plays (both observable, for the tray menu), reloading, playing, stopping, opening the
// folder, and the shutdown at quit. Main thread.
class ShortcutReplayControlling {
public:
    virtual ~ShortcutReplayControlling() = default;

    // The files as last loaded, sorted by file name.
    virtual const std::vector<ShortcutReplayFile>& files() const = 0;
    virtual bool isPlaying() const = 0;
    // Told after every change of `files` or `isPlaying`.
    virtual Subscription observeChanges(std::function<void()> handler) = 0;

    virtual void reloadFiles() = 0;
    // Returns at once; the replay runs in the controller's own task after the usual start delay.
    virtual void play(const std::filesystem::path& file) = 0;
    virtual void stop() = 0;
    virtual void openFolder() = 0;
    // Once only: ends a playback, the keystroke monitor and a persistent keystroke overlay.
    virtual void shutdown() = 0;
};

}  // namespace torvane
