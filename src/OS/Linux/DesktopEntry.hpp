#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace torvane::os {

// A desktop entry could not be written: one of its values cannot be put into the file.
class DesktopEntryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A freedesktop.org desktop entry of the type "Application", as the program writes its own (the
// autostart entry, the entry that handles its URL scheme).
struct DesktopEntry {
    std::string name;
    std::optional<std::string> comment{};
    // Started as the first argument of "Exec".
    std::filesystem::path executable;
    // Field codes after the program, such as "%U" (the URLs to open).
    std::vector<std::string> fieldCodes{};
    std::vector<std::string> mimeTypes{};
    bool noDisplay = false;
    // Further keys, written after the standard ones, in this order.
    std::vector<std::pair<std::string, std::string>> extraKeys{};

    bool operator==(const DesktopEntry&) const = default;
};

// The file's text. Throws `DesktopEntryError` for a value with a control character (a line break
// would start a key of its own) or an executable path that is not absolute.
std::string desktopEntryText(const DesktopEntry& entry);

// One argument of "Exec" as written in the file, "%" doubled. An argument with a character the
// quoting rule reserves (white space, quotes, "$", "\\", ...) is quoted, those characters escaped, and
// then escaped again as a string value; others are written bare.
std::string desktopEntryExecArgument(std::string_view argument);

// The keys of the "[Desktop Entry]" group with their values unescaped; localized keys
// ("Name[de]") are left out. Lines that are no key are skipped.
std::map<std::string, std::string, std::less<>> parseDesktopEntryGroup(std::string_view text);

// Whether a boolean key of a parsed group holds "true" ("false"), the format's only two values:
// a missing key or any other value is neither.
bool desktopEntryKeyIsTrue(const std::map<std::string, std::string, std::less<>>& keys, std::string_view key);
bool desktopEntryKeyIsFalse(const std::map<std::string, std::string, std::less<>>& keys, std::string_view key);

// The program that an "Exec" value starts (its first argument, unquoted), or nothing when empty or
// malformed.
std::optional<std::string> desktopEntryExecProgram(std::string_view exec);

// The keys of the entry in a file, when it is a regular file (also behind a link) of at most
// `limit` bytes that can be read; nothing otherwise.
std::optional<std::map<std::string, std::string, std::less<>>> readDesktopEntryFile(const std::filesystem::path& file,
                                                                                    std::size_t limit = 64 * 1024);

// Writes the entry's text to `file` (atomically) unless the file already holds exactly that text.
// Returns whether it wrote. Throws `DesktopEntryError` for an entry that cannot be written and
// `FileWriteError` when the file cannot.
bool writeDesktopEntryIfChanged(const std::filesystem::path& file, const DesktopEntry& entry);

}  // namespace torvane::os
