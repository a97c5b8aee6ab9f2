#include "OS/X11/X11KeyRemapWatcher.hpp"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/xtest.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <map>

#include "OS/HIDKeyMapping.hpp"
#include "OS/Linux/DetachedProcess.hpp"
#include "OS/X11/X11Connection.hpp"
#include "OS/X11/X11KeyRemap.hpp"

namespace torvane::os {

namespace {

// A report names at most every key code once: 255 codes of up to three digits and a space.
constexpr std::size_t maximumReportLine = 1100;
constexpr std::string_view heldKeysWord = "held";

}  // namespace

X11KeyRemapWatcher::X11KeyRemapWatcher(std::filesystem::path program, std::string displayName, std::string remapOwner)
    : program_(std::move(program)), displayName_(std::move(displayName)), remapOwner_(std::move(remapOwner)) {}

X11KeyRemapWatcher::~X11KeyRemapWatcher() {
    if (socket_ >= 0) ::close(socket_);
}

std::optional<std::string> X11KeyRemapWatcher::ensureStarted() {
    std::lock_guard lock(mutex_);
    return ensureStartedLocked();
}

std::optional<std::string> X11KeyRemapWatcher::ensureStartedLocked() {
    if (socket_ >= 0) return std::nullopt;
    int ends[2];
    // Close-on-exec: no program this one starts may keep the socket open after it ended. A socket
    // rather than a pipe, so that a write after the watcher went fails instead of raising SIGPIPE.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        return std::string("No socket for the keymap watcher: ") + std::strerror(errno) + ".";
    }
    std::map<std::string, std::string> environment{{"DISPLAY", displayName_}};
    if (!remapOwner_.empty()) environment.emplace(std::string(keyRemapOwnerVariable), remapOwner_);
    auto started = startDetachedProcess(DetachedProcessRequest{
        .arguments = {program_.string()}, .environment = std::move(environment), .standardInput = ends[0]});
    ::close(ends[0]);
    if (!started) {
        ::close(ends[1]);
        return started.error();
    }
    ::shutdown(ends[1], SHUT_RD);
    socket_ = ends[1];
    return std::nullopt;
}

std::optional<std::string> X11KeyRemapWatcher::setHeldKeys(const std::set<std::uint8_t>& keycodes) {
    std::lock_guard lock(mutex_);
    if (keycodes.empty() && !isReportPending_ && socket_ < 0) return std::nullopt;
    if (auto failure = ensureStartedLocked()) return failure;
    // A report cut short would be taken as a shorter one: the next full line replaces it.
    const auto line = (isReportPending_ ? std::string("\n") : std::string()) + heldKeysReportLine(keycodes);
    const auto sent = ::send(socket_, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    isReportPending_ = sent != static_cast<ssize_t>(line.size());
    if (isReportPending_ && sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
        return std::string("The keymap watcher could not be told the keys held: ") + std::strerror(errno) + ".";
    }
    return std::nullopt;
}

std::string heldKeysReportLine(const std::set<std::uint8_t>& keycodes) {
    std::string line(heldKeysWord);
    for (const auto keycode : keycodes) line += " " + std::to_string(keycode);
    return line + "\n";
}

void X11HeldKeysReport::take(std::string_view bytes) {
    while (!bytes.empty()) {
        const auto end = bytes.find('\n');
        const auto piece = bytes.substr(0, end);
        if (line_.size() + piece.size() > maximumReportLine) {
            isLineTooLong_ = true;
        } else if (!isLineTooLong_) {
            line_.append(piece);
        }
        if (end == std::string_view::npos) return;
        if (!isLineTooLong_) takeLine(line_);
        line_.clear();
        isLineTooLong_ = false;
        bytes.remove_prefix(end + 1);
    }
}

void X11HeldKeysReport::takeLine(std::string_view line) {
    if (!line.starts_with(heldKeysWord)) return;
    line.remove_prefix(heldKeysWord.size());
    std::set<std::uint8_t> keys;
    while (!line.empty()) {
        if (line.front() == ' ') {
            line.remove_prefix(1);
            continue;
        }
        unsigned value = 0;
        const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
        if (error != std::errc() || end == line.data()) return;  // not a report of ours
        // X key codes run from 8 to 255.
        if (value >= 8 && value <= 255) keys.insert(static_cast<std::uint8_t>(value));
        line.remove_prefix(static_cast<std::size_t>(end - line.data()));
    }
    heldKeys_ = std::move(keys);
}

bool restoreKeyboardLeftByEndedProgram(const std::string& displayName, const std::set<std::uint8_t>& heldKeys,
                                       std::string_view remapOwner) {
    auto connection = X11Connection::open(displayName);
    if (!connection) return false;
    auto* raw = (*connection)->raw();
    if (!heldKeys.empty()) {
        // Only keys still down: a release of a key the server has up would reach the apps as a
        // stray release. XTest's keys are one device, whoever posted them.
        if (const auto keymap = adoptReply(xcb_query_keymap_reply(raw, xcb_query_keymap(raw), nullptr))) {
            for (auto key = heldKeys.rbegin(); key != heldKeys.rend(); ++key) {
                if (keymap->keys[*key / 8] & (1 << (*key % 8))) {
                    xcb_test_fake_input(raw, XCB_KEY_RELEASE, *key, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
                }
            }
        }
        free(xcb_get_input_focus_reply(raw, xcb_get_input_focus(raw), nullptr));
    }
    X11KeyRemap remap(raw, (*connection)->root());
    // A user holding Caps Lock (the Hyper key) lets it go within moments; a key stuck down longer
    // does not keep the keymap remapped.
    return remap.restoreRemapsOfEndedPrograms(remapOwner, std::chrono::seconds(10));
}

}  // namespace torvane::os
