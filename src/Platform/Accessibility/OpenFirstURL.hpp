#pragma once

#include <span>
#include <string>
#include <string_view>

#include "OS/Workspace.hpp"

namespace torvane {

// Whether a text can be handed to the workspace as a URL: a scheme (a letter, then letters,
// digits, "+", "-" or "."), a colon, and only characters a URL may carry (no white space, control
// or non-ASCII characters, no "<", ">", quotes, braces, "|", "\", "^" or "`"; "%" only before two
// hexadecimal digits).
bool isOpenableURLText(std::string_view text);

// Opens the first of `urls` that is a URL and that the workspace agrees to open; texts that are
// no URL are skipped. Stops at the first success and reports nothing when none opens.
void openFirstURL(std::span<const std::string> urls, os::Workspace& workspace);

}  // namespace torvane
