#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace torvane::os {

// More than any answer a desktop tool gives (a setting's value, a desktop-file name); the rest of a
// longer one is not read.
inline constexpr std::size_t programAnswerBytes = 4096;

// What a short-lived program (the first argument: a path, or a name looked up in "PATH") writes to
// its standard output, read up to `maximumBytes`; nothing when it cannot be started, ends other than
// with status 0, or is still running after `timeout` (it is killed then). Its arguments are handed
// over as they are: no shell sees them. Its standard input and error are "/dev/null". The answer is
// another program's output: callers check what they take from it.
std::optional<std::string> programAnswer(const std::vector<std::string>& arguments, std::chrono::milliseconds timeout,
                                         std::size_t maximumBytes = programAnswerBytes);

}  // namespace torvane::os
