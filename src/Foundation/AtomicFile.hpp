#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace torvane {

// A file could not be written. The target is untouched: it holds either its old contents or,
// when it did not exist, still does not exist.
class FileWriteError : public std::runtime_error {
public:
    FileWriteError(std::filesystem::path path, std::error_code reason);
    // For failures that carry no OS error, such as an interrupted producer.
    FileWriteError(std::filesystem::path path, std::string reason);

    const std::filesystem::path& path() const noexcept { return path_; }
    // Empty when the failure was not an OS error.
    std::error_code reason() const noexcept { return reason_; }

private:
    std::filesystem::path path_;
    std::error_code reason_;
};

class FileReadError : public std::runtime_error {
public:
    FileReadError(std::filesystem::path path, std::error_code reason);

    const std::filesystem::path& path() const noexcept { return path_; }
    std::error_code reason() const noexcept { return reason_; }

private:
    std::filesystem::path path_;
    std::error_code reason_;
};

// Writes the bytes to `target` + ".tmp", flushes them to disk and renames that file over the
// target, so a reader (or a crash) sees the old file or the new one, never a mix. Missing parent
// folders are created. When `target` is a symbolic link, the file it points to is replaced and the
// link stays. Throws `FileWriteError` on any failure, after removing the temporary file.
void writeFileAtomically(const std::filesystem::path& target, std::string_view bytes);

// As above, with the contents streamed by `produce`. An exception thrown by `produce` abandons the
// write: the target stays as it was and the exception is reported as a `FileWriteError` (with the
// original exception nested).
void writeFileAtomically(const std::filesystem::path& target,
                         const std::function<void(std::ostream&)>& produce);

// The whole contents of a file. Throws `FileReadError` when it is missing or unreadable.
std::string readFile(const std::filesystem::path& path);

}  // namespace torvane
