// The X11 desktop under a window manager that speaks only part of EWMH: the test plays the
// manager itself, as a client that names itself the manager ("_NET_SUPPORTING_WM_CHECK") and lists
// only some hints in "_NET_SUPPORTED". What the program has a fallback for may be missing; what it
// has none for makes the desktop refuse to open, with the reason the program logs before it runs
// on the simulated desktop.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/ManualClock.hpp"
#include "X11TestEvents.hpp"
#include "Foundation/ManualExecutor.hpp"
#include "OS/X11/X11Desktop.hpp"
#include "TestSupport/TemporaryDirectory.hpp"
#include "TestSupport/X11TestServer.hpp"

namespace torvane::os::x11_partial_window_manager_tests {
namespace {

using torvane::testing::atomNamed;

// A "window manager" that manages nothing: its check window, its name and its list of hints, on
// the root window for as long as it lives.
class PartialWindowManager {
public:
    PartialWindowManager(const std::string& displayName, const std::string& name, const std::vector<std::string>& supported)
        : connection_(xcb_connect(displayName.c_str(), nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        check_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, 0, check_, root_, -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        const auto checkAtom = atomNamed(connection_, "_NET_SUPPORTING_WM_CHECK");
        for (const auto window : {root_, check_}) {
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, checkAtom, XCB_ATOM_WINDOW, 32, 1, &check_);
        }
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, check_, atomNamed(connection_, "_NET_WM_NAME"),
                            atomNamed(connection_, "UTF8_STRING"), 8, static_cast<std::uint32_t>(name.size()), name.data());
        std::vector<xcb_atom_t> atoms;
        for (const auto& hint : supported) atoms.push_back(atomNamed(connection_, hint));
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, atomNamed(connection_, "_NET_SUPPORTED"), XCB_ATOM_ATOM,
                            32, static_cast<std::uint32_t>(atoms.size()), atoms.data());
        sync();
    }
    ~PartialWindowManager() {
        for (const auto* hint : {"_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED"}) {
            xcb_delete_property(connection_, root_, atomNamed(connection_, hint));
        }
        xcb_destroy_window(connection_, check_);
        sync();
        xcb_disconnect(connection_);
    }
    PartialWindowManager(const PartialWindowManager&) = delete;
    PartialWindowManager& operator=(const PartialWindowManager&) = delete;

private:
    void sync() { std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }

    xcb_connection_t* connection_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_window_t check_ = XCB_WINDOW_NONE;
};

class X11PartialWindowManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One server without a window manager for the whole test program.
        static std::string reason;
        static const auto server = torvane::testing::X11TestServer::start({.windowManager = ""}, reason);
        if (!server) GTEST_SKIP() << reason;
        server_ = server.get();
    }

    std::expected<std::unique_ptr<X11Desktop>, std::string> openDesktop() {
        return X11Desktop::open(clock_, executor_, server_->desktopOptions(data_.path()));
    }

    torvane::testing::X11TestServer* server_ = nullptr;
    torvane::testing::TemporaryDirectory data_;
    ManualExecutor executor_;
    ManualClock clock_{executor_};
};

TEST_F(X11PartialWindowManagerTest, AManagerTheProgramCannotDriveIsRefusedWithTheReason) {
    struct Case {
        std::string name;
        std::string manager;
        std::vector<std::string> supported;
        std::string reason;
    };
    const std::vector<std::string> everyNeededHint{"_NET_SUPPORTED", "_NET_SUPPORTING_WM_CHECK", "_NET_CLIENT_LIST",
                                                   "_NET_CLIENT_LIST_STACKING", "_NET_ACTIVE_WINDOW", "_NET_WM_NAME"};
    const std::vector<Case> cases{
        // As a manager with no desktops and no move/resize message lists it: windows and titles.
        {"no active window", "Partial WM", {"_NET_SUPPORTED", "_NET_SUPPORTING_WM_CHECK", "_NET_CLIENT_LIST", "_NET_WM_NAME"},
         "The window manager \"Partial WM\" does not support _NET_ACTIVE_WINDOW (its _NET_SUPPORTED list lacks it), "
         "which listing and bringing windows forward need."},
        {"neither", "Partial WM", {"_NET_SUPPORTED", "_NET_SUPPORTING_WM_CHECK", "_NET_WM_NAME"},
         "The window manager \"Partial WM\" does not support _NET_CLIENT_LIST and _NET_ACTIVE_WINDOW (its "
         "_NET_SUPPORTED list lacks them), which listing and bringing windows forward need."},
        // Lists every hint, yet activates no window it is asked to.
        {"activates nothing asked", "Enlightenment", everyNeededHint,
         "The window manager \"Enlightenment\" ignores requests to activate a window (_NET_ACTIVE_WINDOW), so no window "
         "could be brought forward."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PartialWindowManager manager(server_->displayName(), c.manager, c.supported);
        const auto desktop = openDesktop();
        ASSERT_FALSE(desktop);
        EXPECT_EQ(desktop.error(), c.reason);
    }
}

TEST_F(X11PartialWindowManagerTest, WhatHasAFallbackMayBeMissing) {
    // Neither desktops, nor the move/resize message, nor frame extents; the stacking list only.
    const PartialWindowManager manager(server_->displayName(), "Tiler",
                                       {"_NET_SUPPORTED", "_NET_SUPPORTING_WM_CHECK", "_NET_CLIENT_LIST_STACKING",
                                        "_NET_ACTIVE_WINDOW"});
    const auto desktop = openDesktop();
    ASSERT_TRUE(desktop) << desktop.error();
    EXPECT_EQ((*desktop)->desktopCount(), 1U);
    EXPECT_EQ((*desktop)->currentDesktop(), 0U);
}

}  // namespace
}  // namespace torvane::os::x11_partial_window_manager_tests
