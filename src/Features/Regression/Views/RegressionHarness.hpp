#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Features/Regression/RegressionController.hpp"

namespace torvane {

// What the regression views ask of the runner: whether and what it runs, its catalog, and to
// start and stop runs. The program hands in its `RegressionController`; tests a stand-in.
class RegressionHarness {
public:
    using Completion = std::function<void(TorvaneRegressionReportPayload)>;

    virtual ~RegressionHarness() = default;
    virtual bool isRunning() const = 0;
    virtual std::optional<std::string> runningCaseTitle() const = 0;
    // Calls `changed` whenever the running flag or the running case's title changes.
    virtual std::vector<Subscription> observeRunState(std::function<void()> changed) = 0;
    // None when the catalog failed to load.
    virtual const RegressionCatalog* catalog() const = 0;
    // Nothing when the run started; the completion then receives its report on the main thread.
    virtual std::optional<RegressionStartFailure> start(std::vector<RegressionCase> cases, Completion completion) = 0;
    virtual void stop() = 0;
};

// The runner itself behind the views' interface.
class RegressionControllerHarness final : public RegressionHarness {
public:
    explicit RegressionControllerHarness(RegressionController& controller) : controller_(controller) {}

    bool isRunning() const override { return controller_.isRunning().value(); }
    std::optional<std::string> runningCaseTitle() const override { return controller_.runningCaseTitle().value(); }
    std::vector<Subscription> observeRunState(std::function<void()> changed) override {
        // The controller hands its observables out read-only; subscribing leaves their values alone.
        auto& running = const_cast<Observable<bool>&>(controller_.isRunning());
        auto& title = const_cast<Observable<std::optional<std::string>>&>(controller_.runningCaseTitle());
        std::vector<Subscription> subscriptions;
        subscriptions.push_back(running.subscribe([changed](bool) { changed(); }));
        subscriptions.push_back(title.subscribe([changed](const auto&) { changed(); }));
        return subscriptions;
    }
    const RegressionCatalog* catalog() const override { return controller_.catalog(); }
    std::optional<RegressionStartFailure> start(std::vector<RegressionCase> cases, Completion completion) override {
        return controller_.start(std::move(cases), std::move(completion));
    }
    void stop() override { controller_.stop(); }

private:
    RegressionController& controller_;
};

}  // namespace torvane
