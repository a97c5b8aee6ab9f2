/*
 * Gives each command a new request id, runs the blocking exchange on the work queue and passes the
 * answer through makeFixtureSnapshot before a caller sees it. Waiting, preparing and capturing are
 * all built on sendCommand, so they share its checks. The methods also share the map of launched
 * processes: a fixture's process must be recorded before a command is sent for the answer to be
 * held to it, and with no entry only the fixture's identity is compared.
 */
#include "Features/Regression/RegressionFixtureClient.hpp"

#include <exception>

#include "Features/Regression/RegressionFixtureClientError.hpp"
#include "Features/Regression/RegressionFixtureMessages.hpp"
#include "Foundation/Completion.hpp"
#include "Foundation/WorkQueue.hpp"

namespace torvane {

// The queue is kept by reference, so it must outlive the client and every command still running.
RegressionFixtureClient::RegressionFixtureClient(Exchange exchange, WorkQueue& exchangeQueue,
                                                 std::function<std::string()> makeRequestID)
    : exchange_(std::move(exchange)), exchangeQueue_(exchangeQueue), makeRequestID_(std::move(makeRequestID)) {}

void RegressionFixtureClient::setLaunchedProcess(FixtureIPCAppIdentity fixture, std::int64_t processIdentifier) {
    // Replaces an earlier entry, so after a relaunch answers are checked against the newest
    // process.
    launchedProcesses_[fixture] = processIdentifier;
}

void RegressionFixtureClient::forgetLaunchedProcesses() { launchedProcesses_.clear(); }

Task<RegressionFixtureSnapshot> RegressionFixtureClient::sendCommand(FixtureIPCCommand command,
                                                                     std::optional<FixtureIPCPreparation> preparation,
                                                                     FixtureIPCAppIdentity fixture) {
    FixtureIPCRequest request{.version = FixtureIPCProtocol::version,
                              .requestID = makeRequestID_(),
                              .command = command,
                              .preparation = std::move(preparation)};
    // Looked up before the exchange is awaited, so a command already under way keeps the process
    // it started with even if the map changes meanwhile.
    const auto found = launchedProcesses_.find(fixture);
    const std::optional<std::int64_t> launched =
        found == launchedProcesses_.end() ? std::nullopt : std::optional(found->second);
    // Named: g++ 12 destroys a lambda written inside a co_await expression twice.
    auto exchange = [exchange = exchange_, request = std::move(request), fixture, launched] {
        // Runs on the exchange queue with the closure's own copies, so it reads no member of the
        // client there.
        return exchange(request, fixture, launched);
    };
    const FixtureIPCResponse response = co_await runOn(exchangeQueue_, std::move(exchange));
    co_return makeFixtureSnapshot(response, fixture, launched);
}

Task<RegressionFixtureSnapshot> RegressionFixtureClient::waitForReadiness(FixtureIPCAppIdentity fixture, Duration timeout) {
    const TaskContext context = co_await currentContext();
    const MonotonicTime deadline = deadlineAfter(context.clock().now(), timeout);
    std::optional<std::string> lastFailure;
    for (;;) {
        // The deadline is tested only between pings: one begun in time may still succeed after it.
        // If it has passed on the first turn, no ping is sent and the error has no detail.
        if (context.clock().now() >= deadline) {
            throw RegressionFixtureClientError::readinessTimedOut(std::string(fixtureAppName(fixture)), lastFailure);
        }
        try {
            co_return co_await sendCommand(FixtureIPCCommand::ping, std::nullopt, fixture);
        } catch (const std::exception& error) {
            // Any standard exception counts as not ready yet, including an identity mismatch from
            // a stale process, so the wait goes on until the right one answers.
            lastFailure = error.what();
        }
        // Placed after the handler because C++ forbids co_await inside a catch block. With pings
        // that fail at once and a timeout of 250 ms, pings go out at about 0, 100 and 200 ms, and
        // the check near 300 ms throws.
        co_await sleepFor(readinessRetryInterval);
    }
}

Task<RegressionFixtureSnapshot> RegressionFixtureClient::prepareFixture(RegressionFixturePreparation preparation,
                                                                        std::string preparationID) {
    std::vector<RegressionFixtureScreenSnapshot> screens;
    // When no window needs screens the list stays empty, and the conversion below returns before
    // reading it.
    if (fixturePreparationNeedsScreens(preparation)) {
        screens = (co_await sendCommand(FixtureIPCCommand::snapshot, std::nullopt, preparation.application)).screens;
    }
    FixtureIPCPreparation request = makeFixturePreparation(preparation, preparationID, screens);
    co_return co_await sendCommand(FixtureIPCCommand::prepare, std::move(request), preparation.application);
}

Task<std::vector<RegressionFixtureSnapshot>> RegressionFixtureClient::captureSnapshots(std::set<FixtureIPCAppIdentity> fixtures) {
    std::vector<RegressionFixtureSnapshot> snapshots;
    // Fixtures are asked one after another, and the first failure ends the capture without a
    // partial result.
    for (const auto fixture : fixtureSnapshotOrder(fixtures)) {
        snapshots.push_back(co_await sendCommand(FixtureIPCCommand::snapshot, std::nullopt, fixture));
    }
    co_return snapshots;
}

}  // namespace torvane
