// The compositing manager followed on a real X server (the test's own Xvfb with openbox): xcompmgr
// started and stopped under a connection that was already following, and a manager already there
// when following starts.

#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/ManualExecutor.hpp"
#include "X11TestEvents.hpp"
#include "OS/X11/X11Compositing.hpp"
#include "OS/X11/X11Connection.hpp"
#include "TestSupport/X11TestServer.hpp"

namespace torvane::x11_compositing_tests {
namespace {

using testing::X11TestServer;

class X11CompositingTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        server_ = X11TestServer::shared(reason);
        if (!server_) GTEST_SKIP() << reason;
        auto connection = os::X11Connection::open(server_->displayName());
        ASSERT_TRUE(connection) << connection.error();
        connection_ = std::move(*connection);
    }

    // Reads events and runs what they posted until `done` holds; false after a bound.
    bool settle(const std::function<bool()>& done) {
        return torvane::testing::settleX11Events(*connection_, executor_, done, std::chrono::seconds(10));
    }

    X11TestServer* server_ = nullptr;
    ManualExecutor executor_;
    std::unique_ptr<os::X11Connection> connection_;
};

TEST_F(X11CompositingTest, AManagerIsFollowedAsItStartsAndAsItEndsOrIsKilled) {
    os::X11Compositing compositing(*connection_, executor_);
    ASSERT_TRUE(compositing.followsChanges());
    EXPECT_FALSE(compositing.isCompositing());
    std::vector<bool> heard;
    const auto subscription = compositing.observeCompositing([&](bool running) { heard.push_back(running); });

    // Ended in order, the manager gives up its window; killed, its connection closes.
    for (const int signal : {15, 9}) {
        SCOPED_TRACE(signal);
        heard.clear();
        std::string reason;
        auto manager = server_->startCompositingManager(reason);
        if (!manager) GTEST_SKIP() << reason;
        ASSERT_TRUE(settle([&] { return heard == std::vector{true}; })) << heard.size();
        EXPECT_TRUE(compositing.isCompositing());
        EXPECT_NE(compositing.manager(), static_cast<xcb_window_t>(XCB_WINDOW_NONE));

        manager->stop(signal);
        ASSERT_TRUE(settle([&] { return heard == (std::vector{true, false}); })) << heard.size();
        EXPECT_FALSE(compositing.isCompositing());
    }
}

TEST_F(X11CompositingTest, AManagerRunningBeforehandIsSeenAtOnce) {
    std::string reason;
    auto manager = server_->startCompositingManager(reason);
    if (!manager) GTEST_SKIP() << reason;
    os::X11Compositing compositing(*connection_, executor_);
    EXPECT_TRUE(compositing.isCompositing());
    manager->stop();
    ASSERT_TRUE(settle([&] { return !compositing.isCompositing(); }));
}

}  // namespace
}  // namespace torvane::x11_compositing_tests
