#pragma once

#include <string>
#include <string_view>

namespace torvane {

// Text from other programs (URLs, app and window names) as the log shows it: control characters
// escaped ("\x0A"), so it cannot forge lines of the log or of standard error.
std::string printableText(std::string_view text);

}  // namespace torvane
