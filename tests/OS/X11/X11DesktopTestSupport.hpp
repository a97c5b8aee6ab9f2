#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "OS/X11/X11Desktop.hpp"
#include "TestSupport/ChildProcess.hpp"
#include "TestSupport/TemporaryDirectory.hpp"
#include "TestSupport/X11TestServer.hpp"

namespace torvane::os {

// A window opened by a test client.
struct OpenedWindow {
    xcb_window_t window = XCB_WINDOW_NONE;
    pid_t pid = 0;
};

// The X11 desktop on the test's own X server, with a manual executor for its notifications and a
// data folder of its own for desktop entries. Tests wait for the server only through `settle`,
// which reads the server's events until what they expect holds (or fails after a bound).
class X11DesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        server_ = chooseServer(reason);
        if (!server_) GTEST_SKIP() << reason;
        auto desktop = X11Desktop::open(clock_, executor_, desktopOptions());
        ASSERT_TRUE(desktop) << desktop.error();
        desktop_ = std::move(*desktop);
        switchToDesktop(0);
    }

    void TearDown() override {
        clients_.clear();
        if (desktop_) settle([&] { return desktop_->windowsFrontToBack().empty(); });
    }

    X11Desktop& desktop() { return *desktop_; }

    // The server the test runs on: the shared one under openbox, unless a test needs another.
    virtual torvane::testing::X11TestServer* chooseServer(std::string& reason) { return torvane::testing::X11TestServer::shared(reason); }
    // What the desktop is opened with: the server's display, the test's data folder, and the test
    // program as the program itself.
    virtual X11DesktopOptions desktopOptions() { return server_->desktopOptions(data_.path()); }

    // Reads events and runs what they posted until `done` holds; false after `timeout`.
    bool settle(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (true) {
            desktop_->processEvents();
            executor_.runUntilIdle();
            if (done()) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            pollfd descriptor{desktop_->connection().fileDescriptor(), POLLIN, 0};
            ::poll(&descriptor, 1, 20);
        }
    }

    // A new app (a client process) with no windows yet.
    torvane::testing::ChildProcess& startApp() {
        clients_.push_back(server_->startClient());
        auto& client = *clients_.back();
        const auto ready = client.readLine();
        EXPECT_TRUE(ready && ready->starts_with("ready")) << ready.value_or("no answer");
        return client;
    }

    // "open" on a client; the window once the desktop lists it.
    xcb_window_t open(torvane::testing::ChildProcess& client, const std::string& windowClass, const std::string& desktopNumber,
                      const Rect& frame, const std::string& title) {
        client.writeLine("open " + windowClass + " " + desktopNumber + " " + std::to_string(int(frame.origin.x)) + " " +
                         std::to_string(int(frame.origin.y)) + " " + std::to_string(int(frame.size.width)) + " " +
                         std::to_string(int(frame.size.height)) + " " + title);
        const auto answer = client.readLine();
        EXPECT_TRUE(answer && answer->starts_with("opened ")) << answer.value_or("no answer");
        if (!answer || !answer->starts_with("opened ")) return XCB_WINDOW_NONE;
        const auto window = static_cast<xcb_window_t>(std::stoul(answer->substr(7)));
        EXPECT_TRUE(settle([&] {
            const auto windows = desktop_->windowsFrontToBack();
            return std::ranges::find(windows, window) != windows.end();
        }));
        return window;
    }

    void switchToDesktop(std::uint32_t number) {
        auto& connection = desktop_->connection();
        xcb_ewmh_request_change_current_desktop(&connection.ewmh(), connection.screenNumber(), number, XCB_CURRENT_TIME);
        connection.flush();
        ASSERT_TRUE(settle([&] { return desktop_->currentDesktop() == number; }));
    }

    const torvane::testing::X11TestServer& server() const { return *server_; }
    ManualExecutor& executor() { return executor_; }

    // The app's one window, as the accessibility stand-in lists it.
    AXElement onlyWindowOf(pid_t pid) {
        auto& ax = desktop().accessibility();
        const auto windows =
            std::get<std::vector<AXElement>>(ax.copyAttributeValue(ax.applicationElement(pid), AXAttribute::windows).value());
        EXPECT_EQ(windows.size(), 1U);
        return windows.empty() ? AXElement{} : windows.front();
    }
    static Point pointValue(const std::expected<AXValue, AXError>& value) { return std::get<Point>(value.value()); }
    static Size sizeValue(const std::expected<AXValue, AXError>& value) { return std::get<Size>(value.value()); }
    // The window's position and size as read back, each within two pixels of `expected`.
    void expectFrameNear(const AXElement& window, const Rect& expected) {
        auto& ax = desktop().accessibility();
        const auto position = pointValue(ax.copyAttributeValue(window, AXAttribute::position));
        const auto size = sizeValue(ax.copyAttributeValue(window, AXAttribute::size));
        EXPECT_NEAR(position.x, expected.origin.x, 2.0);
        EXPECT_NEAR(position.y, expected.origin.y, 2.0);
        EXPECT_NEAR(size.width, expected.size.width, 2.0);
        EXPECT_NEAR(size.height, expected.size.height, 2.0);
    }

private:
    torvane::testing::X11TestServer* server_ = nullptr;
    torvane::testing::TemporaryDirectory data_;
    ManualExecutor executor_;
    ManualClock clock_{executor_};
    std::unique_ptr<X11Desktop> desktop_;
    std::vector<std::unique_ptr<torvane::testing::ChildProcess>> clients_;

protected:
    const std::filesystem::path& dataFolder() const { return data_.path(); }
};

}  // namespace torvane::os
