#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Features/ShortcutReplay/ShortcutReplayScenario.hpp"

namespace torvane {

// A replay file's text split at its frontmatter: the lines between a first line "---" and the
// next line "---", and the lines after it (each joined with LF). Without a first "---" line there
// is no frontmatter and the body is the whole text, unchanged.
struct ReplayFrontmatterSplit {
    std::optional<std::string> frontmatter{};
    std::string body{};

    bool operator==(const ReplayFrontmatterSplit&) const = default;
};

// The one error of the split: a frontmatter that never ends.
class ShortcutReplayScriptDocumentError : public std::runtime_error {
public:
    enum class Kind { unterminatedFrontmatter };

    explicit ShortcutReplayScriptDocumentError(Kind kind = Kind::unterminatedFrontmatter);
    Kind kind() const noexcept { return kind_; }
    bool operator==(const ShortcutReplayScriptDocumentError& other) const { return kind_ == other.kind_; }

private:
    Kind kind_;
};

// Throws `ShortcutReplayScriptDocumentError` when the first line is "---" and no later line is.
ReplayFrontmatterSplit splitReplayFrontmatter(std::string_view text);

// Reads the body of a replay script, one command a line, into a scenario. The scenario is not
// validated here; callers run `validationErrors` afterwards.
class ShortcutReplayScriptParser {
public:
    // The first bad line of a script. `what()` is "Line <line>: <message>".
    class ParseError : public std::runtime_error {
    public:
        ParseError(std::int64_t line, std::string message);
        std::int64_t line() const noexcept { return line_; }
        const std::string& message() const noexcept { return message_; }
        bool operator==(const ParseError& other) const { return line_ == other.line_ && message_ == other.message_; }

    private:
        std::int64_t line_;
        std::string message_;
    };

    // Line numbers count from the body's first line. Throws `ParseError` at the first bad line.
    static ShortcutReplayScenario parse(std::string_view body);
};

// A duration of a script ("120", "120ms", "0.12s") in whole milliseconds; a failure is a
// `ParseError` of `line`.
std::int64_t parseReplayDuration(std::string_view text, std::int64_t line);

}  // namespace torvane
