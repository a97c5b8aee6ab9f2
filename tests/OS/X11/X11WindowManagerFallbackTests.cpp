// The X11 desktop under window managers other than openbox, each lacking something the desktop
// would ask of it: fluxbox lists the frame-extents request but never answers it, jwm names a
// minimized window active without showing it, blackbox names no frame extents at all. Every
// request is judged by what it changed.

#include <algorithm>
#include <map>

#include "OS/X11/X11DesktopTestSupport.hpp"

namespace torvane::os::x11_window_manager_fallback_tests {
namespace {

class X11WindowManagerFallbackTest : public X11DesktopTest, public ::testing::WithParamInterface<const char*> {
protected:
    // One server per window manager for the whole test program.
    torvane::testing::X11TestServer* chooseServer(std::string& reason) override {
        static std::map<std::string, std::pair<std::unique_ptr<torvane::testing::X11TestServer>, std::string>> servers;
        auto& [server, why] = servers[GetParam()];
        if (!server && why.empty()) {
            server = torvane::testing::X11TestServer::start({.windowManager = GetParam()}, why);
            if (!server && why.empty()) why = "unavailable";
        }
        reason = why;
        return server.get();
    }
};

TEST_P(X11WindowManagerFallbackTest, AFrameWrittenIsReportedDoneAndReadsBack) {
    auto& client = startApp();
    open(client, "Placed", "0", Rect(100, 120, 600, 400), "Placed");
    auto& ax = desktop().accessibility();
    const auto window = onlyWindowOf(client.pid());
    ASSERT_EQ(ax.setMessagingTimeout(window, 2.0F), AXError::success);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(ax.setAttributeValue(window, AXAttribute::size, Size{700, 450}), AXError::success);
    EXPECT_EQ(ax.setAttributeValue(window, AXAttribute::position, Point{300, 200}), AXError::success);
    // Not by running into the time-out.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1500));
    expectFrameNear(window, Rect(300, 200, 700, 450));
    // The frame holds the decorations the window manager draws, also where it names none.
    const auto number = desktop().windowsFrontToBack().front();
    const auto properties = readWindowProperties(desktop().connection(), std::span(&number, 1), X11WindowPart::frame);
    EXPECT_GT(properties[0].extentTop, 0);
}

TEST_P(X11WindowManagerFallbackTest, AMinimizedWindowCountsAsFocusedOnlyOnceItIsShown) {
    auto& client = startApp();
    open(client, "Iconic", "0", Rect(100, 100, 400, 300), "Iconic");
    auto& other = startApp();
    const auto otherWindow = open(other, "Other", "0", Rect(300, 300, 400, 300), "Other");
    auto& ax = desktop().accessibility();
    const auto window = onlyWindowOf(client.pid());
    ASSERT_EQ(ax.setAttributeValue(window, AXAttribute::minimized, true), AXError::success);
    ASSERT_TRUE(settle([&] { return desktop().activeWindow() == otherWindow || desktop().activeWindow() == XCB_WINDOW_NONE; },
                       std::chrono::seconds(3)));

    ASSERT_EQ(ax.setMessagingTimeout(ax.applicationElement(client.pid()), 2.0F), AXError::success);
    EXPECT_TRUE(desktop().workspace().activate(client.pid(), ActivationOptions{}));
    EXPECT_EQ(ax.copyAttributeValue(window, AXAttribute::minimized).value(), AXValue(false));
}

// blackbox neither marks a window kept above nor answers a raise below one (no restack, no
// synthetic configure event): there such a raise runs into its time-out.
using X11WindowManagerRaiseFallbackTest = X11WindowManagerFallbackTest;

TEST_P(X11WindowManagerRaiseFallbackTest, ARaiseBelowAWindowKeptAboveIsAnsweredWithoutTheTimeOut) {
    auto& client = startApp();
    open(client, "Raised", "0", Rect(100, 100, 400, 300), "Raised");
    auto& other = startApp();
    const auto kept = open(other, "Kept", "0", Rect(200, 200, 400, 300), "Kept");
    other.writeLine("above " + std::to_string(kept));
    ASSERT_EQ(other.readLine().value_or(""), "ok");
    // Once the manager keeps it above: its stacking changes that come later would answer any raise.
    const auto keptAbove = [&] {
        auto& ewmh = desktop().connection().ewmh();
        xcb_ewmh_get_atoms_reply_t states{};
        if (xcb_ewmh_get_wm_state_reply(&ewmh, xcb_ewmh_get_wm_state(&ewmh, kept), &states, nullptr) == 0) return false;
        const bool above = std::find(states.atoms, states.atoms + states.atoms_len, ewmh._NET_WM_STATE_ABOVE) !=
                           states.atoms + states.atoms_len;
        xcb_ewmh_get_atoms_reply_wipe(&states);
        return above;
    };
    ASSERT_TRUE(settle([&] { return desktop().windowsFrontToBack().front() == kept && keptAbove(); },
                       std::chrono::seconds(3)));

    auto& ax = desktop().accessibility();
    const auto window = onlyWindowOf(client.pid());
    ASSERT_EQ(ax.setMessagingTimeout(window, 2.0F), AXError::success);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(ax.performAction(window, AXAction::raise), AXError::success);
    // The manager keeps the other window in front and says so, rather than leaving the raise to
    // run into its time-out.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1500));
}

INSTANTIATE_TEST_SUITE_P(Managers, X11WindowManagerFallbackTest, ::testing::Values("fluxbox", "jwm", "icewm", "blackbox"),
                         [](const auto& info) { return std::string(info.param); });
INSTANTIATE_TEST_SUITE_P(Managers, X11WindowManagerRaiseFallbackTest, ::testing::Values("fluxbox", "jwm", "icewm"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace torvane::os::x11_window_manager_fallback_tests
