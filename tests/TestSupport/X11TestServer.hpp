#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Geometry.hpp"
#include "OS/X11/X11Desktop.hpp"
#include "TestSupport/ChildProcess.hpp"
#include "TestSupport/TemporaryDirectory.hpp"

namespace torvane::testing {

// An X server of a test's own: Xvfb on a display number it picks itself (never the display of
// whoever runs the tests), with openbox as the window manager, set up from the configuration the
// tests ship (four desktops unless asked otherwise, no key or mouse bindings, no desktop-switch
// pop-up). Both are started by the constructor, which returns once the window manager answers,
// and stopped when the object goes. Tests that need it share one per test program
// (`X11TestServer::shared`), since starting one costs a few hundred milliseconds.
class X11TestServer {
public:
    struct Options {
        int desktopCount = 4;
        int width = 1920;
        int height = 1080;
        // Another window manager than openbox runs with its own defaults (its desktops included);
        // one that needs more (xfwm4 reads its settings over a session bus) does not start here.
        // Empty: none, for a test that plays the window manager itself.
        std::string windowManager = "openbox";
        // RandR monitors in root coordinates, set before the window manager starts, the first
        // primary and given the server's one output: with none, the server's one screen is its one
        // monitor.
        std::vector<Rect> monitors{};
    };

    // Nothing (with the reason in `unavailableReason`) when Xvfb or the window manager is not installed.
    static std::unique_ptr<X11TestServer> start(const Options& options, std::string& unavailableReason);
    ~X11TestServer();

    // One for the whole test program, started on first use and stopped at its end; nothing when it
    // cannot run here.
    static X11TestServer* shared(std::string& unavailableReason);

    const std::string& displayName() const { return displayName_; }
    // The options of an X11 desktop of this process on this server, with `data` as both its data
    // folder (desktop entries) and its home.
    os::X11DesktopOptions desktopOptions(const std::filesystem::path& data) const;
    // An X11 desktop of this process on this server with those options, returned once its window
    // list holds at least `windowCount` windows (or after 30 s); the reason when it cannot be opened.
    std::expected<std::unique_ptr<os::X11Desktop>, std::string> openDesktop(Clock& clock, MainExecutor& executor,
                                                                            const std::filesystem::path& data,
                                                                            std::size_t windowCount = 0) const;
    const std::filesystem::path& folder() const { return folder_.path(); }
    // The window-opening client of the tests, started on this display.
    std::unique_ptr<ChildProcess> startClient(const std::vector<std::string>& arguments = {}) const;
    // The environment a program needs on this display (DISPLAY, and a home of the server's own).
    std::map<std::string, std::string> environment() const;

    // Stops the window manager with `signal`, leaving the display without one, and returns once its
    // check window is gone: a manager that is ended takes its hints away; one that is killed
    // (SIGKILL) leaves them naming that window.
    void stopWindowManager(int signal = 15);
    // Starts `windowManager` in place of the one running, stopping that one first (fluxbox cannot
    // take the display from another manager), or on a display without one; returns once the new
    // one has taken the display, else the reason.
    std::optional<std::string> replaceWindowManager(const std::string& windowManager);

    // Starts xcompmgr on this display and returns it once it owns the compositing manager's
    // selection; nothing, with the reason, when it is not installed or never takes the selection.
    std::unique_ptr<ChildProcess> startCompositingManager(std::string& unavailableReason) const;
    // Whether a compositing manager owns the selection now, asked afresh.
    bool hasCompositingManager() const;

    // The openbox configuration the tests ship.
    static std::filesystem::path shippedConfiguration();
    static std::filesystem::path clientProgram();

private:
    X11TestServer() = default;
    // Starts the window manager and waits until it has taken the display; the reason otherwise.
    std::optional<std::string> startWindowManager(const std::string& windowManager);

    TemporaryDirectory folder_;
    std::string displayName_;
    std::unique_ptr<ChildProcess> server_;
    std::unique_ptr<ChildProcess> windowManager_;
    int desktopCount_ = 4;
};

}  // namespace torvane::testing
