#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "Features/CommandAPI/TorvaneCommandResponse.hpp"
#include "OS/LocalSockets.hpp"

namespace torvane {

// Exit statuses of the command-line tool.
inline constexpr int commandLineExitSuccess = 0;
// The program refused or failed it, or gave no answer in time; or a regression run that did not pass.
inline constexpr int commandLineExitFailure = 1;
inline constexpr int commandLineExitUsage = 2;    // no command in the words, or no program to ask

// The command-line tool: turns its words into one request, sends it to the command socket, prints
// the response (for a person, or as JSON with "--json") and returns the exit status. With "--json"
// the tool's own failures (no program running, no answer, words that make no command) are JSON
// failures on the standard output too, each with its own code. It answers only a server of this
// user, and waits for the answer no longer than the server's own deadline for the command and a
// margin (`commandAnswerTimeout`).
// The exit status of an answer: failure for a refusal, and for a regression run whose outcome is
// not "passed" (failed cases, a stop, fixtures that did not start), which is answered ok.
int commandLineExitStatus(const TorvaneCommandResponse& response);

int runCommandLineTool(const std::vector<std::string>& arguments, std::string_view toolName,
                       const std::string& defaultSocketPath, os::LocalSockets& sockets, std::ostream& out,
                       std::ostream& err);

}  // namespace torvane
