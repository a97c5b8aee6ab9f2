#pragma once

#include <string_view>
#include <vector>

namespace torvane {

// The lines of a script text. Every line-break character (LF, VT, FF, CR, U+0085, U+2028, U+2029)
// breaks a line of its own, so CR LF leaves an empty line between; the views point into `text`.
std::vector<std::string_view> replayScriptLines(std::string_view text);

}  // namespace torvane
