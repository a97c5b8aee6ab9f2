#include <chrono>

#include <gtest/gtest.h>

#include "OS/X11/X11MessagingTimeouts.hpp"

namespace torvane::os::x11_messaging_timeouts_tests {
namespace {

using namespace std::chrono_literals;

// How long from now the deadline lies, to within the time the call took.
std::chrono::duration<double> waitOf(const X11MessagingTimeouts& timeouts, const AXElement& element) {
    return timeouts.deadlineFor(element) - std::chrono::steady_clock::now();
}

TEST(X11MessagingTimeoutsTest, ACallWaitsForItsElementsTimeOutElseItsAppsElseTheDefault) {
    X11MessagingTimeouts timeouts;
    const AXElement window{501, 7};
    const AXElement other{501, 14};
    EXPECT_NEAR(waitOf(timeouts, window).count(), X11MessagingTimeouts::defaultSeconds, 0.5);

    EXPECT_EQ(timeouts.set(AXElement::application(501), 10.0F), AXError::success);
    EXPECT_EQ(timeouts.set(window, 30.0F), AXError::success);
    EXPECT_NEAR(waitOf(timeouts, window).count(), 30.0, 0.5);
    EXPECT_NEAR(waitOf(timeouts, other).count(), 10.0, 0.5);

    // A window that goes takes its own time-out along; 0 restores the default, a negative one is
    // refused and changes nothing.
    timeouts.erase(window);
    EXPECT_NEAR(waitOf(timeouts, window).count(), 10.0, 0.5);
    EXPECT_EQ(timeouts.set(AXElement::application(501), -1.0F), AXError::illegalArgument);
    EXPECT_NEAR(waitOf(timeouts, other).count(), 10.0, 0.5);
    EXPECT_EQ(timeouts.set(AXElement::application(501), 0.0F), AXError::success);
    EXPECT_NEAR(waitOf(timeouts, other).count(), X11MessagingTimeouts::defaultSeconds, 0.5);
}

}  // namespace
}  // namespace torvane::os::x11_messaging_timeouts_tests
