#pragma once

// What the real desktop's benchmarks share: the tests' X server (Xvfb with openbox), the program's
// X11 desktop (and keyboard) over it on a manual clock, and a user that types through XTest.

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "OS/X11/X11Desktop.hpp"
#include "OS/X11/X11Keyboard.hpp"
#include "TestSupport/TemporaryDirectory.hpp"
#include "TestSupport/X11TestServer.hpp"

namespace torvane::bench {

struct X11BenchDesktop {
    X11BenchDesktop() = default;
    ~X11BenchDesktop() {
        keyboard.reset();
        if (user) xcb_disconnect(user);
    }
    X11BenchDesktop(const X11BenchDesktop&) = delete;
    X11BenchDesktop& operator=(const X11BenchDesktop&) = delete;

    // The desktop over the server once it lists `windows`, with the keyboard and the user when
    // asked; false, with the reason in `unavailableReason`, when either cannot be opened.
    bool openDesktop(bool withKeyboard) {
        auto opened = server->openDesktop(clock, executor, data.path(), windows.size());
        if (!opened) {
            unavailableReason = opened.error();
            return false;
        }
        desktop = std::move(*opened);
        if (!withKeyboard) return true;
        auto keys = os::X11Keyboard::open(clock, desktop->connection());
        if (!keys) {
            unavailableReason = keys.error();
            desktop.reset();
            return false;
        }
        keyboard = std::move(*keys);
        user = xcb_connect(server->displayName().c_str(), nullptr);
        return true;
    }

    // The user presses the modifiers and the key, and lets them go.
    void typeChord(std::initializer_list<xcb_keycode_t> modifiers, xcb_keycode_t key) const {
        for (const auto keycode : modifiers) {
            xcb_test_fake_input(user, XCB_KEY_PRESS, keycode, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
        }
        xcb_test_fake_input(user, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
        xcb_test_fake_input(user, XCB_KEY_RELEASE, key, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
        for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it) {
            xcb_test_fake_input(user, XCB_KEY_RELEASE, *it, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
        }
        xcb_flush(user);
    }

    std::string unavailableReason;
    std::unique_ptr<testing::X11TestServer> server;
    std::vector<xcb_window_t> windows;
    testing::TemporaryDirectory data;
    ManualExecutor executor;
    ManualClock clock{executor};
    std::unique_ptr<os::X11Desktop> desktop;
    std::unique_ptr<os::X11Keyboard> keyboard;
    xcb_connection_t* user = nullptr;
};

}  // namespace torvane::bench
