#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace torvane::os {

// The contents of a small file the system writes or a user may have edited (a desktop entry, a
// sysfs attribute): only when it is a regular file (also behind a link) of at most `limit` bytes
// that can be read, nothing otherwise. Never waits on a pipe or a device.
std::optional<std::string> readSmallRegularFile(const std::filesystem::path& file, std::size_t limit);

}  // namespace torvane::os
