/*
 * Turns a path into an open descriptor or the contents of a regular file, and a refusal into a
 * reason that can end an English sentence. The path is judged by `stat` before the open, so that a
 * pipe or device is refused unopened, and the descriptor by `fstat` after it, because something
 * else may have been put there in between. `readFile` goes through that same open and throws the
 * `FileProblem` it gets back inside a `FileReadError`. The exception constructors join path and
 * reason into one message.
 */
#include "Foundation/RegularFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include <fmt/format.h>

namespace torvane {
namespace fs = std::filesystem;

namespace {

// Adds a full stop only when the reason lacks closing punctuation; an empty reason stays empty, so
// the text then ends after the colon and space.
std::string sentence(std::string_view start, std::string reason) {
    if (!reason.empty() && reason.back() != '.' && reason.back() != '!' && reason.back() != '?') {
        reason += '.';
    }
    return fmt::format("{}: {}", start, reason);
}

std::string writeMessage(const fs::path& path, std::string reason) {
    return sentence(fmt::format("The file \"{}\" could not be written", path.string()), std::move(reason));
}

FileProblem systemProblem(int error, bool isMissing = false) {
    const std::error_code code(error, std::generic_category());
    return FileProblem{code, code.message(), isMissing};
}

// What a file of this type is, for one that is not regular.
FileProblem kindProblem(mode_t mode) {
    // A folder has an OS error of its own; the other kinds below carry an empty code and only a
    // description.
    if (S_ISDIR(mode)) return systemProblem(EISDIR);
    const char* kind = "something other than a file";
    if (S_ISFIFO(mode)) {
        kind = "a named pipe";
    } else if (S_ISCHR(mode) || S_ISBLK(mode)) {
        kind = "a device";
    } else if (S_ISSOCK(mode)) {
        kind = "a socket";
    }
    return FileProblem{{}, fmt::format("it is {}, not a regular file", kind)};
}

std::string sizeText(std::uintmax_t size) {
    constexpr std::uintmax_t megabyte = 1024 * 1024;
    // Only whole megabytes are shortened: 67108864 gives "64 MB", while 1572864 gives "1572864
    // bytes".
    if (size >= megabyte && size % megabyte == 0) return fmt::format("{} MB", size / megabyte);
    return fmt::format("{} bytes", size);
}

FileProblem tooLargeProblem(std::uintmax_t maxSize) {
    return FileProblem{std::make_error_code(std::errc::file_too_large),
                       fmt::format("it is larger than {}, the most that is read", sizeText(maxSize))};
}

}  // namespace

// The base class is initialised before the members, so the message is built from `path` before
// `path` is moved from.
FileWriteError::FileWriteError(fs::path path, std::error_code reason)
    : std::runtime_error(writeMessage(path, reason.message())), path_(std::move(path)), reason_(reason) {}

FileWriteError::FileWriteError(fs::path path, std::string reason)
    : std::runtime_error(writeMessage(path, std::move(reason))), path_(std::move(path)) {}

FileWriteError::FileWriteError(fs::path path, const FileProblem& problem)
    : std::runtime_error(writeMessage(path, problem.description)), path_(std::move(path)), reason_(problem.code) {}

FileReadError::FileReadError(fs::path path, std::error_code reason)
    : FileReadError(std::move(path), FileProblem{reason, reason.message(),
                                                 reason == std::errc::no_such_file_or_directory || reason == std::errc::not_a_directory}) {}

FileReadError::FileReadError(fs::path path, FileProblem problem)
    : std::runtime_error(sentence(fmt::format("The file \"{}\" could not be read", path.string()), problem.description)),
      path_(std::move(path)),
      problem_(std::move(problem)) {}

std::optional<FileProblem> irregularFileProblem(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISREG(info.st_mode)) return std::nullopt;
        return kindProblem(info.st_mode);
    }
    // Saved at once, because the `lstat` below may overwrite errno.
    const int error = errno;
    struct stat link {};
    // `stat` follows links and reports ENOENT both for an absent path and for a link whose target
    // is absent; `lstat` looks at the link itself and so tells the two apart.
    if ((error == ENOENT || error == ELOOP) && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        if (error == ELOOP) return FileProblem{{error, std::generic_category()}, "it is a link that leads round in a loop"};
        // With an error code to fill, `read_symlink` does not throw if the link has vanished
        // meanwhile; the target in the message is then empty.
        std::error_code readError;
        const fs::path target = fs::read_symlink(path, readError);
        return FileProblem{{error, std::generic_category()},
                           fmt::format("it is a link to \"{}\", which does not exist", target.string())};
    }
    // A missing folder on the way, or a file where one should be: nothing can stand there.
    if (error == ENOENT || error == ENOTDIR) return std::nullopt;
    return systemProblem(error);
}

int openRegularFile(const fs::path& path, int flags, FileProblem& problem, mode_t mode) {
    if (auto irregular = irregularFileProblem(path)) {
        problem = std::move(*irregular);
        return -1;
    }
    // Non-blocking, so that a pipe put in place since the check cannot hold the open itself up.
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, mode);
    if (fd < 0) {
        const int error = errno;
        // With O_CREAT an absent file would have been made, so ENOENT then means that a folder on
        // the way is missing, which is not reported as a file that does not exist yet.
        problem = systemProblem(error, (error == ENOENT || error == ENOTDIR) && (flags & O_CREAT) == 0);
        return -1;
    }
    struct stat info {};
    // Asks about the open descriptor, not the path, so the answer holds for the very file the
    // caller will use.
    const bool known = ::fstat(fd, &info) == 0;
    if (!known || !S_ISREG(info.st_mode)) {
        // errno is still the one `fstat` set, as the descriptor is closed only after this.
        problem = known ? kindProblem(info.st_mode) : systemProblem(errno);
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::string readFile(const fs::path& path, std::uintmax_t maxSize) {
    FileProblem problem;
    const int fd = openRegularFile(path, O_RDONLY, problem);
    if (fd < 0) throw FileReadError(path, std::move(problem));
    std::string contents;
    struct stat info {};
    // The size serves only to refuse early and to reserve memory once; the limit itself is kept by
    // the loop, which counts the bytes that really arrive.
    if (::fstat(fd, &info) == 0 && info.st_size > 0) {
        if (static_cast<std::uintmax_t>(info.st_size) > maxSize) {
            ::close(fd);
            throw FileReadError(path, tooLargeProblem(maxSize));
        }
        contents.reserve(static_cast<std::size_t>(info.st_size));
    }
    std::array<char, 16 * 1024> chunk{};
    for (;;) {
        const ssize_t count = ::read(fd, chunk.data(), chunk.size());
        if (count == 0) break;
        if (count < 0) {
            // A signal interrupted the call before it read anything, so trying again loses no
            // bytes.
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            throw FileReadError(path, systemProblem(error));
        }
        // Files of the kernel report no size, and a file may grow while it is read.
        if (contents.size() + static_cast<std::size_t>(count) > maxSize) {
            ::close(fd);
            throw FileReadError(path, tooLargeProblem(maxSize));
        }
        contents.append(chunk.data(), static_cast<std::size_t>(count));
    }
    ::close(fd);
    return contents;
}

}  // namespace torvane
