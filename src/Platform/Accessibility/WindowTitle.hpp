#pragma once

#include <string>
#include <string_view>

namespace torvane {

// A window's title as the program reports it: trimmed of white space and line breaks, or the
// localized "Untitled Window" when nothing is left.
std::string normalizedWindowTitle(std::string_view title);
// `normalizedWindowTitle`, in the title's own storage: a title read for the snapshot is not copied.
std::string normalizedWindowTitleInPlace(std::string title);

}  // namespace torvane
