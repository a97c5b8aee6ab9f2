#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace torvane::os {

class ProcessInfo;

// `identifier` (a bundle identifier) as part of a socket file's name: each user-perceived character
// that is not a letter or number (in the Unicode sense), "." or "-" becomes one "-", judged by its
// first scalar. The identifiers of our own builds and fixture apps come out unchanged.
std::string socketNameComponent(std::string_view identifier);

// The user's runtime folder ("XDG_RUNTIME_DIR", when it names an absolute path): made by the
// session for this user alone (mode 0700), so no other user can take a socket path inside it.
std::optional<std::filesystem::path> userRuntimeFolder(const ProcessInfo& processInfo);

}  // namespace torvane::os
