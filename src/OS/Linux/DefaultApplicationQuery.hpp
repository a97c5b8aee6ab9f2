#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace torvane::os {

// The desktop-file id (without ".desktop") of the desktop's default app for a MIME type, as the
// desktop's own tool answers it ("<program> query default <type>", by default "xdg-mime"); nothing
// when the tool is missing, fails, takes longer than `timeout`, or answers something that is no
// desktop-file name. The answer is another program's output: read to a bound and checked.
std::optional<std::string> queryDefaultApplication(std::string_view mimeType, const std::string& program = "xdg-mime",
                                                   std::chrono::milliseconds timeout = std::chrono::seconds(3));

// The desktop-file id in one answer of that tool: its first line, trimmed, ending in ".desktop",
// made of letters, digits and "-", "_", "." only.
std::optional<std::string> desktopIDOfDefaultApplicationAnswer(std::string_view answer);

}  // namespace torvane::os
