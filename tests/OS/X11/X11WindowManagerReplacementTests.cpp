// The X11 desktop while the window manager is replaced under it, stopped, or started on a display
// that had none. What the desktop knows of the manager (what it supports, whether it answers a
// frame-extents request) must follow: a desktop still waiting for answers from openbox after
// fluxbox took over (which never answers) runs every raise and frame write into its time-out.

#include <poll.h>

#include <atomic>
#include <csignal>
#include <memory>
#include <string>
#include <thread>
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
        // The back app is asked for its windows only once the desktop lists them: under a manager
        // that has just taken over, the front window can be seen in front before then.
        auto& ax = desktop().accessibility();
        const auto backListed = [&] {
            const auto windows = ax.copyAttributeValue(ax.applicationElement(back.pid()), AXAttribute::windows);
            return windows.has_value() && std::get<std::vector<AXElement>>(*windows).size() == 1;
        };
        EXPECT_TRUE(settle([&] {
            const auto stacking = desktop().windowsFrontToBack();
            return !stacking.empty() && stacking.front() == frontWindow && backListed();
        }));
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

// A window manager of the test's own that lets the first frame-extents request go unanswered, as
// one still starting may, and answers every later one. It lists what the desktop needs, and no
// window.
class ManagerThatMissesTheFirstRequest {
public:
    explicit ManagerThatMissesTheFirstRequest(const std::string& displayName) {
        connection_ = xcb_connect(displayName.c_str(), nullptr);
        if (xcb_connection_has_error(connection_) != 0) return;
        if (xcb_ewmh_init_atoms_replies(&ewmh_, xcb_ewmh_init_atoms(connection_, &ewmh_), nullptr) == 0) return;
        ewmhReady_ = true;
        const auto root = ewmh_.screens[0]->root;
        const std::uint32_t redirect = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
        xcb_change_window_attributes(connection_, root, XCB_CW_EVENT_MASK, &redirect);
        const auto check = xcb_generate_id(connection_);
        xcb_create_window(connection_, 0, check, root, -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_ewmh_set_supporting_wm_check(&ewmh_, root, check);
        xcb_ewmh_set_supporting_wm_check(&ewmh_, check, check);
        xcb_atom_t supported[] = {ewmh_._NET_CLIENT_LIST, ewmh_._NET_ACTIVE_WINDOW, ewmh_._NET_REQUEST_FRAME_EXTENTS,
                                  ewmh_._NET_FRAME_EXTENTS};
        xcb_ewmh_set_supported(&ewmh_, 0, 4, supported);
        xcb_ewmh_set_client_list(&ewmh_, 0, 0, nullptr);
        // Set before the desktop opens.
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        thread_ = std::thread([this] { answer(); });
    }
    ~ManagerThatMissesTheFirstRequest() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (ewmhReady_) xcb_ewmh_connection_wipe(&ewmh_);
        xcb_disconnect(connection_);
    }
    bool started() const { return thread_.joinable(); }
    int requestsHeard() const { return requests_; }

private:
    void answer() {
        while (!stop_) {
            auto* event = xcb_poll_for_event(connection_);
            if (!event) {
                pollfd descriptor{xcb_get_file_descriptor(connection_), POLLIN, 0};
                ::poll(&descriptor, 1, 10);
                continue;
            }
            if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
                const auto& message = *reinterpret_cast<xcb_client_message_event_t*>(event);
                if (message.type == ewmh_._NET_REQUEST_FRAME_EXTENTS && ++requests_ > 1) {
                    xcb_ewmh_set_frame_extents(&ewmh_, message.window, 0, 0, 0, 0);
                    xcb_flush(connection_);
                }
            }
            std::free(event);
        }
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_ewmh_connection_t ewmh_{};
    bool ewmhReady_ = false;
    std::atomic<bool> stop_ = false;
    std::atomic<int> requests_ = 0;
    std::thread thread_;
};

// The desktop asks a manager once at start whether it answers; a manager still starting may miss
// that request, and is asked again rather than never waited for.
TEST(X11WindowManagerStartTest, AManagerThatMissesTheFirstRequestIsWaitedFor) {
    std::string reason;
    const auto server = torvane::testing::X11TestServer::start({.windowManager = ""}, reason);
    if (!server) GTEST_SKIP() << reason;
    ManagerThatMissesTheFirstRequest manager(server->displayName());
    ASSERT_TRUE(manager.started());
    torvane::testing::TemporaryDirectory data;
    ManualExecutor executor;
    ManualClock clock{executor};
    auto desktop = X11Desktop::open(clock, executor, server->desktopOptions(data.path()));
    ASSERT_TRUE(desktop) << desktop.error();
    EXPECT_TRUE((*desktop)->awaitsWindowManager());
    EXPECT_GE(manager.requestsHeard(), 2);
}

}  // namespace
}  // namespace torvane::os::x11_window_manager_replacement_tests
