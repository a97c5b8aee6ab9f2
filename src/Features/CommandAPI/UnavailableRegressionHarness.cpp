/*
 * Answers each regression command, whatever it asks, with the same failure, so the parameter stays
 * unnamed.
 */
#include "Features/CommandAPI/UnavailableRegressionHarness.hpp"

#include <string>

namespace torvane {

Task<TorvaneCommandResponse> UnavailableRegressionHarness::handle(TorvaneRegressionCommand) {
    co_return TorvaneCommandResponse::failure(std::string(regressionHarnessUnavailableMessage), "regression-unavailable");
}

}  // namespace torvane
