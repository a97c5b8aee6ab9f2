#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace torvane {

class SettingsValue;

// A location in the file system as the settings store it: an absolute "file:" URL text. Two
// values are equal when their texts are, so "/a/b" and "/a/./b/" are different URLs that
// `standardized()` makes the same.
class FileURL {
public:
    // The URL of an absolute path (a relative one is taken from the root); a folder's URL ends
    // in a slash.
    static FileURL fromPath(const std::filesystem::path& path, bool isDirectory = false);
    // "file:///…" or "file://localhost/…" with percent escapes, or a plain absolute path.
    static std::optional<FileURL> parse(std::string_view text);

    const std::string& absoluteString() const { return text_; }
    // The decoded path without a trailing slash (the root stays "/").
    std::filesystem::path path() const;
    // "." and ".." resolved and repeated slashes folded, without touching the disk.
    FileURL standardized() const;
    // The last component of the path ("/" for the root).
    std::string lastPathComponent() const;

    bool operator==(const FileURL&) const = default;

    // Stored as the absolute URL text; a text that is no file URL or absolute path fails.
    static FileURL decode(const SettingsValue& value);
    nlohmann::ordered_json encoded() const { return text_; }

private:
    explicit FileURL(std::string text) : text_(std::move(text)) {}

    std::string text_;
};

}  // namespace torvane
