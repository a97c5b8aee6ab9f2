#pragma once

// The X11 desktop. `App/DesktopBackend` picks it at start (`chooseDesktopBackend` from
// `--simulated-desktop`, `DISPLAY` and the session type; `makeDesktopBackend` falls back to the
// simulated desktop, with the reason, when the display cannot be opened or lacks XInput 2, XTEST or
// XKB); the log's first line names the desktop.
//
// - `X11Connection` is the one connection (libxcb, the EWMH atoms interned). The main loop reads
//   events when the descriptor is readable; the first read that finds the server gone calls the
//   connection-lost handler once. A request the window manager carries out is answered by
//   `waitUntil` once its change arrives as an event, within the caller's time-out; frames and
//   stacking wait for the answer to a frame-extents request for an unmapped window of our own
//   (`awaitWindowManager`), since the manager handles requests in order.
// - `X11WindowCache` holds what the server gives of each window between the events that change it
//   (a property change drops what was read from that property, a configure the frame); mapping and
//   unmapping drop nothing, so a desktop change reads nothing. What is missing is read for many
//   windows in one round trip. Each owner has a change count (`windowChangeCount`); once the
//   connection failed the cache keeps none and reads everything afresh.
// - What other clients wrote is outside input: `OS/X11/Decoding/` (no xcb, in the core so the fuzz
//   targets reach it) makes every text valid UTF-8 of a bounded size, bounds every count, chooses a
//   window's pid, and decodes RandR monitors and the remap record. What must be compared over time
//   is followed from events (`X11DesktopTracking.cpp`) and becomes accessibility and workspace
//   notifications, posted to the main executor. `X11Coordinates` is the one conversion between
//   root coordinates and the system's two spaces, anchored at the primary RandR monitor.
// - A window element is (pid, element id), the id counted per process and never reused; an app's
//   "AXWindows" lists what the current desktop shows (and its minimized windows), others are
//   reached through remote tokens. Spaces are the desktops (id = number + 1).
//   `X11PrivateWindowServer` focuses precisely through the window manager: switch to the window's
//   desktop, then activate it.
// - The window manager must list a client list and "_NET_ACTIVE_WINDOW" in "_NET_SUPPORTED"
//   (`X11WindowManagerSupport`) and carry out activation requests (Enlightenment lists the hint but
//   ignores them, and is refused), else the program runs on the simulated desktop. Managers differ:
//   one that never answers the frame-extents request is found at start, and again at the first
//   request after a manager came, went or took over (`X11Connection::windowManagerChanged`); an
//   ignored move/resize message is followed by an ICCCM configure request (asked again as far on
//   as the decorations are wide where the manager put the client window there, not the frame), and
//   frame extents a manager does not set are measured from its frame window. On a display whose manager went, the
//   program keeps running and no request waits for a manager's answer.
// - Apps (`X11Apps`) are processes with managed windows (X-Resource, else `_NET_WM_PID`; a pid that
//   is not positive or names no process is ignored), named after their desktop entry
//   (`OS/Linux/XdgApplicationIndex`) or, without one, their window class (`X11WindowClassIdentifier`);
//   the window manager's own windows (its dialogs) belong to no app.
//   Every process of an app joins the app of the process that showed its first window. Installed
//   apps are the XDG desktop entries (`XdgApplicationFolders`, `XdgBundleReader`); launching expands
//   "Exec" without a shell (`DesktopEntryExec`) and starts it detached. The file manager is the
//   desktop's default for "inode/directory" (`OS/Linux/DefaultApplicationQuery`).
// - A window whose WM_HINTS refuse input never becomes the manager's active window: activating it
//   raises it and takes it for the active window until the manager names another (`X11InputHint`).
//
// Tests start their own server (`tests/TestSupport/X11TestServer`: Xvfb and openbox) and open
// windows with `tools/X11TestClient`; `bench/X11DesktopBench.cpp` measures the window list and a
// press's window work beside a bare libxcb client and wmctrl.

#include <chrono>
#include <cstdint>
#include "Foundation/Expected.hpp"
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Foundation/Clock.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/Subscription.hpp"
#include "OS/AXElement.hpp"
#include "OS/Linux/XdgApplicationFolders.hpp"
#include "OS/Linux/XdgApplicationIndex.hpp"
#include "OS/X11/Decoding/X11ClientList.hpp"
#include "OS/X11/X11Accessibility.hpp"
#include "OS/X11/X11Apps.hpp"
#include "OS/X11/X11Connection.hpp"
#include "OS/X11/X11Coordinates.hpp"
#include "OS/X11/X11CurrentApplication.hpp"
#include "OS/X11/X11Permissions.hpp"
#include "OS/X11/X11PrivateWindowServer.hpp"
#include "OS/X11/X11MessagingTimeouts.hpp"
#include "OS/X11/X11Screens.hpp"
#include "OS/X11/X11WindowCache.hpp"
#include "OS/X11/X11WindowProperties.hpp"
#include "OS/X11/X11TrackedWindow.hpp"
#include "OS/X11/X11WindowServer.hpp"
#include "OS/X11/X11Workspace.hpp"

namespace torvane::os {

struct X11DesktopOptions {
    // The display to open (`DISPLAY`'s form).
    std::string displayName;
    // The XDG data folders whose desktop entries name the apps, in order of precedence.
    std::vector<std::filesystem::path> dataDirectories;
    std::filesystem::path homeDirectory;
    // This program's own process.
    ProcessID ownProcess = 0;
    // The desktop's tool that names its default apps ("<tool> query default <type>").
    std::string defaultApplicationTool = "xdg-mime";
};

// The real desktop of an X server, implementing the desktop stand-ins over it (see the notes at
// the top of this file): windows are the window manager's clients, Spaces its
// virtual desktops, apps the processes that own windows, matched to their desktop entries. State
// the server gives at any moment is read afresh; what must be compared over time (the window set,
// the focused window, frames and minimized states for the notifications) is followed from the
// server's events. Requests the window manager carries out (focus, Space switches, frames,
// minimizing) wait for its answer within the caller's time-out, never for a fixed time.
// Main thread, except the installed-app reads (any thread).
class X11Desktop {
public:
    static std::expected<std::unique_ptr<X11Desktop>, std::string> open(Clock& clock, MainExecutor& executor,
                                                                        X11DesktopOptions options);
    ~X11Desktop();
    X11Desktop(const X11Desktop&) = delete;
    X11Desktop& operator=(const X11Desktop&) = delete;

    Workspace& workspace() { return workspace_; }
    Accessibility& accessibility() { return accessibility_; }
    WindowServer& windowServer() { return windowServer_; }
    Screens& screens() { return screens_; }
    PrivateWindowServer& privateWindowServer() { return privateWindowServer_; }
    Permissions& permissions() { return permissions_; }
    ApplicationFolders& applicationFolders() { return applicationFolders_; }
    BundleReader& bundleReader() { return bundleReader_; }
    CurrentApplication& currentApplication() { return currentApplication_; }

    X11Connection& connection() { return *connection_; }
    // The program's main loop calls this when the connection's descriptor is readable.
    void processEvents();
    // Takes in the events already read, without reading the connection: the stand-ins call this
    // before they answer from what the desktop follows.
    void catchUp();

    // What the desktop follows (for tests and diagnostics).
    xcb_window_t activeWindow() const { return activeWindow_; }
    std::uint32_t currentDesktop() const { return currentDesktop_; }
    std::uint32_t desktopCount() const { return desktopCount_; }
    // Managed windows, front to back (ids listed that name no window left out).
    std::vector<xcb_window_t> windowsFrontToBack() const;
    // Whether requests wait for the window manager's answer, as decided for the last request that
    // needed to know.
    bool awaitsWindowManager() const { return canAwaitWindowManager_; }
    // Where the primary monitor lies, as last read (at start and after every screen change).
    const X11Coordinates& coordinates() const { return coordinates_; }
    // What the desktop holds of its windows between their change events.
    const X11WindowCache& windowCache() const { return windowCache_; }
    // The client list as last read, bottom to top: the managed windows and the listed ids that name
    // none, each once (for tests and diagnostics).
    const X11ClientList& clientList() const { return clientList_; }

private:
    friend class X11Accessibility;
    friend class X11AXObserver;
    friend class X11WindowServer;
    friend class X11Screens;
    friend class X11PrivateWindowServer;
    friend class X11Workspace;
    friend class X11CurrentApplication;

    using TrackedWindow = X11TrackedWindow;
    using TrackedApp = X11TrackedApp;

    X11Desktop(Clock& clock, MainExecutor& executor, X11DesktopOptions options, std::unique_ptr<X11Connection> connection);

    // Following the server (X11DesktopTracking.cpp).
    void start();
    void startHelperWindow();
    // The kinds of events `handleEvent` may do anything with (its window cache's included), and
    // whether it may with one of them.
    X11EventKinds followedEventKinds() const;
    bool followsEvent(const xcb_generic_event_t& event) const;
    void handleEvent(const xcb_generic_event_t& event);
    void refreshClientList(bool notifies);
    void refreshActiveWindow(bool notifies);
    // The window this desktop takes for the focused one, with the notifications of the change.
    void setActiveWindow(xcb_window_t active, bool notifies);
    // Reads the count of desktops and the current one.
    void refreshDesktops(bool notifies);
    // Reads the current desktop only, with the count as last read.
    void refreshCurrentDesktop();
    void setCurrentDesktop(std::optional<std::uint32_t> current, bool notifies);
    void refreshFrame(TrackedWindow& window, bool notifies);
    void refreshHidden(TrackedWindow& window, bool notifies);
    void trackWindows(const std::vector<xcb_window_t>& added, bool notifies);
    void forgetWindow(xcb_window_t window, bool notifies);
    void notifyAccessibility(ProcessID pid, std::string_view notification, const AXElement& element);
    void notifyWorkspace(WorkspaceNotificationName name, std::optional<RunningApplication> application);
    void notifyScreensChanged();
    void refreshCoordinates();
    void postDrain();

    // Windows and elements (X11DesktopWindows.cpp).
    TrackedWindow* findWindow(xcb_window_t window);
    TrackedWindow* findWindow(const AXElement& element);
    AXElement elementOf(const TrackedWindow& window) const;
    // Through the window cache: only what an event changed since the last read is asked again.
    X11WindowProperties readWindow(xcb_window_t window, unsigned parts);
    // The same, read in place (see `X11WindowCache::loaded`): valid until the next read.
    const X11WindowProperties& loadedWindow(xcb_window_t window, unsigned parts);
    std::vector<X11WindowProperties> readWindows(std::span<const xcb_window_t> windows, unsigned parts);
    // The app's windows that belong to its interface, front to back.
    std::vector<xcb_window_t> appWindows(ProcessID pid) const;
    // Ids in the client list that named no window when they were read; read again only once
    // they have left the list and come back.
    bool isListedNonWindow(xcb_window_t window) const { return listedNonWindows_.contains(window); }
    bool isShown(const X11WindowProperties& window) const;
    // The app's focused and main window: the active window when the app owns it, else the one it
    // last had focused, else its front window on the current desktop.
    std::optional<xcb_window_t> focusedWindowOf(ProcessID pid);

    // Asking the window manager (X11DesktopRequests.cpp). Each waits for its answer until the
    // deadline and says whether it came.
    // Returns once the window manager has handled every request sent before (it answers a frame
    // extents request for a window of this program's own, in order); true at once when it cannot
    // be asked so.
    bool awaitWindowManager(std::chrono::steady_clock::time_point deadline);
    // Whether the window manager answers that request: what it lists, and whether it answered when
    // probed once (asked a few times within half a second). Read and probed again at the first request after the manager changed (see
    // `X11Connection::windowManagerChanged`), within that request's deadline.
    bool canAwaitWindowManager(std::chrono::steady_clock::time_point deadline);
    // What the window manager lists, as last read: whether to ask it.
    void takeWindowManagerHints();
    void probeWindowManager(std::chrono::steady_clock::time_point deadline);
    // Asks the window manager that request and waits for its answer; asks again after
    // `askAgainAfter` without one.
    bool askWindowManager(std::chrono::steady_clock::time_point deadline,
                          std::optional<std::chrono::milliseconds> askAgainAfter = std::nullopt);
    bool switchToDesktopOf(const X11WindowProperties& window);
    bool activateWindow(xcb_window_t window, std::chrono::steady_clock::time_point deadline);
    bool activateApp(ProcessID pid, bool allWindows, std::chrono::steady_clock::time_point deadline);
    bool raiseWindow(xcb_window_t window, std::chrono::steady_clock::time_point deadline);
    // Origin and size of the frame, in root coordinates.
    bool moveResize(xcb_window_t window, std::optional<Point> origin, std::optional<Size> size,
                    std::chrono::steady_clock::time_point deadline);
    // The ICCCM request to move and resize, for window managers that ignore the EWMH message.
    void sendConfigureRequest(xcb_window_t window, Point frameOrigin, Size clientSize);
    bool setMinimized(xcb_window_t window, bool minimized, std::chrono::steady_clock::time_point deadline);
    bool hideApp(ProcessID pid, std::chrono::steady_clock::time_point deadline);
    bool unhideApp(ProcessID pid, std::chrono::steady_clock::time_point deadline);

    Clock& clock_;
    MainExecutor& executor_;
    X11DesktopOptions options_;
    std::unique_ptr<X11Connection> connection_;
    X11WindowCache windowCache_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    Subscription eventSubscription_;
    bool drainPosted_ = false;
    // An unmapped window of the program's own, which the window manager's answers land on.
    xcb_window_t helperWindow_ = XCB_WINDOW_NONE;
    bool canAwaitWindowManager_ = false;
    // The manager lists the request but was not asked yet, or its answer was cut short.
    bool windowManagerUnprobed_ = false;
    std::uint64_t helperAnswers_ = 0;
    // How many times the manager wrote the active window, whatever it wrote (see `activateWindow`).
    std::uint64_t activeWindowWrites_ = 0;
    std::uint8_t randrEventBase_ = 0;
    bool hasRandr_ = false;
    X11Coordinates coordinates_;

    std::unordered_map<xcb_window_t, TrackedWindow> windows_;
    // The window manager's client list, bottom to top, as it stacks them: the tracked windows and
    // the listed ids that name none.
    X11ClientList clientList_;
    std::unordered_set<xcb_window_t> listedNonWindows_;
    // Windows by their elements (app, element id).
    std::map<std::pair<ProcessID, std::uint64_t>, xcb_window_t> windowsByElement_;
    std::uint64_t stackingCount_ = 0;
    // The batch of events (see `X11Connection::batchNumber`) in which the client list, the active
    // window and the desktops were last read: a change the same batch tells of again is read already.
    std::uint64_t clientListReadIn_ = 0;
    std::uint64_t activeWindowReadIn_ = 0;
    std::uint64_t desktopsReadIn_ = 0;
    std::uint64_t currentDesktopReadIn_ = 0;
    // Element ids count up per process and are never given twice, also after an app quits.
    std::map<ProcessID, std::uint64_t> nextElementIDs_;
    xcb_window_t activeWindow_ = XCB_WINDOW_NONE;
    // The last window that takes no focus this desktop put in front (see `activateWindow`).
    xcb_window_t shownWithoutFocus_ = XCB_WINDOW_NONE;
    // The window manager's process, read from its check window (`managerCheckRead_`) when windows
    // were next tracked after the manager came: its own windows belong to no app.
    xcb_window_t managerCheckRead_ = XCB_WINDOW_NONE;
    ProcessID managerProcess_ = 0;
    std::uint32_t currentDesktop_ = 0;
    std::uint32_t desktopCount_ = 1;
    // "_NET_NUMBER_OF_DESKTOPS" as last read, none when it held no count.
    std::optional<std::uint32_t> desktopCountRead_;
    X11MessagingTimeouts messagingTimeouts_;

    std::shared_ptr<XdgApplicationIndex> applicationIndex_;
    // The apps, which read the windows and the active window above.
    X11Apps apps_;
    X11Workspace workspace_;
    X11Accessibility accessibility_;
    X11WindowServer windowServer_;
    X11Screens screens_;
    X11PrivateWindowServer privateWindowServer_;
    X11Permissions permissions_;
    XdgApplicationFolders applicationFolders_;
    XdgBundleReader bundleReader_;
    X11CurrentApplication currentApplication_;
};

}  // namespace torvane::os
