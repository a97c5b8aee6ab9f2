#pragma once

#include <exception>
#include <string>

namespace torvane {

// The sentence a caught error carries, for a log line or a report: the `what()` of a standard
// exception or of a `CancellationError`, else "an unknown error".
std::string describeError(const std::exception_ptr& error);

}  // namespace torvane
