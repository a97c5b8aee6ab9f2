#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OS/LocalSocketPath.hpp"

namespace torvane::os {

class ProcessInfo;

// The names in `folder` that start with `prefix` and end with `suffix` and are sockets owned by
// `userID`, sorted; at most `limit` entries of the folder are looked at. In a folder every user
// shares, another user's socket is no program of ours.
std::vector<std::string> socketNamesIn(const std::filesystem::path& folder, std::string_view prefix,
                                       std::string_view suffix, std::uint32_t userID, std::size_t limit = 4096);

// Whether `path` itself (not a link's target) is a socket owned by `userID`.
bool holdsSocketOf(const std::filesystem::path& path, std::uint32_t userID);

}  // namespace torvane::os
