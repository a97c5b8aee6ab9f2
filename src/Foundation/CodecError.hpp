#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace torvane {

// A text that could not be read as JSON, JSON5 or YAML, or a value that cannot be written.
// Lines and columns are 1-based and count characters (Unicode scalar values), not bytes;
// both are 0 when the position is unknown. `what()` is the full sentence, for example
// "Unexpected character '}' at line 3, column 5."
class CodecError : public std::runtime_error {
public:
    CodecError(const std::string& reason, std::size_t line, std::size_t column)
        : std::runtime_error(sentence(reason, line, column)), reason_(reason), line_(line), column_(column) {}

    explicit CodecError(const std::string& reason) : CodecError(reason, 0, 0) {}

    // The problem alone, without position or final full stop ("Unexpected character '}'").
    const std::string& reason() const noexcept { return reason_; }
    std::size_t line() const noexcept { return line_; }
    std::size_t column() const noexcept { return column_; }

private:
    static std::string sentence(const std::string& reason, std::size_t line, std::size_t column) {
        if (line == 0) {
            return reason + ".";
        }
        return reason + " at line " + std::to_string(line) + ", column " + std::to_string(column) + ".";
    }

    std::string reason_;
    std::size_t line_;
    std::size_t column_;
};

// How deeply arrays and objects may nest in any text the codecs read. Deeper input is refused
// with a CodecError rather than risking the stack in the readers or in later recursive walks.
inline constexpr std::size_t kMaxNestingDepth = 512;

}  // namespace torvane
