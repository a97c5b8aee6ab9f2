#include "OS/Linux/InstanceLock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace torvane::os {
namespace {

std::unexpected<InstanceLock::Refusal> lockRefused(InstanceLock::Failure failure, const std::filesystem::path& path,
                                               int error = 0) {
    InstanceLock::Refusal refusal{failure, std::nullopt, error};
    if (failure == InstanceLock::Failure::blocked) refusal.occupant = pathOccupant(path.string());
    return std::unexpected(refusal);
}

// Opens the file at `path`, making it when there is none: -1 with errno when neither works.
int openOrMake(const std::filesystem::path& path) {
    // No link is followed, and a FIFO put there does not hold the open up.
    constexpr int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int existing = ::open(path.c_str(), flags);
        if (existing >= 0 || errno != ENOENT) return existing;
        const int made = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0600);
        if (made >= 0 || errno != EEXIST) return made;
        // Someone made it between the two: open theirs.
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

std::expected<InstanceLock, InstanceLock::Refusal> InstanceLock::acquire(const std::filesystem::path& path) {
    const int descriptor = openOrMake(path);
    if (descriptor < 0) {
        const int error = errno;
        // A link, a folder, a socket, or another user's file that refuses us: say what is there.
        if (const auto occupant = pathOccupant(path.string());
            occupant && (occupant->kind != PathOccupant::Kind::regularFile || occupant->ownerUserID != ::geteuid())) {
            return lockRefused(Failure::blocked, path);
        }
        return lockRefused(Failure::failed, path, error);
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) {
        ::close(descriptor);
        return lockRefused(Failure::blocked, path);
    }
    for (;;) {
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) return InstanceLock(path, descriptor);
        if (errno == EINTR) continue;
        const int error = errno;
        ::close(descriptor);
        if (error == EWOULDBLOCK) return lockRefused(Failure::heldElsewhere, path);
        return lockRefused(Failure::failed, path, error);
    }
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : path_(std::move(other.path_)), descriptor_(std::exchange(other.descriptor_, -1)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0) ::close(descriptor_);
        path_ = std::move(other.path_);
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

InstanceLock::~InstanceLock() {
    // Closing the only descriptor of the open file lets the lock go.
    if (descriptor_ >= 0) ::close(descriptor_);
}

}  // namespace torvane::os
