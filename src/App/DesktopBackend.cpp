/*
 * Decides which desktop the program drives and builds the object that reaches it.
 * chooseDesktopBackend reads just the request and a few environment variables; makeDesktopBackend
 * then opens what was chosen and, when X11 cannot be opened, rewrites the caller's choice and
 * carries on with the simulated desktop. Both backend classes own their desktop and hand out
 * references into it, so those references last no longer than the backend. The X11 one also ties
 * the server's connection to the Qt main loop, which is how its events are processed.
 */
#include "App/DesktopBackend.hpp"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <QSocketNotifier>

#include <fmt/format.h>

#include "App/ProgramDataDirectories.hpp"
#include "OS/Linux/XdgApplicationIndex.hpp"
#include "OS/Linux/SysfsPowerSources.hpp"
#include "OS/Simulated/DesktopDescription.hpp"
#include "OS/Simulated/DesktopDescriptionValidation.hpp"
#include "OS/Simulated/SimulatedCurrentApplication.hpp"
#include "OS/X11/X11Compositing.hpp"
#include "OS/X11/X11Desktop.hpp"
#include "OS/X11/X11Keyboard.hpp"

namespace torvane {

namespace {

// The program runs as one of the simulated desktop's apps, with this build's bundle identifier:
// the one the description names as its own (given this build's identifier when it names none), or
// else a new tray app.
void placeProgram(os::DesktopDescription& description, const std::string& bundleIdentifier) {
    // The description may name an own application that matches none of its apps. That case falls
    // through to the code below, which adds a new app and points ownApplication at it, so the
    // program has an entry either way.
    if (description.ownApplication) {
        if (const auto index = os::findFrontmostApp(description, *description.ownApplication)) {
            auto& app = description.apps[*index];
            // An identifier the description already gives this app is kept, even when it differs
            // from this build's.
            if (!app.bundleIdentifier) app.bundleIdentifier = bundleIdentifier;
            return;
        }
    }
    description.apps.push_back(os::AppDescription{.name = "Torvane",
                                                  .bundleIdentifier = bundleIdentifier,
                                                  .version = TORVANE_VERSION,
                                                  .policy = os::ActivationPolicy::accessory});
    description.ownApplication = bundleIdentifier;
}

class SimulatedBackend final : public DesktopBackend {
public:
    SimulatedBackend(const DesktopBackendEnvironment& environment, os::DesktopDescription description)
        : desktop_(environment.clock, environment.executor, description),
          currentApplication_(desktop_),
          description_(fmt::format("the desktop \"{}\"", environment.desktopFile.string())) {}

    os::Workspace& workspace() override { return desktop_.workspace(); }
    os::Accessibility& accessibility() override { return desktop_.accessibility(); }
    os::WindowServer& windowServer() override { return desktop_.windowServer(); }
    os::Screens& screens() override { return desktop_.screens(); }
    os::PrivateWindowServer& privateWindowServer() override { return desktop_.privateWindowServer(); }
    os::Permissions& permissions() override { return desktop_.permissions(); }
    os::ApplicationFolders& applicationFolders() override { return desktop_.applicationFolders(); }
    os::BundleReader& bundleReader() override { return desktop_.bundleReader(); }
    os::CurrentApplication& currentApplication() override { return currentApplication_; }
    os::KeyEventService& keyEvents() override { return desktop_.keyboard(); }
    os::HotKeyService& hotKeys() override { return desktop_.keyboard().hotKeys(); }
    os::EventTapService& eventTaps() override { return desktop_.keyboard().eventTaps(); }
    os::PhysicalInputHold& physicalInputHold() override { return desktop_.keyboard(); }
    os::EventMonitorService& eventMonitors() override { return desktop_.keyboard().eventMonitors(); }
    os::HIDEventSystem& hidEventSystem() override { return desktop_.keyboard().hidEventSystem(); }
    // The handler is dropped without being called, so a caller cannot count on a first layout
    // arriving.
    void followKeyboardLayout(std::function<void(std::shared_ptr<const os::KeyboardLayout>)>) override {}
    os::PowerSources& powerSources() override { return desktop_.powerSources(); }
    os::Compositing& compositing() override { return desktop_.compositing(); }
    os::SimulatedDesktop& simulatedDesktop() override { return desktop_; }
    bool drivesSimulatedDesktop() const override { return true; }
    ShortcutNaming shortcutNaming() const override { return {}; }
    std::string description() const override { return description_; }
    void setDesktopLostHandler(std::function<void()>) override {}

private:
    // Declared before currentApplication_, which is constructed from it.
    os::SimulatedDesktop desktop_;
    os::SimulatedCurrentApplication currentApplication_;
    std::string description_;
};

class X11Backend final : public DesktopBackend {
public:
    // Both pointers must be non-null: the initialisers already dereference desktop_. They go
    // through the member because the parameter has been moved from by then.
    X11Backend(const DesktopBackendEnvironment& environment, std::unique_ptr<os::X11Desktop> desktop,
               std::unique_ptr<os::X11Keyboard> keyboard)
        : desktop_(std::move(desktop)),
          keyboard_(std::move(keyboard)),
          keyboardDesktop_(environment.clock, environment.executor),
          compositing_(desktop_->connection(), environment.executor),
          notifier_(desktop_->connection().fileDescriptor(), QSocketNotifier::Read),
          description_(fmt::format("the X11 display \"{}\"", desktop_->connection().displayName())) {
        // The server's events are read by the program's main loop; a server that went away leaves the
        // descriptor readable for ever, so it is no longer watched.
        QObject::connect(&notifier_, &QSocketNotifier::activated, [this] {
            // Events are processed before the failure check, so a connection that breaks during
            // this read is dealt with in the same activation.
            desktop_->processEvents();
            if (!desktop_->connection().hasFailed()) return;
            notifier_.setEnabled(false);
            keyboard_->serverStoppedDelivering();
        });
        // Gives the keyboard a question to ask rather than a value: each call looks up the
        // frontmost app afresh, and no frontmost app counts as not focused. The process ID is
        // taken once, as it does not change while the program runs.
        keyboard_->setOwnWindowFocused([this, ownProcess = static_cast<os::ProcessID>(::getpid())] {
            const auto frontmost = desktop_->workspace().frontmostApplication();
            return frontmost && frontmost->processIdentifier == ownProcess;
        });
    }

    os::Workspace& workspace() override { return desktop_->workspace(); }
    os::Accessibility& accessibility() override { return desktop_->accessibility(); }
    os::WindowServer& windowServer() override { return desktop_->windowServer(); }
    os::Screens& screens() override { return desktop_->screens(); }
    os::PrivateWindowServer& privateWindowServer() override { return desktop_->privateWindowServer(); }
    os::Permissions& permissions() override { return desktop_->permissions(); }
    os::ApplicationFolders& applicationFolders() override { return desktop_->applicationFolders(); }
    os::BundleReader& bundleReader() override { return desktop_->bundleReader(); }
    os::CurrentApplication& currentApplication() override { return desktop_->currentApplication(); }
    os::KeyEventService& keyEvents() override { return *keyboard_; }
    os::HotKeyService& hotKeys() override { return keyboard_->hotKeys(); }
    os::EventTapService& eventTaps() override { return keyboard_->eventTaps(); }
    os::PhysicalInputHold& physicalInputHold() override { return *keyboard_; }
    os::EventMonitorService& eventMonitors() override { return keyboard_->eventMonitors(); }
    os::HIDEventSystem& hidEventSystem() override { return keyboard_->hidEventSystem(); }
    void followKeyboardLayout(std::function<void(std::shared_ptr<const os::KeyboardLayout>)> handler) override {
        // The current layout is delivered before the handler is moved away, since a moved-from
        // function cannot be relied on. With no layout yet, the handler first runs at the next
        // change.
        if (const auto layout = keyboard_->keyboardLayout()) handler(layout);
        keyboard_->setKeyboardLayoutChangedHandler(std::move(handler));
    }
    os::PowerSources& powerSources() override { return powerSources_; }
    os::Compositing& compositing() override { return compositing_; }
    os::SimulatedDesktop& simulatedDesktop() override { return keyboardDesktop_; }
    bool drivesSimulatedDesktop() const override { return false; }
    ShortcutNaming shortcutNaming() const override { return {ShortcutNamingStyle::desktopNames}; }
    std::string description() const override { return description_; }
    void setDesktopLostHandler(std::function<void()> handler) override {
        desktop_->connection().setConnectionLostHandler(std::move(handler));
    }

private:
    // The order of these members matters. The compositing object, the notifier and the description
    // are built from desktop_'s connection, and destruction runs in reverse, so the notifier stops
    // watching the descriptor and the keyboard goes away before the desktop whose connection they
    // use.
    std::unique_ptr<os::X11Desktop> desktop_;
    std::unique_ptr<os::X11Keyboard> keyboard_;
    // Carries nothing the program drives.
    os::SimulatedDesktop keyboardDesktop_;
    os::SysfsPowerSources powerSources_;
    os::X11Compositing compositing_;
    QSocketNotifier notifier_;
    std::string description_;
};

}  // namespace

DesktopBackendChoice chooseDesktopBackend(DesktopBackendRequest request, const os::ProcessInfo& environment) {
    // An outright request for the simulated desktop leaves both fields empty, so a reason appears
    // only when X11 was asked for and not used.
    if (request == DesktopBackendRequest::simulated) return {};
    const auto value = [&](std::string_view name) { return environment.environmentValue(name).value_or(""); };
    // Either sign is enough, and it is tested before DISPLAY because a Wayland session usually
    // sets DISPLAY too, for its X11 apps. With WAYLAND_DISPLAY=wayland-0 and DISPLAY=:0 the result
    // is the simulated desktop with a reason, not display :0.
    if (value("XDG_SESSION_TYPE") == "wayland" || !value("WAYLAND_DISPLAY").empty()) {
        return {.fallbackReason = "The session is a Wayland session, where only apps that run through X11 could be "
                                  "driven, so Torvane runs on the simulated desktop."};
    }
    if (value("DISPLAY").empty()) {
        return {.fallbackReason = "No X display is set (DISPLAY), so Torvane runs on the simulated desktop."};
    }
    return {.x11Display = value("DISPLAY")};
}

std::unique_ptr<DesktopBackend> makeDesktopBackend(DesktopBackendChoice& choice, const DesktopBackendEnvironment& environment) {
    if (choice.x11Display) {
        // The program's own folders come last: they name its fixture apps, which the session's
        // folders need not hold, and hide none of the session's apps.
        auto dataDirectories = os::XdgApplicationIndex::dataDirectories(environment.processInfo);
        // A folder the session already lists keeps its earlier place: session folders a, b and
        // program folders b, c give a, b, c.
        for (auto& folder : programDataDirectories()) {
            if (std::ranges::find(dataDirectories, folder) == dataDirectories.end()) dataDirectories.push_back(std::move(folder));
        }
        auto desktop = os::X11Desktop::open(
            environment.clock, environment.executor,
            os::X11DesktopOptions{.displayName = *choice.x11Display,
                                  .dataDirectories = std::move(dataDirectories),
                                  .homeDirectory = environment.processInfo.homeDirectory(),
                                  .ownProcess = static_cast<os::ProcessID>(::getpid())});
        // The keyboard needs the desktop's connection. When the desktop could not be opened, its
        // error is carried over into keyboard, so the one test below covers both failures and
        // keyboard.error() holds the text of whichever occurred.
        auto keyboard = desktop ? os::X11Keyboard::open(environment.clock, (*desktop)->connection())
                                : std::expected<std::unique_ptr<os::X11Keyboard>, std::string>(std::unexpected(desktop.error()));
        if (keyboard) {
            // The keymap watcher lives in "Helpers" beside the program's executable.
            std::error_code error;
            const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
            // An executable at /opt/torvane/bin/torvane gives
            // /opt/torvane/bin/Helpers/torvane-keymap-watcher. If the link cannot be read, only
            // this watching is skipped; the X11 backend is still used.
            if (!error) (*keyboard)->watchKeyRemaps(executable.parent_path() / "Helpers" / "torvane-keymap-watcher");
            return std::make_unique<X11Backend>(environment, std::move(*desktop), std::move(*keyboard));
        }
        // Replacing the whole choice also clears x11Display, so the caller sees which desktop is
        // really used.
        choice = DesktopBackendChoice{
            .fallbackReason = fmt::format("{} Torvane runs on the simulated desktop.", keyboard.error())};
    }
    // Reached by a simulated choice and by a failed X11 start alike. A description that cannot be
    // loaded throws from here, in the second case after choice was already rewritten.
    auto description = os::loadDesktopDescription(environment.desktopFile);
    // Must come before the backend is built, because the simulated desktop is seeded from the
    // description in the backend's constructor.
    placeProgram(description, environment.bundleIdentifier);
    return std::make_unique<SimulatedBackend>(environment, std::move(description));
}

}  // namespace torvane
