#pragma once

#include <string_view>

#include "Features/CommandAPI/RegressionCommandHandling.hpp"

namespace torvane {

inline constexpr std::string_view regressionHarnessUnavailableMessage =
    "The regression harness is not available in this build.";

// Answers the regression commands of a development build until its regression harness exists:
// every action is refused as unavailable, saying that the harness itself is what is missing
// (not the build variant), and nothing claims a list, a run or a status it does not have.
class UnavailableRegressionHarness final : public RegressionCommandHandling {
public:
    Task<TorvaneCommandResponse> handle(TorvaneRegressionCommand command) override;
};

}  // namespace torvane
