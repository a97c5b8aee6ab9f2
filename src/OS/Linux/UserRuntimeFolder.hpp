#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OS/LocalSocketPath.hpp"

namespace torvane::os {

class ProcessInfo;

// The names in `folder` that start with `prefix` and end with `suffix` and are sockets, sorted; at
// most `limit` entries of the folder are looked at.
std::vector<std::string> socketNamesIn(const std::filesystem::path& folder, std::string_view prefix,
                                       std::string_view suffix, std::size_t limit = 4096);

}  // namespace torvane::os
