#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Features/Regression/FixtureIPCRequest.hpp"
#include "Features/Regression/FixtureIPCResponse.hpp"
#include "Features/Regression/RegressionFixturePreparation.hpp"
#include "Features/Regression/RegressionFixtureSnapshot.hpp"
#include "Foundation/Clock.hpp"
#include "Foundation/Task.hpp"

namespace torvane {

class WorkQueue;

// The runner's conversation with the fixture apps: each command is one exchange on a work queue
// away from the main thread (the socket client blocks), and every answer must carry a snapshot of
// the fixture asked, from the process the runner launched for it. Main thread; failures are
// thrown (`RegressionFixtureClientError`, or the exchange's own error unchanged).
class RegressionFixtureClient {
public:
    static constexpr Duration readinessRetryInterval = std::chrono::milliseconds(100);

    // One blocking request and its answer (`FixtureIPCSocketClient::send` in the program).
    using Exchange = std::function<FixtureIPCResponse(const FixtureIPCRequest& request, FixtureIPCAppIdentity fixture,
                                                      std::optional<std::int64_t> launchedProcess)>;

    RegressionFixtureClient(Exchange exchange, WorkQueue& exchangeQueue, std::function<std::string()> makeRequestID);

    // The process launched for `fixture`; its answers must come from it.
    void setLaunchedProcess(FixtureIPCAppIdentity fixture, std::int64_t processIdentifier);
    void forgetLaunchedProcesses();

    Task<RegressionFixtureSnapshot> sendCommand(FixtureIPCCommand command, std::optional<FixtureIPCPreparation> preparation,
                                                FixtureIPCAppIdentity fixture);
    // Pings every 100 ms until the fixture answers; after `timeout` fails with `readinessTimedOut`,
    // whose detail is the last ping's failure.
    Task<RegressionFixtureSnapshot> waitForReadiness(FixtureIPCAppIdentity fixture, Duration timeout);
    // Asks for the fixture's screens first only when a window needs them; a display beyond them
    // fails before anything is prepared.
    Task<RegressionFixtureSnapshot> prepareFixture(RegressionFixturePreparation preparation, std::string preparationID);
    // One snapshot per fixture, taken in the order of their names.
    Task<std::vector<RegressionFixtureSnapshot>> captureSnapshots(std::set<FixtureIPCAppIdentity> fixtures);

private:
    Exchange exchange_;
    WorkQueue& exchangeQueue_;
    std::function<std::string()> makeRequestID_;
    std::map<FixtureIPCAppIdentity, std::int64_t> launchedProcesses_;
};

}  // namespace torvane
