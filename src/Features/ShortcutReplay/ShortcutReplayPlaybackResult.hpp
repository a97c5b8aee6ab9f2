#pragma once

#include <string>
#include <variant>

namespace torvane {

// How one replay ended, for whoever waits for it (the regression runner).
struct ShortcutReplayPlaybackResult {
    enum class Kind { failed, notStarted, completed, stopped };

    Kind kind = Kind::completed;
    // The status text of `failed` ("Replay failed: …") and `notStarted`; empty otherwise.
    std::string message{};

    bool operator==(const ShortcutReplayPlaybackResult&) const = default;

    static ShortcutReplayPlaybackResult failed(std::string message) { return {Kind::failed, std::move(message)}; }
    static ShortcutReplayPlaybackResult notStarted(std::string message) {
        return {Kind::notStarted, std::move(message)};
    }
    static ShortcutReplayPlaybackResult completed() { return {Kind::completed}; }
    static ShortcutReplayPlaybackResult stopped() { return {Kind::stopped}; }
};

}  // namespace torvane
