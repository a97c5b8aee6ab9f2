#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace torvane::os {

// A small process that puts the keyboard back when this program ends, however it ends (a kill -9
// too): it waits for the end of a socket whose other end only this program holds, which the
// kernel closes when the program goes, then lets go every key the program last said it held
// (posted keys the X server would otherwise keep down, and repeat) and removes the remaps still in
// force that no running program owns (as the next start would), once the user let go their keys. A program that ended normally
// took its remaps away and let its keys go itself, so then it finds nothing to do.
class X11KeyRemapWatcher {
public:
    // `program` is the watcher's executable ("torvane-keymap-watcher"); `remapOwner` names this
    // program's remaps (see `X11KeyRemap::ownerToken`).
    X11KeyRemapWatcher(std::filesystem::path program, std::string displayName, std::string remapOwner = {});
    // Lets the watcher go, as the program's end would.
    ~X11KeyRemapWatcher();
    X11KeyRemapWatcher(const X11KeyRemapWatcher&) = delete;
    X11KeyRemapWatcher& operator=(const X11KeyRemapWatcher&) = delete;

    // Starts the watcher the first time; then nothing. The sentence of why it could not start.
    std::optional<std::string> ensureStarted();
    // Tells the watcher (started if need be) the X key codes this program holds down now. Any thread.
    std::optional<std::string> setHeldKeys(const std::set<std::uint8_t>& keycodes);

private:
    std::optional<std::string> ensureStartedLocked();

    std::filesystem::path program_;
    std::string displayName_;
    std::string remapOwner_;
    std::mutex mutex_;
    int socket_ = -1;
    // The last report did not get through whole (the watcher was slow): sent again with the next.
    bool isReportPending_ = false;
};

// The watcher's side of the socket: one line per report, "held" and the key codes held, each
// report replacing the one before. Lines past a bound and words that are no key code are left
// out.
class X11HeldKeysReport {
public:
    // Takes what the socket gave, in any pieces.
    void take(std::string_view bytes);
    const std::set<std::uint8_t>& heldKeys() const { return heldKeys_; }

private:
    void takeLine(std::string_view line);

    std::string line_;
    bool isLineTooLong_ = false;
    std::set<std::uint8_t> heldKeys_;
};

// The text of one report.
std::string heldKeysReportLine(const std::set<std::uint8_t>& keycodes);

// The watcher's own work once the program ended: lets go the keys it held that the server still
// has down, then removes every remap still in force whose owners are all gone (waiting a moment
// for `remapOwner`'s, the program just ended, to be let go by the server, and for the user to let
// go the remapped keys still held). False when the display
// cannot be opened or the keymap not written.
bool restoreKeyboardLeftByEndedProgram(const std::string& displayName, const std::set<std::uint8_t>& heldKeys,
                                       std::string_view remapOwner);

}  // namespace torvane::os
