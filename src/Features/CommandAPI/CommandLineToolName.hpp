#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace torvane {

// The name of the command-line tool of a build variant, which is also the file name it is built
// under and linked as: "torvane" (the public identifier, or none), "torvane-debug",
// "torvane-release", "torvane-visual-inspection"; any other identifier gives "torvane-" and a
// lower-case suffix made of its letters, marks, numbers and single dashes ("app" when none).
std::string commandLineToolName(std::optional<std::string_view> bundleIdentifier);

}  // namespace torvane
