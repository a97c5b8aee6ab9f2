#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Features/CommandAPI/TorvaneCommandRequest.hpp"

namespace torvane {

// Words the command-line tool cannot make a request of. `what()` is the full sentence.
class CommandLineUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the words after the tool's name ask for: one request, or the help. The words are those of
// the terminal commands the settings offer ("focus --name 'Safari'", "window place left
// combine-up", "profiles use 'Work'", …) plus the list commands ("status", "apps", "finder
// list", "profiles list", "regression run CASE-ID", "regression run --case ID"). Only the words are judged here; what a
// request means is the running program's judgement.
struct CommandLineInvocation {
    std::optional<TorvaneCommandRequest> request{};  // absent when only the help or the version was asked for
    bool showsHelp = false;
    bool showsVersion = false;                     // "--version" or "version": the tool's own version
    bool printsJSON = false;                       // "--json" or "-j": the response as JSON
    std::optional<std::string> socketPath{};       // "--socket PATH": another program's socket
    bool printsFullEvidence = false;               // "--full-evidence" (regression run): each result's evidence

    bool operator==(const CommandLineInvocation&) const = default;

    // Throws `CommandLineUsageError`.
    static CommandLineInvocation parse(const std::vector<std::string>& words);
};

// The commands and options, for "--help".
std::string commandLineHelpText(std::string_view toolName);

}  // namespace torvane
