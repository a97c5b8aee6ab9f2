// The X11 desktop under window managers that act as some real ones do and openbox does not: one
// that names a window active before it raises it (as a manager may when the focus it gives a
// desktop it shows is already the window asked for), one that puts the client window where a
// configure request asks for the frame (Enlightenment), and one that shows windows of its own (its
// dialogs). The test plays the manager itself, on a server of its own without one.

#include <gtest/gtest.h>
#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "X11DesktopTestSupport.hpp"
#include "X11TestEvents.hpp"

namespace torvane::os::x11_scripted_window_manager_tests {
namespace {

using torvane::testing::atomNamed;

// How the scripted manager acts where managers differ.
struct ScriptedWindowManagerOptions {
    // On an activation the window is named active at once and raised only this much later (the
    // manager handling nothing else meanwhile, as a busy one would).
    std::chrono::milliseconds raiseDelay{0};
    // The frame's widths it names for every window ("_NET_FRAME_EXTENTS": left, right, top,
    // bottom); it draws no frame, so a configure request puts the client window where it asks.
    std::vector<std::uint32_t> frameExtents{0, 0, 0, 0};
    // The first activation asked for is answered by naming the window active before it once more,
    // as fvwm does when it gives the focus back to the window it remembers after a key grab.
    bool handsFirstActivationBack = false;
    // On an activation no window is named active for this long before the window asked for is, as
    // a manager does that leaves a desktop before it handles the request.
    std::chrono::milliseconds namesNoWindowActiveFor{0};
};

// A window manager of its own thread that manages every window mapped: it stacks new windows on
// top and names them active, answers frame-extents requests, carries out configure requests as
// they ask, and lists neither desktops nor the move/resize message.
class ScriptedWindowManager {
public:
    ScriptedWindowManager(const std::string& displayName, ScriptedWindowManagerOptions options)
        : options_(std::move(options)), connection_(xcb_connect(displayName.c_str(), nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        for (const auto* name : {"_NET_SUPPORTED", "_NET_SUPPORTING_WM_CHECK", "_NET_CLIENT_LIST_STACKING", "_NET_ACTIVE_WINDOW",
                                 "_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS", "_NET_WM_NAME", "UTF8_STRING", "WM_STATE"}) {
            atoms_.emplace(name, atomNamed(connection_, name));
        }
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        check_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, 0, check_, root_, -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                          0, nullptr);
        for (const auto window : {root_, check_}) {
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW,
                                32, 1, &check_);
        }
        const std::string name = "Scripted";
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, check_, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8,
                            static_cast<std::uint32_t>(name.size()), name.data());
        const std::vector<xcb_atom_t> supported{atom("_NET_SUPPORTED"), atom("_NET_SUPPORTING_WM_CHECK"),
                                                atom("_NET_CLIENT_LIST_STACKING"), atom("_NET_ACTIVE_WINDOW"),
                                                atom("_NET_REQUEST_FRAME_EXTENTS"), atom("_NET_FRAME_EXTENTS")};
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(supported.size()), supported.data());
        publishStacking();
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        thread_ = std::thread([this] { run(); });
    }
    ~ScriptedWindowManager() {
        stopping_ = true;
        thread_.join();
        for (const auto* hint : {"_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED", "_NET_CLIENT_LIST_STACKING", "_NET_ACTIVE_WINDOW"}) {
            xcb_delete_property(connection_, root_, atom(hint));
        }
        xcb_destroy_window(connection_, check_);
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        xcb_disconnect(connection_);
    }
    ScriptedWindowManager(const ScriptedWindowManager&) = delete;
    ScriptedWindowManager& operator=(const ScriptedWindowManager&) = delete;

    // How many activations were asked of the manager so far, once it handled every event the
    // server sent it before (on the test's thread).
    int activationsAsked() {
        const std::lock_guard lock(mutex_);
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        while (auto* event = xcb_poll_for_queued_event(connection_)) {
            handle(*event);
            std::free(event);
        }
        xcb_flush(connection_);
        return activationsAsked_;
    }

    // Opens a window of the manager's own (a dialog of its, say), managed like any other.
    xcb_window_t openOwnWindow(const std::string& windowClass) {
        const std::lock_guard lock(mutex_);
        const xcb_window_t window = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, root_, 600, 300, 200, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        const std::string classes = windowClass + '\0' + windowClass + '\0';
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(classes.size()), classes.data());
        manage(window);
        xcb_flush(connection_);
        return window;
    }

private:
    xcb_atom_t atom(const std::string& name) const { return atoms_.at(name); }
    void setWindowProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, std::vector<std::uint32_t> values) {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, property, type, 32,
                            static_cast<std::uint32_t>(values.size()), values.data());
    }
    void publishStacking() {
        setWindowProperty(root_, atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW, {stacking_.begin(), stacking_.end()});
    }
    void setActive(xcb_window_t window) {
        active_ = window;
        setWindowProperty(root_, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, {window});
    }
    void raise(xcb_window_t window) {
        std::erase(stacking_, window);
        stacking_.push_back(window);
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(connection_, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        publishStacking();
    }

    void run() {
        while (!stopping_) {
            pollfd descriptor{xcb_get_file_descriptor(connection_), POLLIN, 0};
            ::poll(&descriptor, 1, 20);
            const std::lock_guard lock(mutex_);
            while (auto* event = xcb_poll_for_event(connection_)) {
                handle(*event);
                std::free(event);
            }
            xcb_flush(connection_);
        }
    }

    void manage(xcb_window_t window) {
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &mask);
        xcb_map_window(connection_, window);
        setWindowProperty(window, atom("WM_STATE"), atom("WM_STATE"), {1, XCB_WINDOW_NONE});
        setWindowProperty(window, atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, options_.frameExtents);
        raise(window);
        setActive(window);
    }

    void handle(const xcb_generic_event_t& event) {
        switch (event.response_type & 0x7F) {
            case XCB_MAP_REQUEST: manage(reinterpret_cast<const xcb_map_request_event_t&>(event).window); break;
            case XCB_CONFIGURE_REQUEST: {
                const auto& request = reinterpret_cast<const xcb_configure_request_event_t&>(event);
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
                if (std::erase(stacking_, window) > 0) publishStacking();
                break;
            }
            case XCB_CLIENT_MESSAGE: {
                const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
                if (message.type == atom("_NET_REQUEST_FRAME_EXTENTS")) {
                    setWindowProperty(message.window, atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, options_.frameExtents);
                } else if (message.type == atom("_NET_ACTIVE_WINDOW")) {
                    ++activationsAsked_;
                    if (options_.namesNoWindowActiveFor.count() > 0) {
                        setActive(XCB_WINDOW_NONE);
                        xcb_flush(connection_);
                        std::this_thread::sleep_for(options_.namesNoWindowActiveFor);
                    }
                    if (std::exchange(options_.handsFirstActivationBack, false)) {
                        setActive(active_);
                        break;
                    }
                    setActive(message.window);
                    xcb_flush(connection_);
                    std::this_thread::sleep_for(options_.raiseDelay);
                    raise(message.window);
                }
                break;
            }
            default: break;
        }
    }

    ScriptedWindowManagerOptions options_;
    xcb_connection_t* connection_;
    // The connection is the thread's and, while a window of the manager's own opens, the test's.
    std::mutex mutex_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_window_t check_ = XCB_WINDOW_NONE;
    xcb_window_t active_ = XCB_WINDOW_NONE;
    std::map<std::string, xcb_atom_t> atoms_;
    // Bottom to top.
    std::vector<xcb_window_t> stacking_;
    int activationsAsked_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// The desktop under the scripted manager, opened with no process of the program's own: the test
// program plays the manager, whose windows must not pass for the program's.
class X11ScriptedWindowManagerTest : public X11DesktopTest {
protected:
    torvane::testing::X11TestServer* chooseServer(std::string& reason) override {
        // A server without a window manager, where the test's own manager runs.
        static const auto server = torvane::testing::X11TestServer::start({.windowManager = ""}, reason);
        if (!server) return nullptr;
        manager_ = std::make_unique<ScriptedWindowManager>(server->displayName(), options());
        return server.get();
    }
    X11DesktopOptions desktopOptions() override {
        auto options = X11DesktopTest::desktopOptions();
        options.ownProcess = 0;
        return options;
    }
    void TearDown() override {
        // The manager goes first, taking its windows and its lists with it.
        manager_.reset();
        X11DesktopTest::TearDown();
    }
    virtual ScriptedWindowManagerOptions options() const { return {}; }

    // The editor's window, opened behind another app's, which is then active and in front; and
    // the editor's process.
    std::pair<xcb_window_t, pid_t> openEditorBehindAnother() {
        auto& editor = startApp();
        auto& other = startApp();
        const auto behind = open(editor, "Editor", "0", Rect(50, 50, 400, 300), "Behind");
        const auto front = open(other, "Other", "0", Rect(100, 100, 400, 300), "In front");
        EXPECT_TRUE(settle([&] { return desktop().activeWindow() == front && desktop().windowsFrontToBack().front() == front; }));
        return {behind, editor.pid()};
    }
    AXError makeFrontmost(pid_t pid) {
        auto& ax = desktop().accessibility();
        return ax.setAttributeValue(ax.applicationElement(pid), AXAttribute::frontmost, true);
    }

    std::unique_ptr<ScriptedWindowManager> manager_;
};

class X11LateRaiseTest : public X11ScriptedWindowManagerTest {
protected:
    ScriptedWindowManagerOptions options() const override { return {.raiseDelay = std::chrono::milliseconds(150)}; }
};

// Activation returns once the window is active and the manager has done with the request, so
// the stacking read afterwards has the window in front.
TEST_F(X11LateRaiseTest, AWindowNamedActiveBeforeItIsRaisedIsInFrontOnceActivated) {
    const auto [behind, editor] = openEditorBehindAnother();
    ASSERT_EQ(makeFrontmost(editor), AXError::success);
    EXPECT_EQ(desktop().activeWindow(), behind);
    EXPECT_EQ(desktop().windowsFrontToBack().front(), behind);
}

class X11FocusHandedBackTest : public X11ScriptedWindowManagerTest {
protected:
    ScriptedWindowManagerOptions options() const override { return {.handsFirstActivationBack = true}; }
};

// A manager that names the window it remembers active again right after an activation has not
// refused it: asked once more, it activates the window asked for.
TEST_F(X11FocusHandedBackTest, AnActivationHandedBackToTheWindowBeforeIsAskedForAgain) {
    const auto [behind, editor] = openEditorBehindAnother();
    EXPECT_EQ(makeFrontmost(editor), AXError::success);
    EXPECT_EQ(desktop().activeWindow(), behind);
}

class X11FocusLeftToNobodyTest : public X11ScriptedWindowManagerTest {
protected:
    ScriptedWindowManagerOptions options() const override { return {.namesNoWindowActiveFor = std::chrono::milliseconds(100)}; }
};

// A manager that names no window active before it handles the activation has handed the focus
// back to nobody: the request before it is not asked again.
TEST_F(X11FocusLeftToNobodyTest, AnActivationIsAskedOnceWhileTheManagerNamesNoWindowActive) {
    const auto [behind, editor] = openEditorBehindAnother();
    const auto asked = manager_->activationsAsked();
    EXPECT_EQ(makeFrontmost(editor), AXError::success);
    EXPECT_EQ(desktop().activeWindow(), behind);
    EXPECT_EQ(manager_->activationsAsked() - asked, 1);
}

class X11ClientPlacingManagerTest : public X11ScriptedWindowManagerTest {
protected:
    ScriptedWindowManagerOptions options() const override { return {.frameExtents = {5, 5, 24, 5}}; }
};

// A manager that puts the client window where a configure request asks for the frame leaves the
// frame as far above and to the left as its decorations are wide; asked again that far on, the
// frame is where it was asked to be.
TEST_F(X11ClientPlacingManagerTest, AFrameWrittenLandsWhereAskedThoughTheManagerPlacesTheClient) {
    auto& client = startApp();
    open(client, "Editor", "0", Rect(300, 200, 400, 300), "Placed");
    const auto window = onlyWindowOf(client.pid());
    auto& ax = desktop().accessibility();
    // The primary display is the root: position y counts from the top, as the root does.
    ASSERT_EQ(ax.setAttributeValue(window, AXAttribute::position, Point{100, 80}), AXError::success);
    expectFrameNear(window, Rect(100, 80, 410, 329));
}

class X11ManagersOwnWindowTest : public X11ScriptedWindowManagerTest {};

// A manager's own window (its error dialog, say) is managed like any other and listed, yet it is
// no app: only the windows of other processes make apps.
TEST_F(X11ManagersOwnWindowTest, TheManagersOwnWindowsAreNoApp) {
    auto& client = startApp();
    open(client, "Editor", "0", Rect(50, 50, 400, 300), "Work");
    const auto dialog = manager_->openOwnWindow("_error_dialog");
    ASSERT_TRUE(settle([&] {
        const auto windows = desktop().windowsFrontToBack();
        return std::ranges::find(windows, dialog) != windows.end();
    }));
    std::vector<std::string> apps;
    for (const auto& app : desktop().workspace().runningApplications()) apps.push_back(app.localizedName.value_or(""));
    EXPECT_EQ(apps.size(), 1U);
    EXPECT_EQ(std::ranges::count(apps, std::string("_error_dialog")), 0) << apps.size();
}

}  // namespace
}  // namespace torvane::os::x11_scripted_window_manager_tests
