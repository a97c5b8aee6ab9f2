/*
 * Raises real signals in the test process and checks that a listener hands them to its callback
 * through the event loop, and that the previous handler returns when the listener is destroyed. A
 * second signal that arrives while the first is still unhandled must kill the process, so that
 * case runs in a child process.
 */
#include "OS/Qt/QtTerminationSignals.hpp"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <vector>

#include "OS/Qt/QtEventLoopWaiting.hpp"

namespace torvane::os::qt_termination_signals_tests {
namespace {

// A signal handler may write this type without tearing, and volatile makes the test read the value
// anew after a raise.
volatile sig_atomic_t previousHandlerCalls = 0;
void previousHandler(int) { previousHandlerCalls = previousHandlerCalls + 1; }

TEST(QtTerminationSignalsTest, ATerminationSignalReachesTheMainThreadAndTheOldHandlerComesBack) {
    struct sigaction old {};
    struct sigaction mine {};
    mine.sa_handler = previousHandler;
    sigemptyset(&mine.sa_mask);
    ASSERT_EQ(::sigaction(SIGUSR1, &mine, &old), 0);
    previousHandlerCalls = 0;
    {
        std::vector<int> received;
        QtTerminationSignals signals([&](int number) { received.push_back(number); }, {SIGUSR1, SIGUSR2});
        ::raise(SIGUSR1);
        // Nothing runs inside the handler: the call comes through the event loop.
        EXPECT_TRUE(received.empty());
        EXPECT_TRUE(testing::processEventsUntil([&] { return received.size() == 1; }));
        ::raise(SIGUSR2);
        EXPECT_TRUE(testing::processEventsUntil([&] { return received.size() == 2; }));
        EXPECT_EQ(received, (std::vector<int>{SIGUSR1, SIGUSR2}));
        // While the listener lived, its handler stood in place of the previous one instead of
        // calling on to it.
        EXPECT_EQ(previousHandlerCalls, 0);
    }
    ::raise(SIGUSR1);
    EXPECT_EQ(previousHandlerCalls, 1);
    ::sigaction(SIGUSR1, &old, nullptr);
}

TEST(QtTerminationSignalsTest, ASecondSignalBeforeTheFirstWasHandledEndsTheProcess) {
    // This style starts the test binary afresh for the child instead of continuing in a plain
    // fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // If the second signal did not kill the child, it would reach the exit with code 0 and the
    // expected death by signal would fail.
    EXPECT_EXIT(
        {
            QtTerminationSignals signals([](int) {}, {SIGUSR2});
            // The event loop never runs, as when the program is stuck.
            ::raise(SIGUSR2);
            ::raise(SIGUSR2);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGUSR2), "");
}

TEST(QtTerminationSignalsTest, OnlyOneMayListenAtATime) {
    QtTerminationSignals first([](int) {}, {SIGUSR2});
    EXPECT_THROW(QtTerminationSignals([](int) {}, {SIGUSR2}), std::logic_error);
}

}  // namespace
}  // namespace torvane::os::qt_termination_signals_tests
