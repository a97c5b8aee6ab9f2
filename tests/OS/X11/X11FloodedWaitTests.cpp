// A wait for the window manager while another client floods the desktop's connection with events:
// the wait sleeps through the flood, yet sees the change it waits for whether only the desktop's
// own connection hears it (a client window's property) or the root window's watchers hear it too,
// also when only those wake it, and every event of the flood reaches the listeners first, in order;
// a wait that sleeps on the watchers sees a change they took in with a reply; and a root property
// such a wait asked for ahead is read from that answer only while it is as new as every change
// handed on.

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <thread>

#include "OS/X11/X11DesktopTestSupport.hpp"

namespace torvane::os::x11_flooded_wait_tests {
namespace {

constexpr int floodLength = 3000;

struct FloodCase {
    const char* name;
    // Whether the change waited for is on the root window rather than on the flooded window.
    bool onRoot;
    // How the wait wakes: for any event, or only for changes the watch connection hears (which
    // leaves the flood unread until then).
    X11Connection::WaitWakes wakes = X11Connection::WaitWakes::anyEvent;
};

class X11FloodedWaitTest : public X11DesktopTest, public ::testing::WithParamInterface<FloodCase> {};

TEST_P(X11FloodedWaitTest, TheWaitSeesTheChangeAfterEveryEventOfTheFlood) {
    auto& app = startApp();
    const auto window = open(app, "Flooded", "0", Rect(100, 100, 300, 200), "Flooded");
    ASSERT_NE(window, XCB_WINDOW_NONE);
    auto* other = xcb_connect(server().displayName().c_str(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(other), 0);
    const auto flood = internAtom(other, "_TORVANE_TEST_FLOOD");
    const auto marker = internAtom(other, "_TORVANE_TEST_MARKER");
    const xcb_window_t root = desktop().connection().root();
    const xcb_window_t markerWindow = GetParam().onRoot ? root : window;

    int floodSeen = 0;
    int floodSeenAtMarker = -1;
    const auto listening = desktop().connection().addEventListener([&](const xcb_generic_event_t& event) {
        if ((event.response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return;
        const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (notify.window == window && notify.atom == flood) ++floodSeen;
        if (notify.window == markerWindow && notify.atom == marker && floodSeenAtMarker < 0) floodSeenAtMarker = floodSeen;
    });

    // The other client writes the flood, then the marker, while the desktop waits.
    std::thread flooding([&] {
        for (int i = 0; i < floodLength; ++i) {
            const std::uint32_t value = static_cast<std::uint32_t>(i);
            xcb_change_property(other, XCB_PROP_MODE_REPLACE, window, flood, XCB_ATOM_CARDINAL, 32, 1, &value);
            if (i % 100 == 0) xcb_flush(other);
        }
        const std::uint32_t one = 1;
        xcb_change_property(other, XCB_PROP_MODE_REPLACE, markerWindow, marker, XCB_ATOM_CARDINAL, 32, 1, &one);
        xcb_flush(other);
    });
    const bool seen = desktop().connection().waitUntil([&] { return floodSeenAtMarker >= 0; },
                                                       std::chrono::steady_clock::now() + std::chrono::seconds(20),
                                                       GetParam().wakes);
    flooding.join();
    xcb_delete_property(other, root, marker);
    xcb_disconnect(other);

    EXPECT_TRUE(seen);
    EXPECT_EQ(floodSeenAtMarker, floodLength);
}

INSTANTIATE_TEST_SUITE_P(Changes, X11FloodedWaitTest,
                         ::testing::Values(FloodCase{"OnlyTheDesktopsConnectionHearsIt", false},
                                           FloodCase{"TheRootWindowsWatchersHearItToo", true},
                                           FloodCase{"OnlyTheWatchersChangesWakeTheWait", true,
                                                     X11Connection::WaitWakes::watchedChanges}),
                         [](const ::testing::TestParamInfo<FloodCase>& info) { return std::string(info.param.name); });

// Reading the root window's properties takes the watch connection's events in with the replies:
// a change it heard so sits in its queue, never again on its socket, and a wait that sleeps on
// that socket must still see it, well within a request's time (focusing a window allows 0.8 s).
TEST_F(X11DesktopTest, AChangeTheWatchersTookInWithARootReadWakesTheWait) {
    auto& connection = desktop().connection();
    auto* other = xcb_connect(server().displayName().c_str(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(other), 0);
    const auto marker = internAtom(other, "_TORVANE_TEST_MARKER");
    const xcb_window_t root = connection.root();
    bool markerSeen = false;
    const auto listening = connection.addEventListener([&](const xcb_generic_event_t& event) {
        const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if ((event.response_type & 0x7F) == XCB_PROPERTY_NOTIFY && notify.window == root && notify.atom == marker) {
            markerSeen = true;
        }
    });
    connection.dispatchEvents();

    const std::uint32_t one = 1;
    xcb_change_property(other, XCB_PROP_MODE_REPLACE, root, marker, XCB_ATOM_CARDINAL, 32, 1, &one);
    std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
    static_cast<void>(connection.readRootProperties(std::span(&marker, 1), XCB_ATOM_CARDINAL, 1));
    // The wait ends on the change, not on its deadline (when it reads everything one last time).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(700);
    bool seenInTime = false;
    const bool seen = connection.waitUntil(
        [&] {
            seenInTime = markerSeen && std::chrono::steady_clock::now() < deadline;
            return markerSeen;
        },
        deadline, X11Connection::WaitWakes::watchedChanges);
    xcb_delete_property(other, root, marker);
    xcb_disconnect(other);

    EXPECT_TRUE(seen);
    EXPECT_TRUE(seenInTime);
}

// A wait that sleeps on the watchers asks for the root properties named to it as soon as they are
// heard to change, before it hands the change on. A later read takes that answer only while no
// change handed on since is newer: the value read is never older than a change the listeners saw.
TEST_F(X11DesktopTest, ARootPropertyAskedForAheadIsReadFromThatAnswerOnlyWhileNoNewerChangeWasHandedOn) {
    auto& connection = desktop().connection();
    auto* other = xcb_connect(server().displayName().c_str(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(other), 0);
    const auto marker = internAtom(other, "_TORVANE_TEST_PREFETCHED");
    connection.prefetchRootProperty(marker, XCB_ATOM_CARDINAL, 1);
    const xcb_window_t root = connection.root();
    int changesSeen = 0;
    const auto listening = connection.addEventListener([&](const xcb_generic_event_t& event) {
        const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if ((event.response_type & 0x7F) == XCB_PROPERTY_NOTIFY && notify.window == root && notify.atom == marker) {
            ++changesSeen;
        }
    });
    connection.dispatchEvents();
    const auto write = [&](std::uint32_t value) {
        xcb_change_property(other, XCB_PROP_MODE_REPLACE, root, marker, XCB_ATOM_CARDINAL, 32, 1, &value);
        std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
    };
    const auto read = [&]() -> std::optional<std::uint32_t> {
        const auto replies = connection.readRootProperties(std::span(&marker, 1), XCB_ATOM_CARDINAL, 1);
        const auto numbers = numbersOfProperty(replies.front().get(), XCB_ATOM_CARDINAL, 1);
        if (!numbers || numbers->empty()) return std::nullopt;
        return numbers->front();
    };
    const auto waitForChange = [&](int count, X11Connection::WaitWakes wakes) {
        return connection.waitUntil([&] { return changesSeen == count; },
                                    std::chrono::steady_clock::now() + std::chrono::seconds(5), wakes);
    };

    // Asked for once the watchers heard it, and read so.
    write(1);
    ASSERT_TRUE(waitForChange(1, X11Connection::WaitWakes::watchedChanges));
    EXPECT_EQ(read(), 1U);
    // Asked for ahead again, then written and handed on by a wait that wakes for any event, which
    // asks nothing ahead: the answer waiting is older than the change handed on.
    write(2);
    ASSERT_TRUE(waitForChange(2, X11Connection::WaitWakes::watchedChanges));
    write(3);
    ASSERT_TRUE(waitForChange(3, X11Connection::WaitWakes::anyEvent));
    EXPECT_EQ(read(), 3U);
    EXPECT_EQ(read(), 3U);

    xcb_delete_property(other, root, marker);
    xcb_disconnect(other);
}

}  // namespace
}  // namespace torvane::os::x11_flooded_wait_tests
