// The X11 desktop under a window manager that names a window active before it raises it, as a
// manager may when the focus it gives a desktop it shows is already the window asked for: the test
// plays that manager itself, on a server of its own without one.

#include <gtest/gtest.h>
#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "X11DesktopTestSupport.hpp"

namespace torvane::os::x11_late_raise_tests {
namespace {

// Waits for the server's answer. The 0 asks it to create the atom if no client has used the name
// yet, and a request that fails gives XCB_ATOM_NONE. The reply is malloc'ed by xcb, hence the
// free.
xcb_atom_t atomNamed(xcb_connection_t* connection, const std::string& name) {
    auto* reply = xcb_intern_atom_reply(connection,
                                        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// A window manager of its own thread that manages every window mapped: it stacks new windows on
// top, answers frame-extents requests, and on an activation names the window active at once but
// raises it only a while later (handling nothing else meanwhile, as a busy manager would).
class LateRaisingWindowManager {
public:
    static constexpr auto raiseDelay = std::chrono::milliseconds(150);

    // Everything up to the last line runs on the caller's thread. The manager's thread starts once
    // the atoms, the check window and the hints are in place, so the two never use the members at
    // the same time.
    explicit LateRaisingWindowManager(const std::string& displayName) : connection_(xcb_connect(displayName.c_str(), nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        // atom() looks names up with at(), which throws for a name missing here, so a hint used
        // anywhere in the class has to be added to this list.
        for (const auto* name : {"_NET_SUPPORTED", "_NET_SUPPORTING_WM_CHECK", "_NET_CLIENT_LIST_STACKING", "_NET_ACTIVE_WINDOW",
                                 "_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS", "_NET_WM_NAME", "UTF8_STRING", "WM_STATE"}) {
            atoms_.emplace(name, atomNamed(connection_, name));
        }
        // Substructure redirect turns other clients' map and configure requests on top-level
        // windows into events for this connection. The server grants it to one client at a time,
        // so no other manager may be running.
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        check_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, 0, check_, root_, -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                          0, nullptr);
        // EWMH wants the property on the root and on the check window itself, both naming the
        // check window. A client can then tell a live manager from a property left behind by one
        // that has gone.
        for (const auto window : {root_, check_}) {
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW,
                                32, 1, &check_);
        }
        const std::string name = "Late Raiser";
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, check_, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8,
                            static_cast<std::uint32_t>(name.size()), name.data());
        const std::vector<xcb_atom_t> supported{atom("_NET_SUPPORTED"), atom("_NET_SUPPORTING_WM_CHECK"),
                                                atom("_NET_CLIENT_LIST_STACKING"), atom("_NET_ACTIVE_WINDOW"),
                                                atom("_NET_REQUEST_FRAME_EXTENTS"), atom("_NET_FRAME_EXTENTS")};
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(supported.size()), supported.data());
        publishStacking();
        // The server handles a connection's requests in order, so this reply proves that the hints
        // above are set before the constructor returns. The focus itself is not used.
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        thread_ = std::thread([this] { run(); });
    }
    // The join comes before any use of the connection here, since run() uses it until it ends.
    // That can take one poll timeout, plus raiseDelay if an activation is under way. The hints are
    // removed because the root window outlives this manager.
    ~LateRaisingWindowManager() {
        stopping_ = true;
        thread_.join();
        for (const auto* hint : {"_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED", "_NET_CLIENT_LIST_STACKING", "_NET_ACTIVE_WINDOW"}) {
            xcb_delete_property(connection_, root_, atom(hint));
        }
        xcb_destroy_window(connection_, check_);
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        xcb_disconnect(connection_);
    }
    LateRaisingWindowManager(const LateRaisingWindowManager&) = delete;
    LateRaisingWindowManager& operator=(const LateRaisingWindowManager&) = delete;

private:
    xcb_atom_t atom(const std::string& name) const { return atoms_.at(name); }
    void setWindowProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, std::vector<std::uint32_t> values) {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, property, type, 32,
                            static_cast<std::uint32_t>(values.size()), values.data());
    }
    void publishStacking() {
        // The braces choose vector's iterator-pair constructor, as the iterators do not convert to
        // numbers. The whole list is copied, and an empty one publishes an empty property.
        setWindowProperty(root_, atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW, {stacking_.begin(), stacking_.end()});
    }
    void setActive(xcb_window_t window) { setWindowProperty(root_, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, {window}); }
    // Erasing first keeps each window in the list once: raising A in A, B, C gives B, C, A. A
    // window not yet listed is simply added on top.
    void raise(xcb_window_t window) {
        std::erase(stacking_, window);
        stacking_.push_back(window);
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(connection_, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        publishStacking();
    }

    void run() {
        while (!stopping_) {
            // The 20 ms limit lets the loop notice stopping_ even when no event arrives.
            pollfd descriptor{xcb_get_file_descriptor(connection_), POLLIN, 0};
            ::poll(&descriptor, 1, 20);
            while (auto* event = xcb_poll_for_event(connection_)) {
                handle(*event);
                std::free(event);
            }
            // The handlers' requests wait in xcb's output buffer until this flush, unless a
            // handler flushes by itself.
            xcb_flush(connection_);
        }
    }

    void handle(const xcb_generic_event_t& event) {
        // The top bit marks an event sent by a client through SendEvent. Activation messages
        // arrive that way, so without the mask they would match no case.
        switch (event.response_type & 0x7F) {
            case XCB_MAP_REQUEST: {
                const auto window = reinterpret_cast<const xcb_map_request_event_t&>(event).window;
                const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &mask);
                // The redirected request left the window unmapped, so it shows only because the
                // manager maps it here.
                xcb_map_window(connection_, window);
                setWindowProperty(window, atom("WM_STATE"), atom("WM_STATE"), {1, XCB_WINDOW_NONE});
                setWindowProperty(window, atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, {0, 0, 0, 0});
                raise(window);
                setActive(window);
                break;
            }
            case XCB_CONFIGURE_REQUEST: {
                const auto& request = reinterpret_cast<const xcb_configure_request_event_t&>(event);
                // Fields the client did not ask to change hold the current geometry, so all four
                // can be passed on. They must stand in the order of their mask bits. A requested
                // restacking is dropped, which keeps the real order in step with stacking_.
                const std::uint32_t values[] = {static_cast<std::uint32_t>(request.x), static_cast<std::uint32_t>(request.y),
                                                request.width, request.height};
                xcb_configure_window(connection_, request.window,
                                     XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                         XCB_CONFIG_WINDOW_HEIGHT,
                                     values);
                break;
            }
            case XCB_DESTROY_NOTIFY:
            case XCB_UNMAP_NOTIFY: {
                const auto window = (event.response_type & 0x7F) == XCB_DESTROY_NOTIFY
                                        ? reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window
                                        : reinterpret_cast<const xcb_unmap_notify_event_t&>(event).window;
                // The same unmap or destroy can be reported twice, through the root's mask and the
                // window's own. The second report finds nothing to erase and publishes nothing.
                if (std::erase(stacking_, window) > 0) publishStacking();
                break;
            }
            case XCB_CLIENT_MESSAGE: {
                const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
                if (message.type == atom("_NET_REQUEST_FRAME_EXTENTS")) {
                    setWindowProperty(message.window, atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, {0, 0, 0, 0});
                } else if (message.type == atom("_NET_ACTIVE_WINDOW")) {
                    setActive(message.window);
                    // Without this flush the new active window would stay in the buffer during the
                    // sleep and reach the server together with the raise, leaving no gap to test.
                    xcb_flush(connection_);
                    std::this_thread::sleep_for(raiseDelay);
                    raise(message.window);
                }
                break;
            }
            default: break;
        }
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_window_t check_ = XCB_WINDOW_NONE;
    std::map<std::string, xcb_atom_t> atoms_;
    // Bottom to top.
    std::vector<xcb_window_t> stacking_;
    // Set by the thread that destroys the manager while run() reads it on its own.
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

class X11LateRaiseTest : public X11DesktopTest {
protected:
    // The server is started once and kept for the whole process, while each call puts a new
    // manager on it. The previous manager must be gone by then, or the new one would be refused
    // the redirect.
    torvane::testing::X11TestServer* chooseServer(std::string& reason) override {
        // A server without a window manager, where the test's own manager runs.
        static const auto server = torvane::testing::X11TestServer::start({.windowManager = ""}, reason);
        if (!server) return nullptr;
        manager_ = std::make_unique<LateRaisingWindowManager>(server->displayName());
        return server.get();
    }
    void TearDown() override {
        // The base fixture is torn down while the manager still answers requests, and the manager
        // withdraws its hints after that.
        X11DesktopTest::TearDown();
        manager_.reset();
    }

    std::unique_ptr<LateRaisingWindowManager> manager_;
};

// Activation returns once the window is active and the manager has done with the request, so
// the stacking read afterwards has the window in front.
TEST_F(X11LateRaiseTest, AWindowNamedActiveBeforeItIsRaisedIsInFrontOnceActivated) {
    auto& editor = startApp();
    auto& other = startApp();
    const auto behind = open(editor, "Editor", "0", Rect(50, 50, 400, 300), "Behind");
    const auto front = open(other, "Other", "0", Rect(100, 100, 400, 300), "In front");
    // Both conditions are needed, as the active window and the stacking list are separate
    // properties. The test has to start with the other app's window ahead in both.
    ASSERT_TRUE(settle([&] { return desktop().activeWindow() == front && desktop().windowsFrontToBack().front() == front; }));

    auto& ax = desktop().accessibility();
    const auto application = ax.applicationElement(editor.pid());
    ASSERT_EQ(ax.setAttributeValue(application, AXAttribute::frontmost, true), AXError::success);
    // Read at once, without settle(). Had the call returned as soon as the window was named
    // active, this check would pass, but the next would still find the other window in front for
    // up to 150 ms.
    EXPECT_EQ(desktop().activeWindow(), behind);
    EXPECT_EQ(desktop().windowsFrontToBack().front(), behind);
}

}  // namespace
}  // namespace torvane::os::x11_late_raise_tests
