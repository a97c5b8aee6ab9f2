/*
 * Runs Xvfb, a window manager and a compositing manager as child processes, and learns their state
 * by asking the display itself over short connections. Starting goes in a fixed order: Xvfb
 * reports its display number, the monitors are set, the openbox configuration is written, and then
 * the window manager is launched and polled until it is ready. Each wait has a deadline, and a
 * start that fails hands back a reason in words instead of throwing. The display name, the folder
 * and the desktop count are kept in the object, so that a later manager or client starts on the
 * same terms.
 */
#include "TestSupport/X11TestServer.hpp"

#include <fcntl.h>
#include <unistd.h>
#include <sys/uio.h>
#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#include <xcb/xcb_ewmh.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace torvane::testing {

os::X11DesktopOptions X11TestServer::desktopOptions(const std::filesystem::path& data) const {
    return os::X11DesktopOptions{
        .displayName = displayName_, .dataDirectories = {data}, .homeDirectory = data, .ownProcess = ::getpid()};
}

std::expected<std::unique_ptr<os::X11Desktop>, std::string> X11TestServer::openDesktop(Clock& clock, MainExecutor& executor,
                                                                                       const std::filesystem::path& data,
                                                                                       std::size_t windowCount) const {
    auto desktop = os::X11Desktop::open(clock, executor, desktopOptions(data));
    if (!desktop) return desktop;
    // The outcome of the wait is not passed on: after 30 seconds the desktop is returned even with
    // fewer windows, so a test that depends on the count checks it. A `windowCount` of 0 is met at
    // the first look.
    auto& opened = **desktop;
    opened.connection().waitUntil([&] { return opened.windowsFrontToBack().size() >= windowCount; },
                                  std::chrono::steady_clock::now() + std::chrono::seconds(30));
    return desktop;
}

namespace {

namespace fs = std::filesystem;

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        // Empty entries, as in "/usr/bin::/bin", are passed over rather than taken for the current
        // folder.
        if (!folder.empty() && ::access((fs::path(folder) / program).c_str(), X_OK) == 0) return true;
    }
    return false;
}

// Whether the root names a check window that exists (a manager that was killed leaves the root
// naming its check window).
bool namesLiveCheckWindow(xcb_ewmh_connection_t& ewmh) {
    xcb_window_t check = XCB_WINDOW_NONE;
    if (xcb_ewmh_get_supporting_wm_check_reply(&ewmh, xcb_ewmh_get_supporting_wm_check(&ewmh, ewmh.screens[0]->root), &check,
                                               nullptr) == 0 ||
        check == XCB_WINDOW_NONE) {
        return false;
    }
    // Asking for the attributes of a window that is gone gives an error and thus a null reply,
    // which is what tells a live check window from a stale id.
    auto* attributes = xcb_get_window_attributes_reply(ewmh.connection, xcb_get_window_attributes(ewmh.connection, check), nullptr);
    const bool exists = attributes != nullptr;
    std::free(attributes);
    return exists;
}

// What `read` finds on the display through the EWMH atoms; false when the display cannot be read.
template <typename Read>
bool readDisplay(const std::string& displayName, Read&& read) {
    // `xcb_connect` returns an object even when it fails, so the error is asked for separately and
    // the disconnect below runs on both paths.
    xcb_connection_t* connection = xcb_connect(displayName.c_str(), nullptr);
    bool result = false;
    if (xcb_connection_has_error(connection) == 0) {
        xcb_ewmh_connection_t ewmh{};
        if (xcb_ewmh_init_atoms_replies(&ewmh, xcb_ewmh_init_atoms(connection, &ewmh), nullptr) != 0) {
            result = read(ewmh);
            // Frees what the EWMH setup allocated but leaves the connection open, so `read` must
            // keep nothing that points into `ewmh`.
            xcb_ewmh_connection_wipe(&ewmh);
        }
    }
    xcb_disconnect(connection);
    return result;
}

// Whether a window manager has taken the display: it names itself the EWMH manager with a check
// window that exists and has set up the desktops it was configured with (any, when `desktopCount`
// is 0).
bool windowManagerReady(const std::string& displayName, int desktopCount) {
    return readDisplay(displayName, [&](xcb_ewmh_connection_t& ewmh) {
        // With 4 desktops asked for, a manager that has announced only 1 so far is not ready yet;
        // with 0, that 1 is enough. A missing property fails the reply and counts as not ready.
        std::uint32_t count = 0;
        return namesLiveCheckWindow(ewmh) &&
               xcb_ewmh_get_number_of_desktops_reply(&ewmh, xcb_ewmh_get_number_of_desktops(&ewmh, 0), &count, nullptr) != 0 &&
               (desktopCount == 0 ? count > 0 : static_cast<int>(count) == desktopCount);
    });
}

// Whether the display's root names a check window that exists.
bool checkWindowExists(const std::string& displayName) {
    // False also when the display cannot be read, so waiting for the window to go ends at once if
    // the server itself is gone.
    return readDisplay(displayName, namesLiveCheckWindow);
}

// Whether the window manager has finished starting, for one that answers frame-extents requests:
// openbox names itself the manager early and answers only once its theme is loaded, and under load
// that takes longer than a program's first ask (which would take it for one that never answers).
// The request is sent again every tenth of a second: one that comes while the manager is still
// starting may never be answered.
bool answersFrameExtents(const std::string& displayName, std::chrono::steady_clock::time_point deadline) {
    return readDisplay(displayName, [&](xcb_ewmh_connection_t& ewmh) {
        auto* connection = ewmh.connection;
        const auto window = xcb_generate_id(connection);
        // The window is there only to be asked about: it is never mapped, and it goes when
        // `readDisplay` disconnects. An input-only window must have depth 0 and no border, or the
        // server refuses it.
        xcb_create_window(connection, 0, window, ewmh.screens[0]->root, -100, -100, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        for (int look = 0; std::chrono::steady_clock::now() < deadline; ++look) {
            if (look % 10 == 0) {
                xcb_ewmh_request_frame_extents(&ewmh, 0, window);
                xcb_flush(connection);
            }
            xcb_ewmh_get_extents_reply_t extents{};
            // The manager answers by setting a property on the window, so the property is polled.
            // Its mere presence is the answer: extents of zero count too.
            if (xcb_ewmh_get_frame_extents_reply(&ewmh, xcb_ewmh_get_frame_extents(&ewmh, window), &extents, nullptr) != 0) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    });
}

// Sets the display's RandR monitors (as "xrandr --setmonitor" does): the first is primary and takes
// the server's first output, so that the output's own monitor gives way to it; the reason when the
// server refuses. The request is put together here: libxcb's own sends a wrong length.
std::optional<std::string> setMonitors(const std::string& displayName, const std::vector<Rect>& monitors) {
    xcb_connection_t* connection = xcb_connect(displayName.c_str(), nullptr);
    std::optional<std::string> failure;
    if (xcb_connection_has_error(connection) != 0) {
        failure = "Cannot open the display " + displayName + " to set its monitors.";
    } else {
        // The monitors are set on the root of the display's first screen.
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        std::free(xcb_randr_query_version_reply(connection, xcb_randr_query_version(connection, 1, 5), nullptr));
        auto* resources = xcb_randr_get_screen_resources_current_reply(
            connection, xcb_randr_get_screen_resources_current(connection, root), nullptr);
        // Without a reply or an output the first monitor is still set, only with no output
        // attached. The id is copied out before the reply that holds it is freed.
        const bool hasOutput = resources && xcb_randr_get_screen_resources_current_outputs_length(resources) > 0;
        const xcb_randr_output_t output = hasOutput ? xcb_randr_get_screen_resources_current_outputs(resources)[0] : 0;
        std::free(resources);
        // Stops at the first failure; monitors set before it stay on the display.
        for (std::size_t index = 0; index < monitors.size() && !failure; ++index) {
            const std::string name = "TEST-" + std::to_string(index + 1);
            // The 0 asks the server to create the atom if the name is new, as a monitor is named
            // by an atom and not by text.
            auto* atom = xcb_intern_atom_reply(
                connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr);
            const bool withOutput = index == 0 && hasOutput;
            xcb_randr_monitor_info_t info{};
            info.name = atom ? atom->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
            std::free(atom);
            info.primary = index == 0 ? 1 : 0;
            info.nOutput = withOutput ? 1 : 0;
            // The protocol has 16 bits for each of these. The origin is signed, so a monitor may
            // lie left of or above the root's origin, while the size is unsigned.
            info.x = static_cast<std::int16_t>(monitors[index].origin.x);
            info.y = static_cast<std::int16_t>(monitors[index].origin.y);
            info.width = static_cast<std::uint16_t>(monitors[index].size.width);
            info.height = static_cast<std::uint16_t>(monitors[index].size.height);
            // Four pixels to the millimetre, about 102 dots per inch: a width of 1920 becomes 480
            // mm.
            info.width_in_millimeters = info.width / 4;
            info.height_in_millimeters = info.height / 4;
            // The request: its header (the opcodes and length, which xcb fills in) and window, the
            // monitor, then its outputs.
            std::vector<std::uint8_t> request(8 + sizeof info + (withOutput ? sizeof output : 0));
            // Bytes 0 to 3 are the header, 4 to 7 the window, and the 24 bytes of the monitor
            // start at 8. That makes 32 bytes, or 36 with an output, both multiples of four as the
            // length field counts in four-byte units.
            std::memcpy(request.data() + 4, &root, sizeof root);
            std::memcpy(request.data() + 8, &info, sizeof info);
            if (withOutput) std::memcpy(request.data() + 8 + sizeof info, &output, sizeof output);
            // `xcb_send_request` uses the two entries before the one it is given for itself, so
            // the data sits in the third and `parts + 2` is passed.
            iovec parts[3]{};
            parts[2].iov_base = request.data();
            parts[2].iov_len = request.size();
            xcb_protocol_request_t protocol{1, &xcb_randr_id, XCB_RANDR_SET_MONITOR, 1};
            const xcb_void_cookie_t cookie{xcb_send_request(connection, XCB_REQUEST_CHECKED, parts + 2, &protocol)};
            // The check waits for the server's verdict, so the monitor is in place when the loop
            // goes on. A null result can also mean a lost connection, hence the second question
            // below.
            if (auto* error = xcb_request_check(connection, cookie)) {
                failure = "The display refused monitor " + name + " (error " + std::to_string(error->error_code) + ").";
                std::free(error);
            } else if (xcb_connection_has_error(connection) != 0) {
                failure = "The display closed the connection that set monitor " + name + ".";
            }
        }
    }
    xcb_disconnect(connection);
    return failure;
}

// openbox with the shipped configuration; the others with their defaults.
std::vector<std::string> windowManagerCommand(const std::string& windowManager, const fs::path& openboxConfiguration) {
    if (windowManager == "openbox") return {"openbox", "--config-file", openboxConfiguration.string(), "--sm-disable"};
    return {windowManager};
}

}  // namespace

fs::path X11TestServer::shippedConfiguration() { return fs::path(TORVANE_SOURCE_DIR) / "tests/TestSupport/openbox-rc.xml"; }

fs::path X11TestServer::clientProgram() { return TORVANE_X11_TEST_CLIENT; }

std::unique_ptr<X11TestServer> X11TestServer::start(const Options& options, std::string& unavailableReason) {
    // Looked up before anything is started, so a missing program costs no wait. An empty window
    // manager name means none is wanted.
    for (const auto& program : {std::string("Xvfb"), options.windowManager}) {
        if (!program.empty() && !onPath(program)) {
            unavailableReason = program + " is not installed (scripts/setup.sh installs it).";
            return nullptr;
        }
    }
    // The constructor is private, out of reach of `std::make_unique`. From here on each early
    // return destroys the object, which stops whatever was already started.
    std::unique_ptr<X11TestServer> server(new X11TestServer());
    int displayPipe[2];
    if (::pipe2(displayPipe, O_CLOEXEC) != 0) {
        unavailableReason = "No pipe for the display number.";
        return nullptr;
    }
    // Xvfb picks a free display number itself and writes it to descriptor 3 once it listens.
    server->server_ = std::make_unique<ChildProcess>(ChildProcess::Options{
        .arguments = {"Xvfb", "-displayfd", "3", "-screen", "0",
                      std::to_string(options.width) + "x" + std::to_string(options.height) + "x24", "-nolisten", "tcp",
                      "-noreset"},
        .passedDescriptors = {displayPipe[1]},
        .pipesStandardInput = false,
        .pipesStandardOutput = false,
    });
    ::close(displayPipe[1]);
    // The write end is closed on this side by now, so if Xvfb exits early the pipe comes to its
    // end instead of being held open by this process.
    std::string buffered;
    const auto number = readLineFrom(displayPipe[0], buffered, std::chrono::seconds(20));
    ::close(displayPipe[0]);
    if (!number || number->empty()) {
        unavailableReason = "Xvfb did not start.";
        return nullptr;
    }
    server->displayName_ = ":" + *number;
    // This connection may be the server's first and only client. Without `-noreset` above, the
    // server would reset when it closes and lose the monitors.
    if (!options.monitors.empty()) {
        if (auto reason = setMonitors(server->displayName_, options.monitors)) {
            unavailableReason = *reason;
            return nullptr;
        }
    }

    std::ifstream shipped(shippedConfiguration());
    std::stringstream text;
    text << shipped.rdbuf();
    std::string configuration = text.str();
    // Matched to the letter, first occurrence only: for 2 desktops it becomes
    // "<number>2</number>". The shipped file must keep this text, or openbox runs with the count
    // written there while the start waits for the one asked for.
    const std::string desktops = "<number>4</number>";
    if (const auto at = configuration.find(desktops); at != std::string::npos) {
        configuration.replace(at, desktops.size(), "<number>" + std::to_string(options.desktopCount) + "</number>");
    }
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // openbox reads it. It is written even when no manager is started, for a later
    // `replaceWindowManager`.
    std::ofstream(server->folder() / "rc.xml") << configuration;
    server->desktopCount_ = options.desktopCount;
    if (options.windowManager.empty()) return server;
    if (auto reason = server->startWindowManager(options.windowManager)) {
        unavailableReason = *reason;
        return nullptr;
    }
    return server;
}

std::optional<std::string> X11TestServer::startWindowManager(const std::string& windowManager) {
    // Asked again here because `replaceWindowManager` may name a program that `start` never looked
    // for.
    if (!onPath(windowManager)) return windowManager + " is not installed (scripts/setup.sh installs it).";
    windowManager_ = std::make_unique<ChildProcess>(ChildProcess::Options{
        .arguments = windowManagerCommand(windowManager, folder() / "rc.xml"),
        .environment = environment(),
        .pipesStandardInput = false,
        .pipesStandardOutput = false,
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Only openbox reads the written configuration, so only its desktop count is known; any count
    // will do for the others.
    while (!windowManagerReady(displayName_, windowManager == "openbox" ? desktopCount_ : 0)) {
        // A manager that exits ends the wait early. After a failure `windowManager_` still holds
        // the child, which `stopWindowManager` or the destructor ends.
        if (std::chrono::steady_clock::now() > deadline || !windowManager_->isRunning()) {
            return windowManager + " did not take the display " + displayName_ + ".";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Shares the deadline of the loop above, so both waits together get 20 seconds.
    if (windowManager == "openbox" && !answersFrameExtents(displayName_, deadline)) {
        return windowManager + " did not answer on the display " + displayName_ + ".";
    }
    return std::nullopt;
}

void X11TestServer::stopWindowManager(int signal) {
    if (!windowManager_) return;
    windowManager_->stop(signal);
    windowManager_.reset();
    // The server destroys a killed manager's windows once it sees the connection closed; until
    // then its check window would pass for the next manager's (which may get the same id).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (checkWindowExists(displayName_) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::optional<std::string> X11TestServer::replaceWindowManager(const std::string& windowManager) {
    // The old manager is not brought back if the new one fails to start: the display is then left
    // without a ready one.
    stopWindowManager();
    return startWindowManager(windowManager);
}

bool X11TestServer::hasCompositingManager() const {
    int screen = 0;
    auto* connection = xcb_connect(displayName_.c_str(), &screen);
    bool owned = false;
    if (xcb_connection_has_error(connection) == 0) {
        // The selection is named after the screen, which `xcb_connect` fills in from the display
        // name: screen 0 gives "_NET_WM_CM_S0".
        const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
        auto* atom = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, name.size(), name.c_str()), nullptr);
        if (atom) {
            auto* owner = xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
            owned = owner && owner->owner != XCB_WINDOW_NONE;
            std::free(owner);
        }
        std::free(atom);
    }
    xcb_disconnect(connection);
    return owned;
}

std::unique_ptr<ChildProcess> X11TestServer::startCompositingManager(std::string& unavailableReason) const {
    if (!onPath("xcompmgr")) {
        unavailableReason = "xcompmgr is not installed (scripts/setup.sh installs it).";
        return nullptr;
    }
    auto manager = std::make_unique<ChildProcess>(ChildProcess::Options{
        .arguments = {"xcompmgr"}, .environment = environment(), .pipesStandardInput = false, .pipesStandardOutput = false});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The question goes to the display and not to the child, so no other compositing manager may
    // be running when this is called. The server keeps no hold on the child: the caller owns it.
    while (!hasCompositingManager()) {
        if (std::chrono::steady_clock::now() > deadline || !manager->isRunning()) {
            unavailableReason = "xcompmgr did not take the display " + displayName_ + ".";
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return manager;
}

X11TestServer::~X11TestServer() {
    // The window manager goes first, while its display still exists. Either pointer is null when
    // the start failed early, and the folder is removed after both, with the members.
    if (windowManager_) windowManager_->stop();
    if (server_) server_->stop();
}

X11TestServer* X11TestServer::shared(std::string& unavailableReason) {
    static std::string reason;
    // Made once, and a failure is kept as well: later calls get null and the same reason without
    // another try. `reason` is declared first because `start` writes to it. What one test changes
    // on this server is still there for the next.
    static const std::unique_ptr<X11TestServer> server = start(Options{}, reason);
    unavailableReason = reason;
    return server.get();
}

std::map<std::string, std::string> X11TestServer::environment() const {
    // The folders below are only named here, not created.
    return {{"DISPLAY", displayName_},
            {"HOME", folder().string()},
            {"XDG_CONFIG_HOME", (folder() / "config").string()},
            {"XDG_CACHE_HOME", (folder() / "cache").string()},
            {"XDG_DATA_HOME", (folder() / "data").string()}};
}

std::unique_ptr<ChildProcess> X11TestServer::startClient(const std::vector<std::string>& arguments) const {
    ChildProcess::Options options{.arguments = {clientProgram().string()}, .environment = {{"DISPLAY", displayName_}}};
    // The caller's arguments follow the program's path. Nothing here waits for the client's
    // windows; `openDesktop` can, through its `windowCount`.
    options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
    return std::make_unique<ChildProcess>(options);
}

}  // namespace torvane::testing
