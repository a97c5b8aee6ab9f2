/*
 * Writes and reads desktop entry files. Writing checks every value of an entry first, then builds
 * the text with the Exec quoting and string escapes, and replaces the file only when its content
 * differs. Reading goes the other way: it collects the main group's keys, undoes the string
 * escape, and can then take the program out of an Exec value. The two escape layers must be undone
 * in reverse order, so the Exec reader expects a value whose string escape is already gone.
 */
#include "OS/Linux/DesktopEntry.hpp"

#include <fmt/format.h>

#include <system_error>

#include "Foundation/AtomicFile.hpp"
#include "Foundation/RegularFile.hpp"
#include "OS/Linux/DesktopEntryExec.hpp"

namespace torvane::os {

namespace {

bool hasControlCharacter(std::string_view text) {
    for (const char c : text) {
        // Where char is signed, the bytes of UTF-8 letters are negative and would pass for control
        // characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return true;
    }
    return false;
}

void requirePlain(std::string_view key, std::string_view value) {
    if (hasControlCharacter(value)) {
        throw DesktopEntryError(fmt::format("The desktop entry's {} contains a control character.", key));
    }
}

// The string-value escape: once control characters are refused, the backslash needs it, and so do
// spaces at either end, which readers trim from the value (ours does) unless written as "\s".
std::string escapedString(std::string_view value) {
    // For " a b " the result is "\sa b\s": only the outer spaces are escaped. In a value of
    // nothing but spaces, first is npos and each space becomes "\s".
    const auto first = value.find_first_not_of(' ');
    const auto last = value.find_last_not_of(' ');
    std::string escaped;
    for (std::size_t index = 0; index < value.size(); ++index) {
        const char c = value[index];
        if (c == ' ' && (first == std::string_view::npos || index < first || index > last)) {
            escaped += "\\s";
            continue;
        }
        if (c == '\\') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

std::string unescapedString(std::string_view value) {
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A lone backslash at the end has nothing to escape and is kept.
        if (value[i] != '\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        switch (value[++i]) {
        case 's': text += ' '; break;
        case 'n': text += '\n'; break;
        case 't': text += '\t'; break;
        case 'r': text += '\r'; break;
        case '\\': text += '\\'; break;
        // An unknown escape keeps its backslash, so "\;" comes through unchanged.
        default:
            text += '\\';
            text += value[i];
        }
    }
    return text;
}

// The carriage return is dropped at the end only, so files with CRLF line ends read like others.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// Every item gets its semicolon, the last one too: two types give "a;b;".
std::string joinedList(const std::vector<std::string>& items) {
    std::string text;
    for (const auto& item : items) text += item + ';';
    return text;
}

}  // namespace

std::string desktopEntryExecArgument(std::string_view argument) {
    // Quoted only when it must be: some openers read the program as the first word as it stands.
    constexpr std::string_view reserved = " \t\n\"'\\><~|&;$*?#()`";
    // An empty argument also goes the quoted way: written bare it would vanish, while "" keeps its
    // place.
    if (!argument.empty() && argument.find_first_of(reserved) == std::string_view::npos) {
        std::string bare;
        for (const char c : argument) {
            if (c == '%') bare += '%';
            bare += c;
        }
        return bare;
    }
    std::string quoted = "\"";
    for (const char c : argument) {
        // Inside double quotes these four still need a backslash. The string escape at the end
        // then doubles it: a$b becomes "a\$b" here and "a\\$b" in the file.
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    return escapedString(quoted);
}

// All values are checked before any text is built, so a bad one throws without a partial result.
std::string desktopEntryText(const DesktopEntry& entry) {
    requirePlain("name", entry.name);
    if (entry.comment) requirePlain("comment", *entry.comment);
    const std::string executable = entry.executable.string();
    requirePlain("program path", executable);
    if (!entry.executable.is_absolute()) {
        throw DesktopEntryError(fmt::format("The desktop entry's program path \"{}\" is not absolute.", executable));
    }
    std::string exec = desktopEntryExecArgument(executable);
    for (const auto& code : entry.fieldCodes) {
        requirePlain("field code", code);
        // Field codes go in as they are; passed through desktopEntryExecArgument, "%U" would turn
        // into the literal "%%U".
        exec += ' ' + code;
    }
    for (const auto& type : entry.mimeTypes) requirePlain("MIME type", type);
    for (const auto& [key, value] : entry.extraKeys) {
        requirePlain("key", key);
        requirePlain(key, value);
    }

    std::string text = "[Desktop Entry]\nType=Application\nVersion=1.5\n";
    text += "Name=" + escapedString(entry.name) + '\n';
    if (entry.comment) text += "Comment=" + escapedString(*entry.comment) + '\n';
    // The Exec value already carries its string escape from desktopEntryExecArgument; escaping it
    // again would double its backslashes.
    text += "Exec=" + exec + '\n';
    text += "Terminal=false\n";
    if (entry.noDisplay) text += "NoDisplay=true\n";
    if (!entry.mimeTypes.empty()) text += "MimeType=" + escapedString(joinedList(entry.mimeTypes)) + '\n';
    for (const auto& [key, value] : entry.extraKeys) text += key + '=' + escapedString(value) + '\n';
    return text;
}

// Takes one line at a time off the front of the view. The map's transparent comparison lets
// callers look keys up by string_view without building a string.
std::map<std::string, std::string, std::less<>> parseDesktopEntryGroup(std::string_view text) {
    std::map<std::string, std::string, std::less<>> keys;
    bool inGroup = false;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        // A last line without a line break leaves an empty view, which ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            // Any other group header switches collecting off, so keys of action groups do not mix
            // with the main ones.
            inGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inGroup) continue;
        // The first "=" divides the line and later ones belong to the value: "Exec=env A=1 app"
        // gives the value "env A=1 app".
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = trimmed(line.substr(0, equals));
        if (key.empty() || key.find('[') != std::string_view::npos) continue;
        // The first occurrence wins, as readers of these files do.
        keys.try_emplace(std::string(key), unescapedString(trimmed(line.substr(equals + 1))));
    }
    return keys;
}

// The first word arrives from splitDesktopEntryExec, and only the doubled percent signs are left
// to undo here: "/opt/100%%" becomes "/opt/100%".
std::optional<std::string> desktopEntryExecProgram(std::string_view exec) {
    const auto words = splitDesktopEntryExec(exec);
    if (!words || words->empty()) return std::nullopt;
    std::string program;
    const std::string& word = words->front().text;
    for (std::size_t i = 0; i < word.size(); ++i) {
        program += word[i];
        // Skips the second sign of a pair, so "%%%%" gives "%%". A single "%" stays as written.
        if (word[i] == '%' && i + 1 < word.size() && word[i + 1] == '%') ++i;
    }
    if (program.empty()) return std::nullopt;
    return program;
}

std::optional<std::map<std::string, std::string, std::less<>>> readDesktopEntryFile(const std::filesystem::path& file,
                                                                                    std::size_t limit) {
    try {
        return parseDesktopEntryGroup(readFile(file, limit));
    } catch (const FileReadError&) {
        // Only a read failure becomes nothing; other exceptions pass to the caller.
        return std::nullopt;
    }
}

bool writeDesktopEntryIfChanged(const std::filesystem::path& file, const DesktopEntry& entry) {
    // Built before the file is looked at, so an entry that cannot be written throws and leaves the
    // old file alone.
    const std::string text = desktopEntryText(entry);
    std::error_code error;
    // Comparing sizes first spares reading a file that must differ. With an error code, these
    // calls report a missing file without throwing, and the write follows.
    if (std::filesystem::is_regular_file(file, error) && std::filesystem::file_size(file, error) == text.size() && !error) {
        try {
            if (readFile(file) == text) return false;
        } catch (const FileReadError&) {
            // Unreadable: written anew below.
        }
    }
    writeFileAtomically(file, text);
    return true;
}

// The comparison is exact, so "True" or "1" does not count.
bool desktopEntryKeyIsTrue(const std::map<std::string, std::string, std::less<>>& keys, std::string_view key) {
    const auto found = keys.find(key);
    return found != keys.end() && found->second == "true";
}

// This is not the negation of desktopEntryKeyIsTrue: both answer false for a missing key, which
// leaves the default to the caller.
bool desktopEntryKeyIsFalse(const std::map<std::string, std::string, std::less<>>& keys, std::string_view key) {
    const auto found = keys.find(key);
    return found != keys.end() && found->second == "false";
}

}  // namespace torvane::os
