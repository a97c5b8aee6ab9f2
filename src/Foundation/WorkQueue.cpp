/*
 * Writes one line to standard error for an exception, using `describeError` to turn it into text.
 */
#include "Foundation/WorkQueue.hpp"

#include <cstdio>

#include <fmt/format.h>

#include "Foundation/ErrorDescription.hpp"

namespace torvane {

void reportWorkErrorToStandardError(const std::string& queueName, std::exception_ptr error) {
    fmt::print(stderr, "Work on queue {} failed: {}\n", queueName, describeError(error));
}

}  // namespace torvane
