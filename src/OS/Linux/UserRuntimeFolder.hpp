#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvane::os {

class ProcessInfo;

// The user's runtime folder ("XDG_RUNTIME_DIR") when it is fit for the user's sockets: an absolute
// path to a folder itself (not a link), owned by this user, that nobody else may enter. Anything
// else (unset, relative, shared, another user's) is absent, so the caller falls back as a session
// without one must.
std::optional<std::filesystem::path> userRuntimeFolder(const ProcessInfo& processInfo);

// The names in `folder` that start with `prefix` and end with `suffix` and are sockets, sorted; at
// most `limit` entries of the folder are looked at.
std::vector<std::string> socketNamesIn(const std::filesystem::path& folder, std::string_view prefix,
                                       std::string_view suffix, std::size_t limit = 4096);

}  // namespace torvane::os
