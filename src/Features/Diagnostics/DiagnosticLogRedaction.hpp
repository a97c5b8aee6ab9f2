#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace torvane {

// Takes user data out of the program's log lines before they leave the machine: home paths,
// window titles, app names, candidate lists and the texts of notices. Lines are logged in the
// clear and redacted only here, when exported.
//
// Applied in this order:
// 1. The sentence-form lines the program writes ("Notice: <text>", "Could not find running app for
//    <name>", ...): the user's part of a line of a known form is replaced whole.
// 2. A home path ("/home/", "/Users/", or the user's own home folder) is redacted from there to
//    the next quote or the end of its line, so a path with blanks leaks nothing.
// 3. "candidates=" and "windows=" take everything after them; "target=" and "window=" run to the
//    next key of theirs, and "app=", "title=" and "owner=" to the next key of theirs (or the end).
//    Values may hold line breaks: they are redacted whole.
class DiagnosticLogRedaction {
public:
    // `homeFolder` is the user's home, redacted like "/home/" when it lies elsewhere ("/root").
    explicit DiagnosticLogRedaction(std::string homeFolder = {});

    std::string redactMessage(std::string_view message) const;
    // A text inside a stored report: from the first home path on, everything is dropped;
    // otherwise as a log message.
    std::string redactPayloadText(std::string_view text) const;

private:
    std::string redactHomePaths(std::string text) const;

    std::vector<std::string> homePrefixes_;
};

}  // namespace torvane
