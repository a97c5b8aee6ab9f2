#include "OS/Linux/SmallRegularFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace torvane::os {

std::optional<std::string> readSmallRegularFile(const std::filesystem::path& file, std::size_t limit) {
    // Opened without waiting (a pipe put there would block an ordinary open), then checked on the
    // descriptor itself, so nothing can be swapped in between.
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) return std::nullopt;
    std::optional<std::string> contents;
    struct stat status {};
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
        // One byte past the limit, so a file that grew since is caught too.
        std::string text(limit + 1, '\0');
        std::size_t filled = 0;
        bool failed = false;
        while (filled < text.size()) {
            const auto count = ::read(descriptor, text.data() + filled, text.size() - filled);
            if (count < 0 && errno == EINTR) continue;
            if (count < 0) failed = true;
            if (count <= 0) break;
            filled += static_cast<std::size_t>(count);
        }
        if (!failed && filled <= limit) {
            text.resize(filled);
            contents = std::move(text);
        }
    }
    ::close(descriptor);
    return contents;
}

}  // namespace torvane::os
