// A wait for the window manager while another client floods the desktop's connection with events:
// the wait sleeps through the flood, yet sees the change it waits for whether only the desktop's
// own connection hears it (a client window's property) or the root window's watchers hear it too,
// also when only those wake it, and every event of the flood reaches the listeners first, in order;
// a wait that names the root changes that can end it leaves the flood unread until one comes;
// a wait that sleeps on the watchers sees a change they took in with a reply; and a root property
// such a wait asked for ahead is read from that answer only while it is as new as every change
// handed on.

#include <xcb/xcb.h>

#include <array>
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

// A number the root window holds, read as the desktop reads its own.
std::optional<std::uint32_t> readRootCardinal(X11Connection& connection, xcb_atom_t property) {
    const auto replies = connection.readRootProperties(std::span(&property, 1), XCB_ATOM_CARDINAL, 1);
    const auto numbers = numbersOfProperty(replies.front().get(), XCB_ATOM_CARDINAL, 1);
    if (!numbers || numbers->empty()) return std::nullopt;
    return numbers->front();
}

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

// A wait that names the root properties whose change can end it leaves the flood unread while
// the window manager writes anything else there, clears one it named so, or changes one named
// only while something holds that does not: the flood is handed on once one of them comes, every
// event of it first and in order.
TEST_F(X11DesktopTest, AWaitForNamedRootChangesLeavesTheFloodUnreadUntilOneComes) {
    auto& app = startApp();
    const auto window = open(app, "Flooded", "0", Rect(100, 100, 300, 200), "Flooded");
    ASSERT_NE(window, XCB_WINDOW_NONE);
    auto& connection = desktop().connection();
    auto* other = xcb_connect(server().displayName().c_str(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(other), 0);
    const auto flood = internAtom(other, "_TORVANE_TEST_FLOOD");
    const auto named = internAtom(other, "_TORVANE_TEST_NAMED");
    const auto unnamed = internAtom(other, "_TORVANE_TEST_UNNAMED");
    const auto gated = internAtom(other, "_TORVANE_TEST_GATED");
    const xcb_window_t root = connection.root();
    connection.prefetchRootProperty(named, XCB_ATOM_CARDINAL, 1);
    const auto write = [&](xcb_window_t on, xcb_atom_t property, std::uint32_t value) {
        xcb_change_property(other, XCB_PROP_MODE_REPLACE, on, property, XCB_ATOM_CARDINAL, 32, 1, &value);
    };
    const auto sync = [&] { std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr)); };

    bool namedWritten = false;
    std::optional<bool> namedWrittenAtFlood;
    int floodSeen = 0;
    int floodSeenAtNamed = -1;
    const auto listening = connection.addEventListener([&](const xcb_generic_event_t& event) {
        if ((event.response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return;
        const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (notify.window == window && notify.atom == flood) {
            if (!namedWrittenAtFlood) namedWrittenAtFlood = namedWritten;
            ++floodSeen;
        }
        if (notify.window == root && notify.atom == named && floodSeenAtNamed < 0) floodSeenAtNamed = floodSeen;
    });
    connection.dispatchEvents();
    // Whatever the watchers heard so far (the window manager may still be busy with the new window)
    // is handed on here too, so the wait has nothing to catch up with from before it began.
    std::free(xcb_get_input_focus_reply(connection.raw(), xcb_get_input_focus(connection.raw()), nullptr));
    connection.dispatchQueuedEvents();

    // Before the wait: the flood, a root property the wait does not name, one it names only while
    // something holds that does not, and the named one cleared.
    constexpr int floodLength = 500;
    for (int i = 0; i < floodLength; ++i) write(window, flood, static_cast<std::uint32_t>(i));
    write(root, unnamed, 1);
    write(root, gated, 1);
    write(root, named, 0);
    sync();
    const std::array<X11Connection::RootWake, 2> wakes{
        X11Connection::RootWake{.property = named, .unlessNone = true},
        X11Connection::RootWake{.property = gated, .onlyWhile = [] { return false; }}};
    int looks = 0;
    const bool seen = connection.waitUntil(
        [&] {
            // The wait looks again once it heard those two; only then is the named one written.
            if (++looks == 2) {
                namedWritten = true;
                write(root, named, 7);
                sync();
            }
            return floodSeenAtNamed >= 0;
        },
        std::chrono::steady_clock::now() + std::chrono::seconds(5), X11Connection::WaitWakes::watchedChanges, wakes);
    xcb_delete_property(other, root, named);
    xcb_delete_property(other, root, unnamed);
    xcb_delete_property(other, root, gated);
    sync();
    xcb_disconnect(other);

    EXPECT_TRUE(seen);
    EXPECT_EQ(namedWrittenAtFlood, true);
    EXPECT_EQ(floodSeenAtNamed, floodLength);
}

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
    const auto read = [&] { return readRootCardinal(connection, marker); };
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

// The listeners of a batch read a property once for all the changes the batch tells of (the
// desktop reads the active window at its first change in a batch only): an answer asked for ahead
// of a change in the batch is not taken, even by a read made before that change is handed on.
TEST_F(X11DesktopTest, AnAnswerAskedForAheadIsNotTakenWhileTheBatchHoldsANewerChange) {
    auto& connection = desktop().connection();
    auto* other = xcb_connect(server().displayName().c_str(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(other), 0);
    const auto marker = internAtom(other, "_TORVANE_TEST_PREFETCHED");
    const auto trigger = internAtom(other, "_TORVANE_TEST_TRIGGER");
    connection.prefetchRootProperty(marker, XCB_ATOM_CARDINAL, 1);
    const xcb_window_t root = connection.root();
    // A window of the other client whose changes this connection hears and the watchers do not.
    const xcb_window_t window = xcb_generate_id(other);
    xcb_create_window(other, 0, window, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection.raw(), window, XCB_CW_EVENT_MASK, &mask);
    std::free(xcb_get_input_focus_reply(connection.raw(), xcb_get_input_focus(connection.raw()), nullptr));

    int markerChanges = 0;
    std::optional<std::uint32_t> readAtTrigger;
    const auto read = [&] { return readRootCardinal(connection, marker); };
    const auto listening = connection.addEventListener([&](const xcb_generic_event_t& event) {
        if ((event.response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return;
        const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (notify.window == root && notify.atom == marker) ++markerChanges;
        if (notify.window == window && notify.atom == trigger) readAtTrigger = read();
    });
    connection.dispatchEvents();
    const auto write = [&](xcb_window_t on, xcb_atom_t property, std::uint32_t value) {
        xcb_change_property(other, XCB_PROP_MODE_REPLACE, on, property, XCB_ATOM_CARDINAL, 32, 1, &value);
    };

    // Asked for ahead once the watchers heard the first value, which is handed on unread.
    write(root, marker, 1);
    xcb_flush(other);
    ASSERT_TRUE(connection.waitUntil([&] { return markerChanges == 1; },
                                     std::chrono::steady_clock::now() + std::chrono::seconds(5),
                                     X11Connection::WaitWakes::watchedChanges));
    // One batch: a change the watchers do not hear, whose listener reads the marker, then the
    // marker's second value.
    write(window, trigger, 1);
    write(root, marker, 2);
    std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
    std::free(xcb_get_input_focus_reply(connection.raw(), xcb_get_input_focus(connection.raw()), nullptr));
    connection.dispatchQueuedEvents();

    ASSERT_EQ(markerChanges, 2);
    EXPECT_EQ(readAtTrigger, 2U);

    xcb_delete_property(other, root, marker);
    xcb_destroy_window(other, window);
    xcb_disconnect(other);
}

}  // namespace
}  // namespace torvane::os::x11_flooded_wait_tests
