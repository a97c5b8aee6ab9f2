/*
 * Runs the fixture client on a manual clock, executor and work queue, so that waits of several
 * seconds finish at once and in a fixed order. The client gets a function that takes the place of
 * the exchange with a fixture, the queue, and a source of request ids. A test scripts `answer`,
 * starts one of the client's tasks, settles, and then checks the task's result together with the
 * recorded exchanges. Time moves only where a test advances the clock, so a task that waits stays
 * pending until then.
 */
#include "Features/Regression/RegressionFixtureClient.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "Features/Regression/RegressionFixtureClientError.hpp"
#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "Foundation/ManualWorkQueue.hpp"
#include "Foundation/TaskHandle.hpp"

namespace torvane::regression_fixture_client_tests {
namespace {

using Kind = RegressionFixtureClientError::Kind;

// Fixtures that answer from a script: each exchange is recorded, and answered by `answer` (which
// may throw as a socket failure would).
class RegressionFixtureClientTest : public ::testing::Test {
protected:
    // `launched` is the process the client passed along for that fixture, and is empty when none
    // was set. `at` is manual clock time, so differences between entries are exact.
    struct Exchanged {
        FixtureIPCCommand command;
        FixtureIPCAppIdentity fixture;
        std::optional<std::int64_t> launched;
        MonotonicTime at;
    };

    // The answer carries the request's own id. The single screen is 900 high but only 875 of that
    // is visible, so a result computed from the wrong height shows up.
    static FixtureIPCResponse snapshotOf(const FixtureIPCRequest& request, FixtureIPCAppIdentity fixture, std::int64_t process) {
        FixtureIPCSnapshotPayload snapshot;
        snapshot.fixture = fixture;
        snapshot.processIdentifier = process;
        snapshot.screens = {{.id = "a", .frame = {0, 0, 1440, 900}, .visibleFrame = {0, 0, 1440, 875}}};
        return FixtureIPCResponse::success(request.requestID, "ok", "ok", snapshot);
    }

    // A task that needs no time to pass is already done when its handle comes back. One that waits
    // on the clock needs an advance and another settle().
    template <typename T>
    TaskHandle<T> start(Task<T> task) {
        auto handle = spawn(context, std::move(task));
        settle();
        return handle;
    }

    // Runs the exchanges and what they resume until nothing is left to do at this time.
    void settle() {
        // Work on the queue can resume tasks on the executor and the reverse, so one pass over
        // each is not enough. The sum makes both run in each pass, where `||` would skip the
        // second whenever the first had work. The loop ends on a pass in which neither ran
        // anything.
        while (executor.runUntilIdle() + queue.runAll() > 0) {
        }
    }

    // The order of these members matters: the clock is built on the executor, the context on both,
    // and the client comes last because its functions use the members above it. Destruction runs
    // the other way, so the client goes first.
    ManualExecutor executor;
    ManualClock clock{executor};
    TaskContext context{executor, clock};
    ManualWorkQueue queue;
    std::vector<Exchanged> exchanges;
    // Read anew at each exchange, so a test can replace it between two calls of the same client.
    std::function<FixtureIPCResponse(const FixtureIPCRequest&, FixtureIPCAppIdentity)> answer =
        [](const FixtureIPCRequest& request, FixtureIPCAppIdentity fixture) { return snapshotOf(request, fixture, 77); };
    int requestCount = 0;
    RegressionFixtureClient client{
        [this](const FixtureIPCRequest& request, FixtureIPCAppIdentity fixture, std::optional<std::int64_t> launched) {
            // Recorded before answering, so an exchange whose answer throws still counts.
            exchanges.push_back({request.command, fixture, launched, clock.now()});
            return answer(request, fixture);
        },
        queue, [this] { return "request-" + std::to_string(++requestCount); }};
};

// The pings at 0, 100 and 200 ms are refused and the one at 300 ms is answered, which makes four
// exchanges.
TEST_F(RegressionFixtureClientTest, AFixtureThatStartsSlowlyIsPingedEveryTenthOfASecond) {
    int refusals = 3;
    answer = [&](const FixtureIPCRequest& request, FixtureIPCAppIdentity fixture) {
        if (refusals-- > 0) throw std::runtime_error("Connection refused");
        return snapshotOf(request, fixture, 77);
    };
    const MonotonicTime began = clock.now();
    auto ready = start(client.waitForReadiness(FixtureIPCAppIdentity::mail, std::chrono::seconds(8)));
    // Time goes forward in steps of one ping interval with a settle after each, because the wait
    // for the next ping can begin only once the current one has been answered or refused.
    for (int step = 0; step < 3 && !ready.isDone(); ++step) {
        clock.advance(std::chrono::milliseconds(100));
        settle();
    }
    ASSERT_TRUE(ready.isDone());
    EXPECT_EQ(ready.result().application, FixtureIPCAppIdentity::mail);
    ASSERT_EQ(exchanges.size(), 4u);
    EXPECT_EQ(exchanges.back().command, FixtureIPCCommand::ping);
    EXPECT_EQ(exchanges.back().at - began, std::chrono::milliseconds(300));
}

// With a limit of 250 ms there are pings at 0, 100 and 200 ms. The step to 300 ms is past the
// limit, so no fourth ping is sent.
TEST_F(RegressionFixtureClientTest, ReadinessFailsWithTheLastPingsFailureOrAtOnceWithoutTime) {
    answer = [](const FixtureIPCRequest&, FixtureIPCAppIdentity) -> FixtureIPCResponse {
        throw std::runtime_error("Connection refused");
    };
    auto late = start(client.waitForReadiness(FixtureIPCAppIdentity::calendar, std::chrono::milliseconds(250)));
    for (int step = 0; step < 3; ++step) {
        clock.advance(std::chrono::milliseconds(100));
        settle();
    }
    ASSERT_TRUE(late.isDone());
    try {
        late.result();
        FAIL() << "the wait ended without an error";
    } catch (const RegressionFixtureClientError& error) {
        EXPECT_EQ(error.kind(), Kind::readinessTimedOut);
        EXPECT_STREQ(error.what(), "Timed out waiting for Blank Calendar: Connection refused");
    }
    EXPECT_EQ(exchanges.size(), 3u);

    exchanges.clear();
    // A zero timeout fails before the first ping. There is then no ping failure to quote, and the
    // message ends after the fixture's name.
    auto never = start(client.waitForReadiness(FixtureIPCAppIdentity::calendar, Duration::zero()));
    ASSERT_TRUE(never.isDone());
    EXPECT_THROW(
        {
            try {
                never.result();
            } catch (const RegressionFixtureClientError& error) {
                EXPECT_STREQ(error.what(), "Timed out waiting for Blank Calendar.");
                // Thrown on so that the outer EXPECT_THROW can check the type after the text was
                // checked here.
                throw;
            }
        },
        RegressionFixtureClientError);
    EXPECT_TRUE(exchanges.empty());
}

TEST_F(RegressionFixtureClientTest, APreparationAsksForScreensOnlyWhenAWindowNeedsThem) {
    RegressionFixturePreparation plain{.application = FixtureIPCAppIdentity::safari, .windows = {{.id = "w"}}};
    auto first = start(client.prepareFixture(plain, "run-1"));
    ASSERT_TRUE(first.isDone());
    first.result();
    ASSERT_EQ(exchanges.size(), 1u);
    EXPECT_EQ(exchanges[0].command, FixtureIPCCommand::prepare);

    exchanges.clear();
    // A frame given in fractions can only be turned into points with the fixture's screens, so a
    // snapshot request now comes before the prepare request.
    plain.windows[0].frame = RegressionNormalizedFrame{0, 0, 0.5, 1};
    FixtureIPCRequest prepared;
    answer = [&](const FixtureIPCRequest& request, FixtureIPCAppIdentity fixture) {
        if (request.command == FixtureIPCCommand::prepare) prepared = request;
        return snapshotOf(request, fixture, 77);
    };
    auto second = start(client.prepareFixture(plain, "run-2"));
    ASSERT_TRUE(second.isDone());
    second.result();
    ASSERT_EQ(exchanges.size(), 2u);
    EXPECT_EQ(exchanges[0].command, FixtureIPCCommand::snapshot);
    EXPECT_EQ(exchanges[1].command, FixtureIPCCommand::prepare);
    ASSERT_TRUE(prepared.preparation);
    EXPECT_EQ(prepared.preparation->id, "run-2.safari");
    // Half of the width 1440 is 720, and the full visible height is 875.
    EXPECT_EQ(prepared.preparation->windows[0].frame, (FixtureIPCRect{0, 0, 720, 875}));

    // Display 2 of a one-screen fixture: nothing is prepared.
    exchanges.clear();
    plain.windows[0].display = 2;
    auto third = start(client.prepareFixture(plain, "run-3"));
    ASSERT_TRUE(third.isDone());
    // The screens had to be asked for to find out that there is no second one, so the snapshot
    // request is sent and the prepare request is not.
    EXPECT_THROW(third.result(), RegressionFixtureClientError);
    ASSERT_EQ(exchanges.size(), 1u);
    EXPECT_EQ(exchanges[0].command, FixtureIPCCommand::snapshot);
}

// The launched process goes with every exchange, and a snapshot of another process is refused.
TEST_F(RegressionFixtureClientTest, SnapshotsComeInNameOrderFromTheLaunchedProcesses) {
    // The scripted answers all come from process 77. Safari matches, messages (78) does not, and
    // calendar has no launched process to compare with. In name order calendar passes, messages
    // fails, and safari is never asked, hence two exchanges.
    client.setLaunchedProcess(FixtureIPCAppIdentity::safari, 77);
    client.setLaunchedProcess(FixtureIPCAppIdentity::messages, 78);
    auto capture = start(client.captureSnapshots(
        {FixtureIPCAppIdentity::safari, FixtureIPCAppIdentity::calendar, FixtureIPCAppIdentity::messages}));
    ASSERT_TRUE(capture.isDone());
    EXPECT_THROW(capture.result(), RegressionFixtureClientError);
    ASSERT_EQ(exchanges.size(), 2u);
    EXPECT_EQ(exchanges[0].fixture, FixtureIPCAppIdentity::calendar);
    EXPECT_EQ(exchanges[0].launched, std::nullopt);
    EXPECT_EQ(exchanges[1].fixture, FixtureIPCAppIdentity::messages);
    EXPECT_EQ(exchanges[1].launched, 78);

    exchanges.clear();
    // Setting the process again replaces the earlier one, and all three fixtures now agree with
    // the answers.
    client.setLaunchedProcess(FixtureIPCAppIdentity::messages, 77);
    auto again = start(client.captureSnapshots(
        {FixtureIPCAppIdentity::safari, FixtureIPCAppIdentity::calendar, FixtureIPCAppIdentity::messages}));
    ASSERT_TRUE(again.isDone());
    const auto snapshots = again.result();
    ASSERT_EQ(snapshots.size(), 3u);
    EXPECT_EQ(snapshots[0].application, FixtureIPCAppIdentity::calendar);
    EXPECT_EQ(snapshots[1].application, FixtureIPCAppIdentity::messages);
    EXPECT_EQ(snapshots[2].application, FixtureIPCAppIdentity::safari);
    EXPECT_EQ(exchanges[2].launched, 77);
}

// The answer holds a complete snapshot of the right fixture, so only its `ok` flag can cause the
// failure.
TEST_F(RegressionFixtureClientTest, AFailedCommandFailsEvenWithASnapshot) {
    answer = [](const FixtureIPCRequest& request, FixtureIPCAppIdentity fixture) {
        auto response = snapshotOf(request, fixture, 77);
        response.ok = false;
        response.code = "busy";
        response.message = "Still opening windows";
        return response;
    };
    auto sent = start(client.sendCommand(FixtureIPCCommand::snapshot, std::nullopt, FixtureIPCAppIdentity::mail));
    ASSERT_TRUE(sent.isDone());
    try {
        sent.result();
        FAIL() << "no error";
    } catch (const RegressionFixtureClientError& error) {
        EXPECT_STREQ(error.what(), "Fixture command failed (busy): Still opening windows");
    }
}

}  // namespace
}  // namespace torvane::regression_fixture_client_tests
