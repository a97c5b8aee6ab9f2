#include "Foundation/AtomicFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <exception>
#include <streambuf>

#include <fmt/format.h>

namespace torvane {
namespace fs = std::filesystem;

namespace {

std::string sentence(std::string_view start, std::string reason) {
    if (!reason.empty() && reason.back() != '.' && reason.back() != '!' && reason.back() != '?') {
        reason += '.';
    }
    return fmt::format("{}: {}", start, reason);
}

std::string writeMessage(const fs::path& path, std::string reason) {
    return sentence(fmt::format("The file \"{}\" could not be written", path.string()), std::move(reason));
}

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

// Replacing a symbolic link with a regular file would silently cut a user's link (a settings file
// kept in a dotfiles repository, say); write to the file it points at instead.
fs::path resolvedTarget(const fs::path& target) {
    std::error_code ec;
    if (!fs::is_symlink(target, ec)) return target;
    fs::path resolved = fs::canonical(target, ec);
    return ec ? target : resolved;
}

void syncFolder(const fs::path& folder) {
    // Makes the rename itself durable. Best effort: the data is already safe in either name.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Owns the temporary file until it has been renamed over the target; removes it otherwise.
class TemporaryFile {
public:
    TemporaryFile(fs::path path, int fd) : path_(std::move(path)), fd_(fd) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!committed_) ::unlink(path_.c_str());
    }

    int fd() const { return fd_; }

    std::error_code close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? std::error_code{} : lastError();
    }

    std::error_code renameOver(const fs::path& target) {
        if (::rename(path_.c_str(), target.c_str()) != 0) return lastError();
        committed_ = true;
        return {};
    }

private:
    fs::path path_;
    int fd_;
    bool committed_ = false;
};

}  // namespace

FileWriteError::FileWriteError(fs::path path, std::error_code reason)
    : std::runtime_error(writeMessage(path, reason.message())), path_(std::move(path)), reason_(reason) {}

FileWriteError::FileWriteError(fs::path path, std::string reason)
    : std::runtime_error(writeMessage(path, std::move(reason))), path_(std::move(path)) {}

FileReadError::FileReadError(fs::path path, std::error_code reason)
    : std::runtime_error(sentence(fmt::format("The file \"{}\" could not be read", path.string()), reason.message())),
      path_(std::move(path)),
      reason_(reason) {}

void writeFileAtomically(const fs::path& target, std::string_view bytes) {
    writeFileAtomically(target, [bytes](std::ostream& out) { out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())); });
}

void writeFileAtomically(const fs::path& target, const std::function<void(std::ostream&)>& produce) {
    const fs::path destination = resolvedTarget(target);
    std::error_code ec;
    if (fs::is_directory(destination, ec)) {
        throw FileWriteError(target, std::make_error_code(std::errc::is_a_directory));
    }
    if (const fs::path parent = destination.parent_path(); !parent.empty()) {
        fs::create_directories(parent, ec);
        if (ec) throw FileWriteError(target, ec);
    }

    fs::path temporaryPath = destination;
    temporaryPath += ".tmp";
    struct stat info {};
    if (::lstat(temporaryPath.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            throw FileWriteError(target, fmt::format("a folder is in the way of its temporary file \"{}\"", temporaryPath.string()));
        }
        // A leftover of an earlier write that did not finish; it holds nothing anyone needs.
        ::unlink(temporaryPath.c_str());
    }

    const int fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) throw FileWriteError(target, lastError());
    TemporaryFile temporary(temporaryPath, fd);

    FileDescriptorBuffer buffer(fd);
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
    if (::stat(destination.c_str(), &existing) == 0 && ::fchmod(fd, existing.st_mode & 07777) != 0) {
        throw FileWriteError(target, lastError());
    }
    if (::fsync(fd) != 0) throw FileWriteError(target, lastError());
    if (ec = temporary.close(); ec) throw FileWriteError(target, ec);
    if (ec = temporary.renameOver(destination); ec) throw FileWriteError(target, ec);
    syncFolder(destination.parent_path());
}

std::string readFile(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw FileReadError(path, lastError());
    std::string contents;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size > 0) contents.reserve(static_cast<std::size_t>(info.st_size));
    std::array<char, 16 * 1024> chunk{};
    for (;;) {
        const ssize_t count = ::read(fd, chunk.data(), chunk.size());
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            const std::error_code reason = lastError();
            ::close(fd);
            throw FileReadError(path, reason);
        }
        contents.append(chunk.data(), static_cast<std::size_t>(count));
    }
    ::close(fd);
    return contents;
}

}  // namespace torvane
