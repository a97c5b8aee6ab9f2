#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace torvane {

// Whether a replay file can be played, and why not.
struct ShortcutReplayFileValidation {
    bool isValid = true;
    // What needs fixing; empty for a valid file.
    std::string message{};

    bool operator==(const ShortcutReplayFileValidation&) const = default;

    static ShortcutReplayFileValidation valid() { return {}; }
    static ShortcutReplayFileValidation invalid(std::string message) { return {false, std::move(message)}; }
};

// One replay script of the replay folder, as last loaded.
struct ShortcutReplayFile {
    std::filesystem::path url;
    // The scenario's own name, when its script gives one.
    std::optional<std::string> scenarioName{};
    ShortcutReplayFileValidation validation{};

    bool operator==(const ShortcutReplayFile&) const = default;
};

}  // namespace torvane
