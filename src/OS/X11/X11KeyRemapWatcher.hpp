#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace torvane::os {

// A small process that puts the keymap back when this program ends, however it ends (a kill -9
// too): it waits for the end of a pipe whose other end only this program holds, which the kernel
// closes when the program goes, then removes the remaps still in force on the display (as the next
// start would). A program that ended normally took its remaps away itself, so then it finds none.
class X11KeyRemapWatcher {
public:
    // `program` is the watcher's executable ("torvane-keymap-watcher").
    X11KeyRemapWatcher(std::filesystem::path program, std::string displayName);
    // Lets the watcher go, as the program's end would.
    ~X11KeyRemapWatcher();
    X11KeyRemapWatcher(const X11KeyRemapWatcher&) = delete;
    X11KeyRemapWatcher& operator=(const X11KeyRemapWatcher&) = delete;

    // Starts the watcher the first time; then nothing. The sentence of why it could not start.
    std::optional<std::string> ensureStarted();

private:
    std::filesystem::path program_;
    std::string displayName_;
    std::mutex mutex_;
    int pipeWriteEnd_ = -1;
};

// The watcher's own work once the pipe ended: removes every remap still in force on the display.
// False when the display cannot be opened or the keymap not written.
bool restoreKeyRemapsLeftInForce(const std::string& displayName);

}  // namespace torvane::os
