#include "Foundation/AtomicFile.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <exception>
#include <random>
#include <streambuf>
#include <utility>

#include <fmt/format.h>

namespace torvane {
namespace fs = std::filesystem;

namespace {

std::error_code lastError() { return {errno, std::generic_category()}; }

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Streams straight into the temporary file so a large producer needs no second copy in memory,
// and keeps the OS error of a failed write for the message.
class FileDescriptorBuffer : public std::streambuf {
public:
    explicit FileDescriptorBuffer(int fd) : fd_(fd) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

    int error() const { return error_; }

protected:
    int_type overflow(int_type ch) override {
        if (!flushBuffer()) return traits_type::eof();
        if (!traits_type::eq_int_type(ch, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(ch);
            pbump(1);
        }
        return traits_type::not_eof(ch);
    }

    int sync() override { return flushBuffer() ? 0 : -1; }

private:
    bool flushBuffer() {
        if (error_ != 0) return false;
        if (!writeAll(fd_, pbase(), static_cast<std::size_t>(pptr() - pbase()))) {
            error_ = errno;
            return false;
        }
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        return true;
    }

    int fd_;
    int error_ = 0;
    std::array<char, 16 * 1024> buffer_{};
};

void syncFolder(const fs::path& folder) {
    // Makes the rename itself durable. Best effort: the data is already safe in either name.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

constexpr std::size_t kSuffixLength = 12;

std::string randomSuffix() {
    std::random_device device;
    const std::uint64_t value = (static_cast<std::uint64_t>(device()) << 32) | device();
    return fmt::format("{:012x}", value & 0xFFFF'FFFF'FFFFull);
}

// "<name>.tmp-<12 hex digits>" of this writer, or the plain "<name>.tmp" of older versions.
bool isTemporaryName(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix)) return false;
    name.remove_prefix(prefix.size());
    if (name.empty()) return true;
    if (name.size() != kSuffixLength + 1 || name.front() != '-') return false;
    return name.find_first_not_of("0123456789abcdef", 1) == std::string_view::npos;
}

// Whether `path` still names the file open as `fd`: a file taken for a leftover and removed
// between being opened and being locked is no longer anybody's to use.
bool stillNamedBy(int fd, const fs::path& path) {
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

// A writer holds the lock on its temporary file from creating it until it is renamed, and the
// lock goes with the process when it dies; so a temporary file whose lock is free was left by a
// write that will never finish. Links, folders and anything but regular files are never touched.
void removeAbandonedTemporaryFiles(const fs::path& destination) {
    const std::string prefix = destination.filename().string() + ".tmp";
    const fs::path folder = destination.has_parent_path() ? destination.parent_path() : fs::path(".");
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path& path = it->path();
        if (!isTemporaryName(path.filename().string(), prefix)) continue;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && stillNamedBy(fd, path)) {
            ::unlink(path.c_str());
        }
        ::close(fd);
    }
}

// Owns this write's temporary file until it has been renamed over the target; removes it
// otherwise. The descriptor, and with it the lock, stays open until after the rename.
class TemporaryFile {
public:
    static TemporaryFile create(const fs::path& destination, const fs::path& target) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            fs::path path = destination;
            path += ".tmp-" + randomSuffix();
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd < 0) {
                if (errno == EEXIST) continue;
                throw FileWriteError(target, lastError());
            }
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                if (stillNamedBy(fd, path)) return TemporaryFile(std::move(path), fd);
            } else if (errno != EWOULDBLOCK) {
                // A file system without locks: the name is random and new, which must do.
                return TemporaryFile(std::move(path), fd);
            }
            // Another writer took the new file for a leftover in the instant before it was
            // locked, and removes it; start again under another name.
            ::close(fd);
        }
        throw FileWriteError(target, std::string("no temporary file of its own could be created beside it"));
    }

    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    TemporaryFile(TemporaryFile&& other) noexcept
        : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)), committed_(std::exchange(other.committed_, true)) {}
    ~TemporaryFile() {
        if (!committed_) ::unlink(path_.c_str());
        if (fd_ >= 0) ::close(fd_);
    }

    int fd() const { return fd_; }

    std::error_code renameOver(const fs::path& target) {
        if (::rename(path_.c_str(), target.c_str()) != 0) return lastError();
        committed_ = true;
        return {};
    }

private:
    TemporaryFile(fs::path path, int fd) : path_(std::move(path)), fd_(fd) {}

    fs::path path_;
    int fd_;
    bool committed_ = false;
};

}  // namespace

void writeFileAtomically(const fs::path& target, std::string_view bytes) {
    writeFileAtomically(target, [bytes](std::ostream& out) { out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())); });
}

void writeFileAtomically(const fs::path& target, const std::function<void(std::ostream&)>& produce) {
    // What stands at the target stays when it is not a regular file: a folder or a pipe is not
    // ours to replace, and replacing a link that leads nowhere would silently cut it.
    if (auto problem = irregularFileProblem(target)) throw FileWriteError(target, *problem);
    std::error_code ec;
    // Replacing a symbolic link with a regular file would silently cut a user's link (a settings
    // file kept in a dotfiles repository, say); write to the file it points at instead.
    fs::path destination = target;
    if (fs::is_symlink(target, ec)) {
        destination = fs::canonical(target, ec);
        if (ec) throw FileWriteError(target, ec);
    }
    if (const fs::path parent = destination.parent_path(); !parent.empty()) {
        fs::create_directories(parent, ec);
        if (ec) throw FileWriteError(target, ec);
    }

    removeAbandonedTemporaryFiles(destination);
    TemporaryFile temporary = TemporaryFile::create(destination, target);

    FileDescriptorBuffer buffer(temporary.fd());
    std::ostream out(&buffer);
    try {
        produce(out);
    } catch (const std::exception& error) {
        std::throw_with_nested(FileWriteError(target, fmt::format("the write was interrupted ({})", error.what())));
    } catch (...) {
        std::throw_with_nested(FileWriteError(target, std::string("the write was interrupted")));
    }
    out.flush();
    if (!out || buffer.error() != 0) {
        throw FileWriteError(target, std::error_code(buffer.error() != 0 ? buffer.error() : EIO, std::generic_category()));
    }

    // Keep the permissions the user gave the file it replaces.
    struct stat existing {};
    if (::stat(destination.c_str(), &existing) == 0 && ::fchmod(temporary.fd(), existing.st_mode & 07777) != 0) {
        throw FileWriteError(target, lastError());
    }
    if (::fsync(temporary.fd()) != 0) throw FileWriteError(target, lastError());
    if (ec = temporary.renameOver(destination); ec) throw FileWriteError(target, ec);
    syncFolder(destination.parent_path());
}

}  // namespace torvane
