#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Foundation/Clock.hpp"
#include "Foundation/MainExecutor.hpp"
#include "OS/ApplicationFolders.hpp"
#include "OS/BundleReader.hpp"
#include "OS/Compositing.hpp"
#include "OS/CurrentApplication.hpp"
#include "OS/EventMonitors.hpp"
#include "OS/EventTaps.hpp"
#include "OS/PhysicalInputHold.hpp"
#include "OS/HIDKeyMapping.hpp"
#include "OS/HotKeys.hpp"
#include "OS/KeyEvents.hpp"
#include "OS/KeyboardLayout.hpp"
#include "OS/Permissions.hpp"
#include "OS/PowerSources.hpp"
#include "OS/PrivateWindowServer.hpp"
#include "OS/ProcessInfo.hpp"
#include "OS/Screens.hpp"
#include "OS/Simulated/SimulatedDesktop.hpp"
#include "OS/WindowServer.hpp"
#include "OS/Workspace.hpp"
#include "Settings/ShortcutNaming.hpp"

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
// X server with its keyboard. On X11 a simulated desktop still exists, carrying nothing the program
// drives (tests and tools reach it through `simulatedDesktop`).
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
    virtual os::KeyEventService& keyEvents() = 0;
    virtual os::HotKeyService& hotKeys() = 0;
    virtual os::EventTapService& eventTaps() = 0;
    // The person's keyboards and pointers, held for the regression run's input guard.
    virtual os::PhysicalInputHold& physicalInputHold() = 0;
    virtual os::EventMonitorService& eventMonitors() = 0;
    virtual os::HIDEventSystem& hidEventSystem() = 0;
    // The keyboard layout the desktop reports, now and at every change; nothing happens on a
    // desktop that reports none.
    virtual void followKeyboardLayout(std::function<void(std::shared_ptr<const os::KeyboardLayout>)> handler) = 0;
    // The machine's power sources: the simulated desktop's own, else sysfs.
    virtual os::PowerSources& powerSources() = 0;
    // Whether a compositing manager blends the windows of the display the program draws on: the
    // simulated desktop's own (one runs unless a test stops it), else the X server's. The
    // program's panels are drawn opaque without one.
    virtual os::Compositing& compositing() = 0;
    virtual os::SimulatedDesktop& simulatedDesktop() = 0;
    // Whether the program drives the simulated desktop (not an X server): its own windows then
    // stand there as records of its app.
    virtual bool drivesSimulatedDesktop() const = 0;
    // How this desktop's user reads a shortcut: the settings' symbols on the simulated desktop,
    // the desktop's modifier names on X11 ("Ctrl+Alt+Super+Space").
    virtual ShortcutNaming shortcutNaming() const = 0;
    // For the log: "the desktop \"<description file>\"" or "the X11 display \":0\"".
    virtual std::string description() const = 0;
    // Called once when the desktop goes away under the program (its X server ended or broke the
    // connection), from wherever that was noticed; never on the simulated desktop.
    virtual void setDesktopLostHandler(std::function<void()> handler) = 0;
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
