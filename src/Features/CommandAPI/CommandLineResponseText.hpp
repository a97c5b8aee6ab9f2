#pragma once

#include <string>

#include "Features/CommandAPI/TorvaneCommandResponse.hpp"

namespace torvane {

// A response as the command-line tool prints it for a person: the message, then the payload one
// item a line. Ends with a line break. With `fullEvidence` each regression result is followed by its
// evidence (mismatches, judged frames, the fixtures' events during the case).
std::string commandLineResponseText(const TorvaneCommandResponse& response, bool fullEvidence = false);

}  // namespace torvane
