#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Features/ShortcutReplay/ShortcutReplayStep.hpp"

namespace torvane {

// Timing used where a step gives none.
struct ShortcutReplayDefaults {
    std::int64_t pressMs = 120;
    // Pause after each down, up, press and releaseAll step, the last one included.
    std::int64_t betweenStepsMs = 120;

    bool operator==(const ShortcutReplayDefaults&) const = default;
};

// A JSON scenario that could not be read; `what()` is the sentence to show.
class ShortcutReplayScenarioDecodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One replay as a value: what a script or a JSON scenario file says.
struct ShortcutReplayScenario {
    // The longest wait, hold or default a valid scenario may ask for.
    static constexpr std::int64_t maximumDurationMs = 60000;

    std::int64_t version = 1;
    std::string name = defaultName();
    std::optional<std::string> description{};
    ShortcutReplayDefaults defaults{};
    std::vector<ShortcutReplayStep> steps{};

    bool operator==(const ShortcutReplayScenario&) const = default;

    // "Untitled Replay", translated.
    static std::string defaultName();

    // How long playing takes on the clock alone, the floor no playback beats: every wait, every
    // press's hold, and the pause after each key step (the last one included).
    std::int64_t playingMilliseconds() const;

    // The problems that keep the scenario from playing, in a fixed order; empty when it is valid.
    std::vector<std::string> validationErrors() const;

    // The older JSON form. Throws `ShortcutReplayScenarioDecodingError` (or `CodecError` for text
    // that is not JSON); nothing of a file that fails is kept.
    static ShortcutReplayScenario decodeJson(std::string_view text);

    // A replay file's bytes: a script when the extension (without its dot) is "tvreplay" in any letter case, else
    // JSON. Throws the parser's, the frontmatter's or the JSON decoder's error.
    static ShortcutReplayScenario load(std::string_view data, std::string_view fileExtension);
};

}  // namespace torvane
