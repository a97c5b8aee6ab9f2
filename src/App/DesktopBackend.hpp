#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Foundation/Clock.hpp"
#include "Foundation/MainExecutor.hpp"
#include "OS/ApplicationFolders.hpp"
#include "OS/BundleReader.hpp"
#include "OS/CurrentApplication.hpp"
#include "OS/Permissions.hpp"
#include "OS/PowerSources.hpp"
#include "OS/PrivateWindowServer.hpp"
#include "OS/ProcessInfo.hpp"
#include "OS/Screens.hpp"
#include "OS/Simulated/SimulatedDesktop.hpp"
#include "OS/WindowServer.hpp"
#include "OS/Workspace.hpp"

namespace torvane {

// Which desktop the program asks for.
enum class DesktopBackendRequest {
    // The simulated desktop, seeded from its description file (tests, `--simulated-desktop`).
    simulated,
    // The session's X server when it can be used, else the simulated desktop.
    x11WhenAvailable,
};

// The desktop the program drives, as decided before anything is opened.
struct DesktopBackendChoice {
    // The X display to open; absent: the simulated desktop.
    std::optional<std::string> x11Display{};
    // Why the simulated desktop was chosen although the X server was asked for.
    std::optional<std::string> fallbackReason{};

    bool operator==(const DesktopBackendChoice&) const = default;
};

// The X server when asked for, `DISPLAY` names one and the session is not a Wayland session (there
// the X server would show only the apps that run through it).
DesktopBackendChoice chooseDesktopBackend(DesktopBackendRequest request, const os::ProcessInfo& environment);

// The stand-ins of the desktop the program drives: the simulated desktop, or the real desktop of an
// X server. Until the keyboard is built over X11 as well, the keyboard is the simulated desktop's on
// both (on X11 that desktop carries nothing else).
class DesktopBackend {
public:
    virtual ~DesktopBackend() = default;

    virtual os::Workspace& workspace() = 0;
    virtual os::Accessibility& accessibility() = 0;
    virtual os::WindowServer& windowServer() = 0;
    virtual os::Screens& screens() = 0;
    virtual os::PrivateWindowServer& privateWindowServer() = 0;
    virtual os::Permissions& permissions() = 0;
    virtual os::ApplicationFolders& applicationFolders() = 0;
    virtual os::BundleReader& bundleReader() = 0;
    virtual os::CurrentApplication& currentApplication() = 0;
    // The machine's power sources: the simulated desktop's own, else sysfs.
    virtual os::PowerSources& powerSources() = 0;
    os::SimulatedKeyboard& keyboard() { return simulatedDesktop().keyboard(); }
    virtual os::SimulatedDesktop& simulatedDesktop() = 0;
    // For the log: "the desktop \"<description file>\"" or "the X11 display \":0\"".
    virtual std::string description() const = 0;
};

struct DesktopBackendEnvironment {
    Clock& clock;
    MainExecutor& executor;
    const os::ProcessInfo& processInfo;
    // The simulated desktop's description.
    std::filesystem::path desktopFile;
    // The program's bundle identifier, which its app on the simulated desktop carries.
    std::string bundleIdentifier;
};

// The backend of the choice. The X11 one is watched by the program's main loop. Throws
// `os::DesktopDescriptionError` when the simulated desktop's description cannot be used; an X
// display that cannot be opened gives the simulated desktop and the reason in `fallbackReason`.
std::unique_ptr<DesktopBackend> makeDesktopBackend(DesktopBackendChoice& choice, const DesktopBackendEnvironment& environment);

}  // namespace torvane
