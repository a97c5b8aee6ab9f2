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

// The user's runtime folder ("XDG_RUNTIME_DIR") when it is fit for the user's sockets: an absolute
// path to a folder itself (not a link), owned by this user, that nobody else may enter. Anything
// else (unset, relative, shared, another user's) is absent, so the caller falls back as a session
// without one must.
std::optional<std::filesystem::path> userRuntimeFolder(const ProcessInfo& processInfo);

}  // namespace torvane::os
