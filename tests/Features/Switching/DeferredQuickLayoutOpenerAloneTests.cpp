#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "SwitchingFlowTestSupport.hpp"
#include "Features/Switching/DeferredQuickLayoutOpener.hpp"

namespace torvane::deferred_quick_layout_opener_alone_tests {
namespace {

using Strings = std::vector<std::string>;
using namespace std::chrono_literals;

// The opener alone over the recording Quick Layout, whose placement tasks run on the world's
// executor and wait for the task they replaced.
class DeferredQuickLayoutOpenerAloneTest : public testing::SwitchingFlowTest {
protected:
    DeferredQuickLayoutOpenerAloneTest() {
        quickLayout.useTaskContext(context);
        // A placement still moving a window.
        quickLayout.holdPlacementTask(spawn(context, []() -> Task<void> { co_await sleepFor(10s); }));
        settle();
    }
    void beginOpening() {
        const TaskHandle<void> cancelled = opener.cancelQuickLayoutWindowPlacement();
        ASSERT_TRUE(cancelled.isValid());
        opener.beginDeferredQuickLayoutOpening(std::nullopt, false, cancelled);
    }

    DeferredQuickLayoutOpener opener{{.quickLayout = quickLayout, .telemetry = signals.sink(), .feed = parts.feed}};
};

TEST_F(DeferredQuickLayoutOpenerAloneTest, WhatArrivesMeanwhileIsReplayedOnceThePlacementHasEnded) {
    beginOpening();
    EXPECT_EQ(quickLayout.calls(), (Strings{"cancelQuickLayoutWindowPlacement", "scheduleQuickLayoutWindowPlacement(previous=true)"}));
    ASSERT_TRUE(opener.deferredQuickLayoutOpening());
    EXPECT_TRUE(opener.revealDeferredQuickLayoutOpeningImmediately());
    settle();
    EXPECT_EQ(quickLayout.callsStartingWith("openQuickLayout"), Strings{"openQuickLayout(<focused>, reveal=true)"});
    EXPECT_FALSE(opener.deferredQuickLayoutOpening());
    // Nothing is pending any more: the hold's events go to Quick Layout itself.
    EXPECT_FALSE(opener.releaseDeferredQuickLayoutOpening());
    EXPECT_FALSE(opener.queueDeferredQuickLayoutControl(QuickLayoutControl::centerWindow()));
}

TEST_F(DeferredQuickLayoutOpenerAloneTest, CancellingThePlacementDropsTheOpeningThatWaitedForIt) {
    beginOpening();
    ASSERT_TRUE(opener.deferredQuickLayoutOpening());
    (void)opener.cancelQuickLayoutWindowPlacement();
    EXPECT_FALSE(opener.deferredQuickLayoutOpening());
    settle();
    EXPECT_TRUE(quickLayout.callsStartingWith("openQuickLayout").empty());
}

TEST_F(DeferredQuickLayoutOpenerAloneTest, AnOpeningWhosePlacementQuickLayoutReplacedIsForgotten) {
    beginOpening();
    // Quick Layout replaced its placement task without the opener.
    quickLayout.clearQuickLayoutWindowPlacementTask();
    EXPECT_FALSE(opener.deferredQuickLayoutOpening());
    EXPECT_FALSE(opener.queueDeferredQuickLayoutControl(QuickLayoutControl::centerWindow()));
}

}  // namespace
}  // namespace torvane::deferred_quick_layout_opener_alone_tests
