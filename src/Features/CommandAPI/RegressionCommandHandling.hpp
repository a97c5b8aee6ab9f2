#pragma once

#include "Features/CommandAPI/TorvaneCommandPayloads.hpp"
#include "Features/CommandAPI/TorvaneCommandResponse.hpp"
#include "Foundation/Task.hpp"

namespace torvane {

// The regression harness as the command router reaches it; only development builds have one.
// Main thread; it answers every command, never throws.
class RegressionCommandHandling {
public:
    virtual ~RegressionCommandHandling() = default;
    virtual Task<TorvaneCommandResponse> handle(TorvaneRegressionCommand command) = 0;
};

}  // namespace torvane
