/*
 * Climbs from the executable's folder and collects the share folders found beside its parents.
 */
#include "App/ProgramDataDirectories.hpp"

#include <system_error>

namespace torvane {

std::vector<std::filesystem::path> programDataDirectories(const std::filesystem::path& executable) {
    std::vector<std::filesystem::path> folders;
    auto folder = executable.parent_path();
    // At most two steps up, stopping at the root: /build/src/App/program tries /build/src, then
    // /build. A folder that cannot be examined is passed over.
    for (int level = 0; level < 2 && folder.has_relative_path(); ++level) {
        folder = folder.parent_path();
        std::error_code error;
        if (std::filesystem::is_directory(folder / "share" / "applications", error)) folders.push_back(folder / "share");
    }
    return folders;
}

std::vector<std::filesystem::path> programDataDirectories() {
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return programDataDirectories(executable);
}

}  // namespace torvane
