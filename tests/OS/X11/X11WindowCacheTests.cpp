// The X11 desktop's window cache: each kind of change moves its owner's count and is read again,
// nothing else is, and a window gone between the client list and a read reads as gone.

#include <functional>

#include "OS/AccessibilityNames.hpp"
#include "OS/X11/X11DesktopTestSupport.hpp"
#include "OS/X11/X11WindowCache.hpp"

namespace torvane::os::x11_window_cache_tests {
namespace {

class X11WindowCacheTest : public X11DesktopTest {
protected:
    std::uint64_t count(const torvane::testing::ChildProcess& client) {
        return desktop().windowServer().windowChangeCount(client.pid()).value();
    }
    std::uint64_t reads() const { return const_cast<X11WindowCacheTest*>(this)->desktop().windowCache().windowsRead(); }

    AXElement elementOf(const torvane::testing::ChildProcess& client) {
        auto& ax = desktop().accessibility();
        const auto windows = std::get<std::vector<AXElement>>(
            ax.copyAttributeValue(ax.applicationElement(client.pid()), AXAttribute::windows).value());
        EXPECT_EQ(windows.size(), 1U);
        return windows.front();
    }

    // The owner's entries as the whole list holds them, each with its position there.
    std::vector<PositionedWindowInfo> ownerEntriesOfWholeList(ProcessID owner) {
        const auto list = desktop().windowServer().copyWindowInfo(WindowListOption::excludeDesktopElements, 0);
        std::vector<PositionedWindowInfo> entries;
        for (std::size_t position = 0; position < list->size(); ++position) {
            if ((*list)[position].ownerPID == owner) entries.push_back({position, (*list)[position]});
        }
        return entries;
    }
};

struct ChangeCase {
    const char* name;
    // Changes `window` of `client` (its only window, on the current desktop).
    std::function<void(X11WindowCacheTest&, torvane::testing::ChildProcess&, xcb_window_t)> change;
};

class X11WindowCacheChangeTest : public X11WindowCacheTest, public ::testing::WithParamInterface<ChangeCase> {
public:
    AXElement element(torvane::testing::ChildProcess& client) { return elementOf(client); }
    X11Desktop& desk() { return desktop(); }
    void openAnother(torvane::testing::ChildProcess& client) { open(client, "Changed", "0", Rect(200, 150, 400, 300), "Another"); }
};

TEST_P(X11WindowCacheChangeTest, AChangeMovesOnlyItsOwnersCountAndOnlyTheChangedWindowIsReadAgain) {
    auto& changed = startApp();
    auto& other = startApp();
    const auto window = open(changed, "Changed", "0", Rect(100, 100, 400, 300), "Changed");
    open(other, "Other", "0", Rect(300, 200, 400, 300), "Other");
    auto& server = desktop().windowServer();
    server.copyWindowInfo(WindowListOption::all, 0);
    const auto changedBefore = count(changed);
    const auto otherBefore = count(other);

    GetParam().change(*this, changed, window);
    ASSERT_TRUE(settle([&] { return count(changed) != changedBefore; })) << "the count did not move";
    EXPECT_EQ(count(other), otherBefore);

    // Once the change's events are in, a read of the owner's windows asks again for what changed
    // and the next read asks nothing.
    ASSERT_TRUE(settle([&] {
        const auto before = reads();
        server.copyWindowInfoOfOwner(changed.pid(), WindowListOption::excludeDesktopElements);
        return reads() == before;
    }));
    // The owner's entries read apart are those of the whole list, and nothing is asked again.
    const auto owned = server.copyWindowInfoOfOwner(changed.pid(), WindowListOption::excludeDesktopElements);
    ASSERT_TRUE(owned);
    EXPECT_EQ(*owned, ownerEntriesOfWholeList(changed.pid()));
    const auto settled = reads();
    server.copyWindowInfo(WindowListOption::all, 0);
    server.copyWindowInfoOfOwner(changed.pid(), 0);
    server.copyWindowInfoOfOwner(other.pid(), 0);
    EXPECT_EQ(reads(), settled);
    EXPECT_EQ(count(other), otherBefore);
}

const ChangeCase changeCases[] = {
    {"retitled",
     [](X11WindowCacheTest&, torvane::testing::ChildProcess& client, xcb_window_t window) {
         client.writeLine("title " + std::to_string(window) + " Retitled");
         EXPECT_EQ(client.readLine(), "ok");
     }},
    {"minimized",
     [](X11WindowCacheTest& test, torvane::testing::ChildProcess& client, xcb_window_t) {
         auto& self = static_cast<X11WindowCacheChangeTest&>(test);
         EXPECT_EQ(self.desk().accessibility().setAttributeValue(self.element(client), AXAttribute::minimized, true),
                   AXError::success);
     }},
    {"moved",
     [](X11WindowCacheTest& test, torvane::testing::ChildProcess& client, xcb_window_t) {
         auto& self = static_cast<X11WindowCacheChangeTest&>(test);
         EXPECT_EQ(self.desk().accessibility().setAttributeValue(self.element(client), AXAttribute::position,
                                                                 Point{500, 400}),
                   AXError::success);
     }},
    {"resized",
     [](X11WindowCacheTest& test, torvane::testing::ChildProcess& client, xcb_window_t) {
         auto& self = static_cast<X11WindowCacheChangeTest&>(test);
         EXPECT_EQ(self.desk().accessibility().setAttributeValue(self.element(client), AXAttribute::size,
                                                                 Size{520, 330}),
                   AXError::success);
     }},
    {"movedToAnotherDesktop",
     [](X11WindowCacheTest& test, torvane::testing::ChildProcess&, xcb_window_t window) {
         auto& connection = static_cast<X11WindowCacheChangeTest&>(test).desk().connection();
         xcb_ewmh_request_change_wm_desktop(&connection.ewmh(), connection.screenNumber(), window, 2,
                                            XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
         connection.flush();
     }},
    {"closed",
     [](X11WindowCacheTest&, torvane::testing::ChildProcess& client, xcb_window_t window) {
         client.writeLine("close " + std::to_string(window));
         EXPECT_EQ(client.readLine(), "closed " + std::to_string(window));
     }},
    {"anotherOpened",
     [](X11WindowCacheTest& test, torvane::testing::ChildProcess& client, xcb_window_t) {
         static_cast<X11WindowCacheChangeTest&>(test).openAnother(client);
     }},
};

INSTANTIATE_TEST_SUITE_P(Changes, X11WindowCacheChangeTest, ::testing::ValuesIn(changeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(X11WindowCacheTest, DesktopSwitchesAndFocusMoveNoCountAndTheListsAfterThemReadNothing) {
    auto& first = startApp();
    auto& second = startApp();
    const auto here = open(first, "First", "0", Rect(100, 100, 400, 300), "Here");
    const auto there = open(first, "First", "1", Rect(150, 150, 400, 300), "There");
    open(second, "Second", "1", Rect(200, 200, 400, 300), "Second");
    auto& server = desktop().windowServer();
    server.copyWindowInfo(WindowListOption::all, 0);
    const auto firstBefore = count(first);
    const auto secondBefore = count(second);

    // The window manager unmaps and maps windows to show another desktop and writes the focused
    // windows' states again; none of what is read changes.
    auto& connection = desktop().connection();
    for (const auto& [number, window] : {std::pair{1U, there}, std::pair{0U, here}}) {
        switchToDesktop(number);
        xcb_ewmh_request_change_active_window(&connection.ewmh(), connection.screenNumber(), window,
                                              XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER, connection.lastTimestamp(),
                                              desktop().activeWindow());
        connection.flush();
        ASSERT_TRUE(settle([&] { return desktop().activeWindow() == window; }));
    }
    EXPECT_EQ(count(first), firstBefore);
    EXPECT_EQ(count(second), secondBefore);

    // What the events asked for was read as they came; the lists after them read nothing.
    const auto before = reads();
    server.copyWindowInfo(WindowListOption::all, 0);
    server.copyWindowInfoOfOwner(first.pid(), WindowListOption::excludeDesktopElements);
    server.copyWindowInfoOfOwner(second.pid(), WindowListOption::excludeDesktopElements);
    auto& ax = desktop().accessibility();
    const auto windows = std::get<std::vector<AXElement>>(
        ax.copyAttributeValue(ax.applicationElement(first.pid()), AXAttribute::windows).value());
    EXPECT_EQ(windows.size(), 1U);
    EXPECT_EQ(reads(), before);
}

TEST_F(X11WindowCacheTest, APropertyWrittenAgainUnchangedIsReadOnceAndMovesNoCount) {
    auto& client = startApp();
    const auto window = open(client, "Same", "0", Rect(100, 100, 400, 300), "Same title");
    desktop().windowServer().copyWindowInfo(WindowListOption::all, 0);
    const auto held = count(client);
    const auto before = reads();
    client.writeLine("title " + std::to_string(window) + " Same title");
    ASSERT_EQ(client.readLine(), "ok");
    ASSERT_TRUE(settle([&] {
        count(client);
        return reads() > before;
    }));
    EXPECT_EQ(count(client), held);
}

// A cache on a connection of the test's own, whose events are handed over only when the test says.
TEST_F(X11WindowCacheTest, AWindowGoneBetweenTheListAndTheReadReadsAsGoneOnceAndMovesItsCount) {
    auto& client = startApp();
    const auto window = open(client, "Vanishing", "0", Rect(100, 100, 400, 300), "Vanishing");
    auto connection = X11Connection::open(server().displayName());
    ASSERT_TRUE(connection) << connection.error();
    auto& own = **connection;
    X11WindowCache cache(own);
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(own.raw(), window, XCB_CW_EVENT_MASK, &mask);
    cache.watch(window, client.pid());
    EXPECT_TRUE(cache.read(window, X11WindowPart::title | X11WindowPart::frame).exists);
    const auto held = cache.changeCount(client.pid());
    const auto readsBefore = cache.windowsRead();
    EXPECT_EQ(cache.read(window, X11WindowPart::title).title, "Vanishing");
    EXPECT_EQ(cache.windowsRead(), readsBefore);

    // Closed, and the destroy event arrived but not handed over yet: a part not held is asked and
    // the server says the window is gone; from then on it reads as gone without asking.
    client.writeLine("close " + std::to_string(window));
    ASSERT_EQ(client.readLine(), "closed " + std::to_string(window));
    while (true) {
        const auto event = adoptReply(xcb_wait_for_event(own.raw()));
        ASSERT_TRUE(event) << "the connection ended";
        if ((event->response_type & 0x7F) == XCB_DESTROY_NOTIFY) break;
    }
    EXPECT_FALSE(cache.read(window, X11WindowPart::role).exists);
    EXPECT_NE(cache.changeCount(client.pid()), held);
    const auto gone = cache.changeCount(client.pid());
    const auto readsGone = cache.windowsRead();
    EXPECT_FALSE(cache.read(window, X11WindowPart::title | X11WindowPart::role).exists);
    EXPECT_EQ(cache.windowsRead(), readsGone);
    EXPECT_EQ(cache.changeCount(client.pid()), gone);
}

}  // namespace
}  // namespace torvane::os::x11_window_cache_tests
