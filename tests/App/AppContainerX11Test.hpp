#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppContainerTestSupport.hpp"
#include "TestSupport/ChildProcess.hpp"
#include "TestSupport/X11TestServer.hpp"

namespace torvane::testing {

// The program's tests on a real X server: the test's own Xvfb with openbox as the session's
// display, only the desktop entries the test writes, X clients of the test's own that open windows,
// and the window manager's word on which window is in front.
class AppContainerX11Test : public AppContainerTest {
protected:
    void SetUp() override {
        AppContainerTest::SetUp();
        std::string reason;
        server_ = X11TestServer::shared(reason);
        if (!server_) GTEST_SKIP() << reason;
        environment_.set("DISPLAY", server_->displayName());
        environment_.set("XDG_SESSION_TYPE", "x11");
        environment_.set("WAYLAND_DISPLAY", std::nullopt);
        // Only the desktop entries the test writes.
        environment_.set("XDG_DATA_DIRS", (root_ / "none").string());
    }

    // A client of the test's own that opens one window; its window id.
    std::string openWindow(const std::string& line) {
        clients_.push_back(server_->startClient());
        auto& client = *clients_.back();
        const auto ready = client.readLine();
        EXPECT_TRUE(ready && ready->starts_with("ready")) << ready.value_or("no answer");
        client.writeLine(line);
        const auto opened = client.readLine();
        EXPECT_TRUE(opened && opened->starts_with("opened ")) << opened.value_or("no answer");
        return opened && opened->starts_with("opened ") ? opened->substr(7) : std::string();
    }
    // What the window manager says: "desktop <n> active <window>".
    std::string windowManagerState() {
        auto& client = *clients_.front();
        client.writeLine("state");
        return client.readLine().value_or("");
    }

    X11TestServer* server_ = nullptr;
    std::vector<std::unique_ptr<ChildProcess>> clients_;
};

}  // namespace torvane::testing
