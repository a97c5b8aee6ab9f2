#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

namespace torvane {

// The program reads and writes only regular files and links to them. Whatever else may stand at
// a path it uses (a named pipe, a device, a socket, a folder, a link that leads nowhere) is
// refused with a clear reason, and is never opened in a way that could wait: a pipe nobody writes
// to would hang the reader, and one nobody reads would hang the writer.

// Why a path could not be used as a regular file.
struct FileProblem {
    // The OS error where there is one ("is a directory", "permission denied"); empty otherwise.
    std::error_code code;
    // The reason as the end of a sentence: "Permission denied", "it is a named pipe, not a
    // regular file", "it is a link to \"/x/settings.json\", which does not exist".
    std::string description;
    // Nothing at all stands at the path (not even a link), or nothing can (a file stands where a
    // folder on the way should be): a file that does not exist yet.
    bool isMissing = false;
};

// The most a reader takes in by default. Far above any settings, defaults or log file; far below
// what would exhaust memory if a huge file were put in their place.
inline constexpr std::uintmax_t kMaxReadFileSize = 64 * 1024 * 1024;

// A file could not be written. The target is untouched: it holds either its old contents or,
// when it did not exist, still does not exist.
class FileWriteError : public std::runtime_error {
public:
    FileWriteError(std::filesystem::path path, std::error_code reason);
    // For failures that carry no OS error, such as an interrupted producer.
    FileWriteError(std::filesystem::path path, std::string reason);
    FileWriteError(std::filesystem::path path, const FileProblem& problem);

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
    FileReadError(std::filesystem::path path, FileProblem problem);

    const std::filesystem::path& path() const noexcept { return path_; }
    // Empty when the failure was not an OS error (a named pipe, a file too large).
    std::error_code reason() const noexcept { return problem_.code; }
    // The reason alone, without the file's name: "it is a named pipe, not a regular file".
    const std::string& problem() const noexcept { return problem_.description; }
    // Nothing stands at the path: the file simply does not exist yet. False for a dangling link,
    // which is somebody's file that cannot be read.
    bool isMissing() const noexcept { return problem_.isMissing; }

private:
    std::filesystem::path path_;
    FileProblem problem_;
};

// What stands at `path` when it is neither a regular file, nor a link to one, nor nothing at all.
// Nothing in those three cases.
std::optional<FileProblem> irregularFileProblem(const std::filesystem::path& path);

// Opens `path` with the open(2) `flags` (O_CREAT included, O_CLOEXEC implied) when it is a regular
// file or a link to one, or, with O_CREAT, when nothing stands there yet. Never waits on a pipe or
// a device: they are refused before they are opened, and checked again once opened. Returns the
// descriptor, which the caller closes, or -1 with `problem` saying why.
int openRegularFile(const std::filesystem::path& path, int flags, FileProblem& problem, mode_t mode = 0666);

// The whole contents of a regular file (or the file a link leads to). Throws `FileReadError` when
// it is missing, unreadable, not a regular file or larger than `maxSize` bytes.
std::string readFile(const std::filesystem::path& path, std::uintmax_t maxSize = kMaxReadFileSize);

}  // namespace torvane
