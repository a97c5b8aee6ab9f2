#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace torvane::os {

// A file name in /proc is at most this long; longer ones are cut.
inline constexpr std::size_t maximumProcessNameBytes = 255;

// The names a process goes by, from what /proc says of it (any process can rename itself and
// rewrite its command line): the file name of its executable (the target of "exe"), of the first
// word of its "cmdline", and its "comm". Each is valid UTF-8, not empty and at most
// `maximumProcessNameBytes`; repeats are left out.
std::vector<std::string> decodeProcessNames(std::string_view executableTarget, std::string_view commandLine,
                                            std::string_view command);

}  // namespace torvane::os
