#pragma once

#include <filesystem>
#include <optional>

#include "Foundation/Expected.hpp"
#include "OS/PathOccupant.hpp"

namespace torvane::os {

// A lock one process at a time holds, for as long as it keeps this object: an advisory lock
// (flock) on a regular file of this user's. The system lets it go when the process ends, however
// it ends, so no lock outlives a crash; programs the holder starts do not inherit it. The file
// itself stays: removing it could let two processes each lock a file of that name.
class InstanceLock {
public:
    enum class Failure {
        heldElsewhere,  // another process holds it
        blocked,        // the path holds something other than a regular file of this user
        failed,         // the file could not be made or locked; `error` says why
    };
    struct Refusal {
        Failure failure = Failure::failed;
        // What is at the path, for `blocked`.
        std::optional<PathOccupant> occupant{};
        // The system's error number, for `failed`.
        int error = 0;
    };

    // Never waits: a lock held elsewhere is refused at once. Makes the file (owner-only) when
    // there is none, never following a link.
    static std::expected<InstanceLock, Refusal> acquire(const std::filesystem::path& path);

    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock();

    const std::filesystem::path& path() const { return path_; }

private:
    InstanceLock(std::filesystem::path path, int descriptor) : path_(std::move(path)), descriptor_(descriptor) {}

    std::filesystem::path path_;
    int descriptor_ = -1;
};

}  // namespace torvane::os
