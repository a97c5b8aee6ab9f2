#pragma once

namespace torvane {

// What the application shell asks of the regression runner: to end a run (its input guard, replay
// and fixture apps) when the program quits.
class RegressionControlling {
public:
    virtual ~RegressionControlling() = default;
    virtual void shutdown() = 0;
};

}  // namespace torvane
