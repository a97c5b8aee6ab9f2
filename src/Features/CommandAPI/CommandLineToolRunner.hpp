#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "OS/LocalSockets.hpp"

namespace torvane {

// Exit statuses of the command-line tool.
inline constexpr int commandLineExitSuccess = 0;
inline constexpr int commandLineExitFailure = 1;  // the program refused or failed it, or gave no answer in time
inline constexpr int commandLineExitUsage = 2;    // no command in the words, or no program to ask

// The command-line tool: turns its words into one request, sends it to the command socket, prints
// the response (for a person, or as JSON with "--json") and returns the exit status. With "--json"
// the tool's own failures (no program running, no answer, words that make no command) are JSON
// failures on the standard output too, each with its own code. It answers only a server of this
// user, and waits for the answer no longer than the server's own deadline for the command and a
// margin (`commandAnswerTimeout`).
int runCommandLineTool(const std::vector<std::string>& arguments, std::string_view toolName,
                       const std::string& defaultSocketPath, os::LocalSockets& sockets, std::ostream& out,
                       std::ostream& err);

}  // namespace torvane
