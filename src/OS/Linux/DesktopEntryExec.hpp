#pragma once

#include "Foundation/Expected.hpp"
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvane::os {

// One argument of an "Exec" value, its quoting resolved. A quoted argument keeps "%%" as it
// stands and takes no field codes; the expansion turns its "%%" into "%" only.
struct DesktopEntryExecWord {
    std::string text;
    bool quoted = false;
    bool operator==(const DesktopEntryExecWord&) const = default;
};

// Splits an "Exec" value (already unescaped as a string value) into its arguments by the quoting
// rule of the desktop entry format: blanks separate arguments, a double-quoted argument may hold
// blanks and escapes '"', '`', '$' and '\' with a backslash. The full sentence of what is wrong
// for an unclosed quote, a bad escape or a quote in the middle of an argument.
std::expected<std::vector<DesktopEntryExecWord>, std::string> splitDesktopEntryExec(std::string_view exec);

// What an app is started with beyond its "Exec" value.
struct DesktopEntryLaunchItems {
    // Files as paths or URLs ("file://" ones, web addresses, ...), in the order given.
    std::vector<std::string> urls{};
    // "Name", "Icon" and the entry's own file, for "%c", "%i" and "%k".
    std::string name{};
    std::optional<std::string> icon{};
    std::filesystem::path entryFile{};
};

// The programs to start for an "Exec" value, each as the argument list handed to the program
// (its first element the program), never through a shell: every URL becomes exactly one argument.
// "%f" and "%u" take one item, so several items start one program each; "%F" and "%U" take them
// all; "%f" and "%F" take local files only (a "file://" URL as its path) and leave other URLs out;
// deprecated codes vanish. Items given to a value without a field code for them are not passed.
// The full sentence of what is wrong for a value that cannot be split, names no program, or holds
// a field code the format does not know.
std::expected<std::vector<std::vector<std::string>>, std::string> expandDesktopEntryExec(
    std::string_view exec, const DesktopEntryLaunchItems& items);

}  // namespace torvane::os
