// Desktop entries as the program reads them back (its autostart entry, which the user or another
// program may have edited). Reading never fails; what is read, written as an entry of our own,
// reads back to the same values, or is refused with a DesktopEntryError for a control character.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "FuzzSupport.hpp"
#include "OS/Linux/DesktopEntry.hpp"

namespace {

using torvane::fuzz::require;
using torvane::os::DesktopEntry;
using Keys = std::map<std::string, std::string, std::less<>>;

// Keys that entryOf keeps out of extraKeys. Name, Comment, Exec, NoDisplay and MimeType travel in
// fields of their own, while values read for Type, Version and Terminal are dropped.
const std::set<std::string, std::less<>> standardKeys = {"Type",     "Version",   "Name",    "Comment",
                                                          "Exec",     "Terminal",  "NoDisplay", "MimeType"};

bool hasControlCharacter(std::string_view text) {
    for (const char c : text) {
        // Without the cast, a platform with signed char would see UTF-8 bytes from 0x80 up as
        // negative, so below 0x20, and count them as control characters. Tab (0x09) does count.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
    }
    return false;
}

// An absent key gives nullopt, a key with an empty value gives an empty string; the Comment check
// relies on the difference.
std::optional<std::string> valueOf(const Keys& keys, std::string_view key) {
    const auto found = keys.find(key);
    if (found == keys.end()) return std::nullopt;
    return found->second;
}

// Empty items are dropped and the last one needs no semicolon: "a;;b" and "a;b;" both give a and
// b.
std::vector<std::string> listItems(std::string_view list) {
    std::vector<std::string> items;
    while (!list.empty()) {
        const auto end = list.find(';');
        if (end != 0) items.emplace_back(list.substr(0, end));
        // The npos case is separate because npos + 1 wraps to 0, which would remove nothing and
        // loop forever.
        list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
    }
    return items;
}

void requireWellFormedKeys(const Keys& keys) {
    for (const auto& [key, value] : keys) {
        require(!key.empty() && key.find_first_of("[=") == std::string::npos, "a key is named and unlocalized");
        // front() and back() need a non-empty key, which the check above has ensured by aborting
        // otherwise.
        require(key.front() != ' ' && key.front() != '\t' && key.back() != ' ' && key.back() != '\t' && key.front() != '#',
                "a key is trimmed");
    }
}

// The entry that writes the values read, as the program would write its own.
DesktopEntry entryOf(const Keys& keys) {
    DesktopEntry entry;
    entry.name = valueOf(keys, "Name").value_or("");
    entry.comment = valueOf(keys, "Comment");
    const auto program = torvane::os::desktopEntryExecProgram(valueOf(keys, "Exec").value_or(""));
    // A missing, unreadable or relative program gives way to a fixed absolute path, so the entry
    // has an absolute executable whatever Exec held.
    entry.executable = program && program->starts_with('/') ? *program : "/usr/bin/fuzz";
    entry.noDisplay = valueOf(keys, "NoDisplay") == "true";
    entry.mimeTypes = listItems(valueOf(keys, "MimeType").value_or(""));
    for (const auto& [key, value] : keys) {
        if (!standardKeys.contains(key)) entry.extraKeys.emplace_back(key, value);
    }
    return entry;
}

// Must look at every text field entryOf fills, since the caller relies on both answers: true is
// required after a refusal, false after a successful write.
bool anyControlCharacter(const DesktopEntry& entry) {
    if (hasControlCharacter(entry.name) || (entry.comment && hasControlCharacter(*entry.comment)) ||
        hasControlCharacter(entry.executable.string())) {
        return true;
    }
    for (const auto& type : entry.mimeTypes) {
        if (hasControlCharacter(type)) return true;
    }
    for (const auto& [key, value] : entry.extraKeys) {
        if (hasControlCharacter(key) || hasControlCharacter(value)) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = torvane::fuzz::textOf(data, size);
    const Keys keys = torvane::os::parseDesktopEntryGroup(text);
    requireWellFormedKeys(keys);
    (void)torvane::os::desktopEntryExecProgram(text);

    const DesktopEntry entry = entryOf(keys);
    std::string written;
    try {
        written = torvane::os::desktopEntryText(entry);
    } catch (const torvane::os::DesktopEntryError&) {
        require(anyControlCharacter(entry), "only a control character refuses an entry");
        return 0;
    }
    require(!anyControlCharacter(entry), "a control character never reaches the file");

    const Keys reread = torvane::os::parseDesktopEntryGroup(written);
    requireWellFormedKeys(reread);
    require(valueOf(reread, "Type") == "Application", "the entry is an application");
    // entryOf turns a missing name into an empty one, so Name must be present on rereading even
    // when empty.
    require(valueOf(reread, "Name") == entry.name, "the name reads back");
    require(valueOf(reread, "Comment") == entry.comment, "the comment reads back");
    require(torvane::os::desktopEntryExecProgram(valueOf(reread, "Exec").value_or("")) == entry.executable.string(),
            "the program reads back");
    // Compared as booleans, so an absent key and any value but "true" both count as false.
    require((valueOf(reread, "NoDisplay") == "true") == entry.noDisplay, "NoDisplay reads back");
    require(listItems(valueOf(reread, "MimeType").value_or("")) == entry.mimeTypes, "the MIME types read back");
    for (const auto& [key, value] : entry.extraKeys) {
        require(valueOf(reread, key) == value, "every further key reads back");
    }
    return 0;
}
