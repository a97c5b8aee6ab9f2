/*
 * Finds a user's sockets in a folder by name and owner. The name is tested first, so that only
 * matching entries cost a file status call.
 */
#include "OS/Linux/UserRuntimeFolder.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "OS/ProcessInfo.hpp"

namespace torvane::os {

std::vector<std::string> socketNamesIn(const std::filesystem::path& folder, std::string_view prefix,
                                       std::string_view suffix, std::uint32_t userID, std::size_t limit) {
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    std::size_t seen = 0;
    // seen counts entries that do not match as well. An error while stepping ends the loop and
    // keeps the names found so far.
    for (; !error && entries != std::filesystem::directory_iterator() && seen < limit; entries.increment(error), ++seen) {
        const std::string name = entries->path().filename().string();
        // The length test stops prefix and suffix from sharing characters: "abc" starts with "ab"
        // and ends with "bc", but 3 is less than 4.
        if (name.size() < prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix)) continue;
        if (!holdsSocketOf(entries->path(), userID)) continue;
        names.push_back(name);
    }
    std::ranges::sort(names);
    return names;
}

bool holdsSocketOf(const std::filesystem::path& path, std::uint32_t userID) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode) && status.st_uid == userID;
}

}  // namespace torvane::os
