/*
 * Asks the desktop's tool for the default app of a MIME type and reduces its output to a checked
 * desktop-file id. The query passes the tool's answer to the parser, which can also be used alone;
 * a failure in either gives nothing.
 */
#include "OS/Linux/DefaultApplicationQuery.hpp"

#include <algorithm>

#include "OS/Linux/ProgramAnswer.hpp"

namespace torvane::os {

std::optional<std::string> desktopIDOfDefaultApplicationAnswer(std::string_view answer) {
    answer = answer.substr(0, answer.find('\n'));
    while (!answer.empty() && (answer.front() == ' ' || answer.front() == '\t')) answer.remove_prefix(1);
    while (!answer.empty() && (answer.back() == ' ' || answer.back() == '\t' || answer.back() == '\r')) answer.remove_suffix(1);
    constexpr std::string_view extension = ".desktop";
    // The strict size test refuses a bare ".desktop", which would leave an empty id.
    // "org.example.Viewer.desktop" yields "org.example.Viewer".
    if (answer.size() <= extension.size() || !answer.ends_with(extension)) return std::nullopt;
    const auto id = answer.substr(0, answer.size() - extension.size());
    // Explicit ranges do not depend on the locale, and a "/" is refused, so the id cannot name a
    // path.
    const bool plain = std::ranges::all_of(id, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    });
    if (!plain) return std::nullopt;
    return std::string(id);
}

std::optional<std::string> queryDefaultApplication(std::string_view mimeType, const std::string& program,
                                                   std::chrono::milliseconds timeout) {
    const auto answer = programAnswer({program, "query", "default", std::string(mimeType)}, timeout);
    if (!answer) return std::nullopt;
    return desktopIDOfDefaultApplicationAnswer(*answer);
}

}  // namespace torvane::os
