#pragma once

namespace torvane {

// What the application shell asks of the regression runner: to end a run (its input guard, replay
// and fixture apps) when the program quits.
class RegressionControlling {
public:
    virtual ~RegressionControlling() = default;
    virtual void shutdown() = 0;
};

// Stands in for the regression runner until it exists: it only counts the shutdowns.
class RecordingRegressionController final : public RegressionControlling {
public:
    void shutdown() override { ++shutdownCount_; }
    int shutdownCount() const { return shutdownCount_; }

private:
    int shutdownCount_ = 0;
};

}  // namespace torvane
