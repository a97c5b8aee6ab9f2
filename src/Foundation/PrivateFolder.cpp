#include "Foundation/PrivateFolder.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace torvane {
namespace fs = std::filesystem;

namespace {

constexpr mode_t ownerOnlyFolder = 0700;
constexpr mode_t groupAndOther = 0077;

// Tightens what `fd` stands for when it is this user's and of the expected type.
void tighten(int fd, mode_t type, mode_t mode) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || (info.st_mode & S_IFMT) != type || info.st_uid != ::geteuid()) return;
    if ((info.st_mode & groupAndOther) != 0) (void)::fchmod(fd, mode);
}

}  // namespace

bool makePrivateFolder(const fs::path& folder, std::error_code& error) {
    error.clear();
    fs::path built;
    for (const auto& part : folder) {
        built /= part;
        if (::mkdir(built.c_str(), ownerOnlyFolder) != 0 && errno != EEXIST) {
            error = std::error_code(errno, std::generic_category());
            return false;
        }
    }
    // Opened as a folder and not through a link, so a link put in its place is never followed.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        error = std::error_code(errno, std::generic_category());
        return false;
    }
    tighten(fd, S_IFDIR, ownerOnlyFolder);
    ::close(fd);
    return true;
}

void keepFileToOwner(const fs::path& file) {
    // Non-blocking, so a named pipe put there is not waited on; it is then left alone.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    tighten(fd, S_IFREG, 0600);
    ::close(fd);
}

}  // namespace torvane
