#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "Features/ShortcutReplay/ShortcutReplayScenario.hpp"

namespace torvane {

// Whether a replay file can be played: valid with its step count, or invalid with what to fix.
struct ShortcutReplayFileValidation {
    struct Valid {
        std::int64_t stepCount = 0;
        bool operator==(const Valid&) const = default;
    };
    struct Invalid {
        std::string message;
        bool operator==(const Invalid&) const = default;
    };

    std::variant<Valid, Invalid> outcome{Valid{}};

    bool operator==(const ShortcutReplayFileValidation&) const = default;

    static ShortcutReplayFileValidation valid(std::int64_t stepCount) { return {Valid{stepCount}}; }
    static ShortcutReplayFileValidation invalid(std::string message) { return {Invalid{std::move(message)}}; }

    bool isValid() const { return std::holds_alternative<Valid>(outcome); }
    // "%lld steps" for a valid file, the message for an invalid one.
    std::string summary() const;

    // How a loader records a scenario it read: invalid with all problems joined by single spaces,
    // else valid with the number of steps.
    static ShortcutReplayFileValidation of(const ShortcutReplayScenario& scenario);
};

// One replay file as listed: where it is, what it holds when it could be read, and its outcome.
struct ShortcutReplayFile {
    std::filesystem::path url;
    std::optional<ShortcutReplayScenario> scenario{};
    ShortcutReplayFileValidation validation{};

    bool operator==(const ShortcutReplayFile&) const = default;

    // The scenario's name, or the file's name without its extension when it could not be read.
    std::string displayName() const;
};

}  // namespace torvane
