#pragma once

#include <chrono>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Clock.hpp"
#include "OS/LocalSockets.hpp"

namespace torvane {

// Exit statuses of the command-line tool.
inline constexpr int commandLineExitSuccess = 0;
inline constexpr int commandLineExitFailure = 1;  // the program answered with a failure
inline constexpr int commandLineExitUsage = 2;    // no command in the words, or no program answering

// The command-line tool: turns its words into one request, sends it to the command socket, prints
// the response (for a person, or as JSON with "--json") and returns the exit status. It answers
// only a server of this user: a socket that another user put at the path is not trusted with the
// request. `answerTimeout` bounds the wait for the answer (the server answers a regression run in
// at most 360 seconds).
int runCommandLineTool(const std::vector<std::string>& arguments, std::string_view toolName,
                       const std::string& defaultSocketPath, os::LocalSockets& sockets, std::ostream& out,
                       std::ostream& err, Duration answerTimeout = std::chrono::seconds(400));

}  // namespace torvane
