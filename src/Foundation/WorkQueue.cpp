#include "Foundation/WorkQueue.hpp"

#include <cstdio>
#include <stdexcept>

#include <fmt/format.h>

namespace torvane {

void reportWorkErrorToStandardError(const std::string& queueName, std::exception_ptr error) {
    std::string what = "an unknown error";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    fmt::print(stderr, "Work on queue {} failed: {}\n", queueName, what);
}

}  // namespace torvane
