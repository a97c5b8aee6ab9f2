#pragma once

#include <string>
#include <string_view>

namespace torvane {

// "/tmp/torvane." + the bundle identifier + ".sock", each user-perceived character of the
// identifier that is not a letter or number (in the Unicode sense), "." or "-" replaced by one
// "-". Each build variant so listens on a path of its own, which clients find without asking.
std::string commandSocketPath(std::string_view bundleIdentifier);

}  // namespace torvane
