#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace torvane {

// One thing a replay does. Key tokens are kept as written and resolved to keys only when the
// scenario is validated or played.
struct ShortcutReplayStep {
    struct Wait {
        std::int64_t milliseconds = 0;
        bool operator==(const Wait&) const = default;
    };
    struct Down {
        std::string key;
        bool operator==(const Down&) const = default;
    };
    struct Up {
        std::string key;
        bool operator==(const Up&) const = default;
    };
    struct Press {
        std::vector<std::string> keys;
        // Absent: the scenario's press default.
        std::optional<std::int64_t> holdMs{};
        bool operator==(const Press&) const = default;
    };
    struct Note {
        std::string text;
        bool operator==(const Note&) const = default;
    };
    struct ReleaseAll {
        bool operator==(const ReleaseAll&) const = default;
    };

    std::variant<Wait, Down, Up, Press, Note, ReleaseAll> action;

    bool operator==(const ShortcutReplayStep&) const = default;

    static ShortcutReplayStep wait(std::int64_t milliseconds) { return {Wait{milliseconds}}; }
    static ShortcutReplayStep down(std::string key) { return {Down{std::move(key)}}; }
    static ShortcutReplayStep up(std::string key) { return {Up{std::move(key)}}; }
    static ShortcutReplayStep press(std::vector<std::string> keys, std::optional<std::int64_t> holdMs = std::nullopt) {
        return {Press{std::move(keys), holdMs}};
    }
    static ShortcutReplayStep note(std::string text) { return {Note{std::move(text)}}; }
    static ShortcutReplayStep releaseAll() { return {ReleaseAll{}}; }

    // One line naming what the step does, for the playback status.
    std::string displayDescription() const;
};

// A key combination ("cmd + shift + a") as its key tokens: split at every "+", each piece trimmed,
// empty pieces dropped, in order.
std::vector<std::string> splitReplayKeyCombination(std::string_view text);

}  // namespace torvane
