/*
 * Checks that a monotonic time counts seconds from its epoch.
 */
#include <gtest/gtest.h>

#include "Foundation/Clock.hpp"

TEST(Smoke, ClockTypesCompose) {
    torvane::MonotonicTime t{};
    EXPECT_EQ((t + std::chrono::seconds(1)).time_since_epoch(), std::chrono::seconds(1));
}
