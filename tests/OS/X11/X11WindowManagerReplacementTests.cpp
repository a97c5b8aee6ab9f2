// The X11 desktop while the window manager is replaced under it, stopped, or started on a display
// that had none. What the desktop knows of the manager (what it supports, whether it answers a
// frame-extents request) must follow: a desktop still waiting for answers from openbox after
// fluxbox took over (which never answers) runs every raise and frame write into its time-out.

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "OS/X11/X11DesktopTestSupport.hpp"

namespace torvane::os::x11_window_manager_replacement_tests {
namespace {

class X11WindowManagerReplacementTest : public X11DesktopTest {
protected:
    // A server of the test's own: the test changes its window manager.
    torvane::testing::X11TestServer* chooseServer(std::string& reason) override {
        server_ = torvane::testing::X11TestServer::start({.windowManager = firstWindowManager()}, reason);
        return server_.get();
    }
    virtual std::string firstWindowManager() const { return "openbox"; }

    torvane::testing::X11TestServer& ownServer() { return *server_; }

    // Two apps' windows, the second in front; the first app's window. Opened under the manager
    // that runs now: one that takes over lists the windows it finds one by one, and the desktop
    // forgets those it stops listing meanwhile. Each pair is of two new apps (a window of a class
    // seen before joins that class's app).
    AXElement openBackAndFrontWindows() {
        const auto pair = std::to_string(++pairs_);
        auto& back = startApp();
        open(back, "Back" + pair, "0", Rect(100, 100, 400, 300), "Back");
        auto& front = startApp();
        const auto frontWindow = open(front, "Front" + pair, "0", Rect(200, 200, 400, 300), "Front");
        EXPECT_TRUE(settle([&] { return desktop().windowsFrontToBack().front() == frontWindow; }));
        return onlyWindowOf(back.pid());
    }

    // A raise of the back window and a frame written for it, as a focus request and a layout do
    // them: each answered within a deadline far shorter than a test's, so that none ran into it (a
    // wait for an answer that never comes ends only there, failed).
    void expectRaiseAndFrameAnswered(const AXElement& window) {
        auto& ax = desktop().accessibility();
        ASSERT_EQ(ax.setMessagingTimeout(window, 2.0F), AXError::success);
        EXPECT_EQ(ax.performAction(window, AXAction::raise), AXError::success);
        EXPECT_EQ(ax.setAttributeValue(window, AXAttribute::size, Size{500, 350}), AXError::success);
        EXPECT_EQ(ax.setAttributeValue(window, AXAttribute::position, Point{300, 250}), AXError::success);
        expectFrameNear(window, Rect(300, 250, 500, 350));
    }

private:
    int pairs_ = 0;
    std::unique_ptr<torvane::testing::X11TestServer> server_;
};

// openbox answers the frame-extents request, fluxbox lists it and never does: the desktop asks the
// new manager once, then judges requests by what they changed.
TEST_F(X11WindowManagerReplacementTest, RequestsAreAnsweredAfterAManagerThatNeverAnswersTakesOver) {
    ASSERT_TRUE(desktop().awaitsWindowManager());
    ASSERT_EQ(ownServer().replaceWindowManager("fluxbox"), std::nullopt);
    expectRaiseAndFrameAnswered(openBackAndFrontWindows());
    EXPECT_FALSE(desktop().awaitsWindowManager());
}

class X11WindowManagerStartedLaterTest : public X11WindowManagerReplacementTest {
protected:
    std::string firstWindowManager() const override { return "fluxbox"; }
};

// A manager that cannot be waited for goes and one that can comes: the desktop waits for the new
// one's answers again, rather than judging its requests by what they changed.
TEST_F(X11WindowManagerStartedLaterTest, TheManagerThatComesIsWaitedFor) {
    ASSERT_FALSE(desktop().awaitsWindowManager());
    ASSERT_EQ(ownServer().replaceWindowManager("openbox"), std::nullopt);
    expectRaiseAndFrameAnswered(openBackAndFrontWindows());
    EXPECT_TRUE(desktop().awaitsWindowManager());
}

// A manager that is killed leaves the root naming its check window and its hints; the window it
// named is gone, and with it the manager: nothing is waited for until the next one starts.
TEST_F(X11WindowManagerReplacementTest, AKilledManagerIsNoLongerWaitedForAndTheNextOneIs) {
    const auto before = openBackAndFrontWindows();
    ASSERT_TRUE(desktop().awaitsWindowManager());
    ownServer().stopWindowManager(SIGKILL);
    // Its check window's end is all that tells.
    ASSERT_TRUE(settle([&] { return desktop().connection().windowManagerChanged(); }));
    auto& ax = desktop().accessibility();
    ASSERT_EQ(ax.setMessagingTimeout(before, 0.5F), AXError::success);
    // Nobody stacks the windows now: only what the desktop took the manager for is asked.
    static_cast<void>(ax.performAction(before, AXAction::raise));
    EXPECT_FALSE(desktop().awaitsWindowManager());

    ASSERT_EQ(ownServer().replaceWindowManager("openbox"), std::nullopt);
    expectRaiseAndFrameAnswered(openBackAndFrontWindows());
    EXPECT_TRUE(desktop().awaitsWindowManager());
}

// The list is read again from the root, where any client can write it: only 32-bit atoms count,
// and only so many of them.
TEST_F(X11WindowManagerReplacementTest, TheListReadAgainIsDecodedAndBounded) {
    auto& connection = desktop().connection();
    auto* raw = connection.raw();
    const auto request = connection.ewmh()._NET_REQUEST_FRAME_EXTENTS;
    const auto supportedAtom = connection.ewmh()._NET_SUPPORTED;
    struct Case {
        std::string name;
        xcb_atom_t type;
        std::uint8_t format;
        // Where the request stands among other atoms.
        std::size_t at;
        std::size_t count;
        bool waited;
    };
    const std::vector<Case> cases{
        {"listed", XCB_ATOM_ATOM, 32, 0, 1, true},
        {"past the bound", XCB_ATOM_ATOM, 32, 4500, 5000, false},
        {"not atoms", XCB_ATOM_CARDINAL, 32, 0, 1, false},
        {"16-bit", XCB_ATOM_ATOM, 16, 0, 2, false},
        {"listed again", XCB_ATOM_ATOM, 32, 3, 10, true},
    };
    const auto window = openBackAndFrontWindows();
    auto& ax = desktop().accessibility();
    ASSERT_EQ(ax.setMessagingTimeout(window, 2.0F), AXError::success);
    double x = 300;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> values(c.count, XCB_ATOM_PRIMARY);
        values[c.at] = request;
        const auto length = c.format == 32 ? static_cast<std::uint32_t>(c.count) : static_cast<std::uint32_t>(c.count * 2);
        xcb_change_property(raw, XCB_PROP_MODE_REPLACE, connection.root(), supportedAtom, c.type, c.format, length,
                            values.data());
        connection.flush();
        ASSERT_TRUE(settle([&] { return connection.windowManagerChanged(); }));
        x += 20;
        EXPECT_EQ(ax.setAttributeValue(window, AXAttribute::position, Point{x, 250}), AXError::success);
        EXPECT_EQ(desktop().awaitsWindowManager(), c.waited);
    }
}

// Any client can name any window as the manager's check window. Named the root, whose property
// changes are how the desktop follows its windows, the desktop still hears them once it has read
// the manager again.
TEST_F(X11WindowManagerReplacementTest, ARootNamedAsTheCheckWindowIsStillFollowed) {
    auto& connection = desktop().connection();
    const auto window = openBackAndFrontWindows();
    const auto root = connection.root();
    xcb_change_property(connection.raw(), XCB_PROP_MODE_REPLACE, root, connection.ewmh()._NET_SUPPORTING_WM_CHECK,
                        XCB_ATOM_WINDOW, 32, 1, &root);
    connection.flush();
    ASSERT_TRUE(settle([&] { return connection.windowManagerChanged(); }));
    auto& ax = desktop().accessibility();
    ASSERT_EQ(ax.setMessagingTimeout(window, 2.0F), AXError::success);
    static_cast<void>(ax.setAttributeValue(window, AXAttribute::position, Point{320, 250}));
    EXPECT_FALSE(connection.windowManagerChanged());
    // New windows are listed on the root: still seen, front first.
    static_cast<void>(openBackAndFrontWindows());
}

}  // namespace
}  // namespace torvane::os::x11_window_manager_replacement_tests
