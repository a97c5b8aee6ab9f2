/*
 * Runs one start of the program from launch to quit. A start either hands its URLs to a copy that
 * is already running and returns an exit status, or builds the container, connects the tray,
 * signals, display loss and Qt events to it, and starts it. From then on, tray commands, URLs and
 * lifecycle events go through the shell to the container's services, while service changes come
 * back as a redraw of the whole tray. The container is missing in previews and until launch has
 * built it, so the handlers check for it first. Every way out stops the container before the shell
 * is gone.
 */
#include "App/AppShell.hpp"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QObject>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <cstring>
#include <iostream>

#include "App/AppHealthStatusBar.hpp"
#include "App/DesktopIntegration.hpp"
#include "App/PrintableText.hpp"
#include "App/ShortcutReplayMenu.hpp"
#include "Features/CommandAPI/CommandSocketLocator.hpp"
#include "Features/CommandAPI/CommandURL.hpp"
#include "Features/CommandAPI/SecondStartHandOver.hpp"
#include "OS/Linux/LinuxLocalSockets.hpp"
#include "OS/MainBundle.hpp"
#include "OS/Qt/QtAppWindows.hpp"
#include "Settings/AppVariant.hpp"
#include "Settings/Telemetry/TelemetryProcessGate.hpp"

namespace torvane {

// Nothing is claimed or started here; only preview mode is settled. The call is qualified with
// torvane:: because the member function of the same name would hide the free one. The plain
// QObject serves as the receiver of the shell's Qt connections, so destroying it ends them all
// together.
AppShell::AppShell(const os::ProcessInfo& environment, AppShellOptions options)
    : environment_(environment),
      options_(std::move(options)),
      isRunningForPreviews_(torvane::isRunningForPreviews(environment)),
      connections_(std::make_unique<QObject>()) {}

// Whatever can call back into the shell or use the container goes before the container stops. The
// container object itself is destroyed after this body, as a member, so the pointers the scene and
// the callbacks hold stay valid until they are gone.
AppShell::~AppShell() {
    // The reset task refers to the container and would otherwise resume into services that are
    // stopping, so it is cancelled and finished first.
    hyperKeyResetTask_.cancelAndFinish();
    // The observers redraw the tray icon, so they end before the icon is reset.
    traySubscriptions_.clear();
    if (container_) container_->windowCoordinator().setOpenSettingsWindow({});
    // Qt drops the connections made with this receiver, and calls still queued for it, so a quit
    // that waits for the main loop cannot reach a destroyed shell.
    connections_.reset();
    terminationSignals_.reset();
    qtDisplayConnectionLoss_.reset();
    trayIcon_.reset();
    settingsScene_.reset();
    applicationService_.reset();
    // Stop has often run already, through requestQuit or aboutToQuit, so it must accept repeated
    // calls.
    if (container_) container_->stop();
}

// The order is lock, bus name, command socket, container, handlers, start. Each of the first three
// can find another copy and end this start, so nothing of the container exists until all of them
// have let it pass.
std::optional<int> AppShell::launch(const LaunchArguments& arguments) {
    // Closing the settings window never ends the program: it lives in the tray.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // A preview leaves before the lock and the bus, so it can run beside the real program. Without
    // its views it has nothing to show, hence status 1.
    if (isRunningForPreviews_) {
        try {
            settingsWindowScene().openWindow();
        } catch (const AppViewsUnavailableError& error) {
            std::cerr << "torvane: " << error.what() << '\n';
            return 1;
        }
        return std::nullopt;
    }

    const QString busName = QString::fromUtf8(currentBundleIdentifier().data(),
                                              static_cast<qsizetype>(currentBundleIdentifier().size()));

    // The lock decides which start is this display's program, before any socket or bus name is
    // touched: two starts at once can no longer both find nothing running.
    const std::string lockPath =
        arguments.containerOptions.commandSocketPath
            ? instanceLockPathBeside(*arguments.containerOptions.commandSocketPath)
            : ownInstanceLockPath(os::mainBundleInfo().bundleIdentifier.value_or("dev.brandvik.Torvane"), environment_,
                                  os::LinuxLocalSockets().currentUserID());
    // Only heldElsewhere means that another start is there to talk to. The other two failures
    // leave the question open, and the start ends with 1 rather than risk a second copy.
    auto lock = os::InstanceLock::acquire(lockPath);
    if (!lock) {
        const auto& refusal = lock.error();
        switch (refusal.failure) {
        case os::InstanceLock::Failure::heldElsewhere: return handOverToProgramOfThisDisplay(arguments, busName);
        case os::InstanceLock::Failure::blocked:
            std::cerr << "torvane: Torvane cannot make sure it runs only once on this display: "
                      << (refusal.occupant ? os::describePathOccupant(*refusal.occupant, os::LinuxLocalSockets().currentUserID())
                                           : std::string("something"))
                      << " is in the way at " << printableText(lockPath)
                      << ", where its lock belongs. Give the session a runtime folder of its own (XDG_RUNTIME_DIR), or "
                         "remove it.\n";
            return 1;
        case os::InstanceLock::Failure::failed:
            std::cerr << "torvane: Torvane cannot make sure it runs only once on this display: the lock "
                      << printableText(lockPath) << " cannot be taken: " << std::strerror(refusal.error) << ".\n";
            return 1;
        }
    }
    // From here the lock stays with the shell, also when a later step returns an exit status; it
    // is let go when the shell is destroyed.
    instanceLock_ = std::move(*lock);

    applicationService_ = std::make_unique<FreedesktopApplicationService>(
        options_.bus, busName,
        FreedesktopApplicationService::Handlers{
            .openURLs = [this](std::vector<std::string> urls) { openURLs(std::move(urls)); },
            .activate =
                [this] {
                    static_cast<void>(applicationShouldHandleReopen(os::QtAppWindows().hasVisibleWindows()));
                },
        });
    const auto registration = applicationService_->registerService();
    // Holding the lock does not rule this out: the lock's path depends on the named socket or the
    // environment, the bus name only on the bundle identifier. Two starts with different sockets
    // both get their lock and meet here.
    if (registration == FreedesktopApplicationService::Registration::alreadyRunning) {
        applicationService_.reset();
        const auto forwarding = FreedesktopApplicationService::forward(options_.bus, busName, arguments.urls);
        switch (forwarding.outcome) {
        case FreedesktopApplicationService::Forwarding::Outcome::delivered:
            return 0;
        case FreedesktopApplicationService::Forwarding::Outcome::failed:
            std::cerr << "torvane: the running Torvane did not take the request: " << forwarding.message << '\n';
            return 1;
        // The name was taken when this start tried to register, yet nobody took the request, so
        // the other copy is between the two states.
        case FreedesktopApplicationService::Forwarding::Outcome::notRunning:
            std::cerr << "torvane: another Torvane is starting; try again in a moment.\n";
            return 1;
        }
    }

    // The bus is the usual guard against a second copy; where it cannot answer (no bus, or a
    // running copy without one), the command socket does.
    if (const auto status = handOverToRunningProgram(arguments)) {
        applicationService_.reset();
        return status;
    }

    // Building the container may throw. The start then ends with 1, and the destructor, which
    // checks for the container, skips its stop.
    try {
        container_ = std::make_unique<AppContainer>(arguments.containerOptions);
    } catch (const std::exception& error) {
        std::cerr << "torvane: " << error.what() << '\n';
        return 1;
    }
    const auto& appLogger = container_->loggers().app;
    // Reported only now because the logger belongs to the container. The error text is read before
    // the service is reset; the empty pointer later tells buildTrayIcon that there is no bus.
    if (registration == FreedesktopApplicationService::Registration::unavailable) {
        appLogger.notice(fmt::format("URL delivery is unavailable, because the session bus cannot be used: {}",
                                     applicationService_->errorText().toStdString()));
        applicationService_.reset();
    }

    // The scene (and Qt Quick with it) is made when the window is first asked for: the usual start
    // shows no window, and the command socket answers sooner without it.
    container_->windowCoordinator().setOpenSettingsWindow([this] {
        // A failure to load the views is logged and goes no further, so the program keeps running
        // in the tray without its window.
        try {
            settingsWindowScene().openWindow();
        } catch (const AppViewsUnavailableError& error) {
            container_->loggers().app.error(error.what());
        }
    });
    buildTrayIcon();
    if (options_.handlesTerminationSignals) {
        // A signal quits with status 0, the same as Quit in the menu.
        terminationSignals_ = std::make_unique<os::QtTerminationSignals>([this](int signalNumber) {
            if (container_) container_->loggers().app.notice(fmt::format("Received signal {}, so Torvane quits.", signalNumber));
            requestQuit();
        });
    }
    // A lost X server ends the program as Quit does, with status 1: noticed on the program's own
    // connection, or on Qt's when Qt draws on that server (its xcb platform), which ends the process
    // right after its warning.
    container_->desktopBackend().setDesktopLostHandler([this] { desktopLost(); });
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        qtDisplayConnectionLoss_ = std::make_unique<os::QtDisplayConnectionLoss>([this] { desktopLost(true); });
    }
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, connections_.get(),
                     [this] { applicationWillTerminate(); });
    // The application is active exactly while one of its windows is (the tray's menu aside).
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, connections_.get(),
                     [this](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive) applicationDidBecomeActive();
                     });
    if (options_.installsDesktopEntry) {
        installURLSchemeHandler(container_->processInfo(), currentBundleIdentifier(),
                                QCoreApplication::applicationFilePath().toStdString(), appLogger);
    }

    // The services start after the handlers are connected, so a display lost during the start is
    // already noticed. The URLs come last, because they need the command interface of a started
    // container.
    applicationDidFinishLaunching();
    if (!arguments.urls.empty()) openURLs(arguments.urls);
    return std::nullopt;
}

// The scene is made once and kept. A call before the container exists makes one without services,
// and later calls return that same scene, so outside previews the container has to come first.
SettingsWindowScene& AppShell::settingsWindowScene() {
    if (!settingsScene_) {
        settingsScene_ = isRunningForPreviews_ || !container_
                             ? loadAppViews().makeSettingsScene(nullptr, nullptr)
                             : loadAppViews().makeSettingsScene(&container_->windowCoordinator(), container_.get());
    }
    return *settingsScene_;
}

std::optional<int> AppShell::handOverToRunningProgram(const LaunchArguments& arguments) {
    const std::string bundleIdentifier = os::mainBundleInfo().bundleIdentifier.value_or("dev.brandvik.Torvane");
    os::LinuxLocalSockets sockets;
    // The runtime folder is looked through only when no socket was named.
    const auto& named = arguments.containerOptions.commandSocketPath;
    // The fallback identifier is the one launch uses for the lock, so that both paths are worked
    // out from the same name.
    const std::string socketPath =
        named ? *named : secondStartCommandSocketPath(bundleIdentifier, environment_, sockets.currentUserID());
    // Qualified to reach the free function; the bare name would find this method.
    const auto handOver =
        torvane::handOverToRunningProgram(sockets, socketPath, commandURLScheme(currentBundleIdentifier()), arguments.urls);
    // Nothing means that no program answered. Launch then goes on to become the program, while a
    // start that found the lock held reports that the other one is still starting.
    if (handOver.outcome == SecondStartHandOver::Outcome::noRunningProgram) return std::nullopt;
    for (const auto& message : handOver.messages) std::cerr << "torvane: " << printableText(message) << '\n';
    return handOver.exitStatus();
}

// For example, when the running copy has no bus, forwarding gives notRunning, the socket takes the
// URLs and its status is returned. When neither answers, the result is 1.
int AppShell::handOverToProgramOfThisDisplay(const LaunchArguments& arguments, const QString& busName) {
    // As any start would: through the session bus, else through the command socket. Only this
    // start never takes the bus name: the program may be about to.
    const auto forwarding = FreedesktopApplicationService::forward(options_.bus, busName, arguments.urls);
    switch (forwarding.outcome) {
    case FreedesktopApplicationService::Forwarding::Outcome::delivered: return 0;
    case FreedesktopApplicationService::Forwarding::Outcome::failed:
        std::cerr << "torvane: the running Torvane did not take the request: " << forwarding.message << '\n';
        return 1;
    case FreedesktopApplicationService::Forwarding::Outcome::notRunning: break;
    }
    if (const auto status = handOverToRunningProgram(arguments)) return *status;
    std::cerr << "torvane: another Torvane is starting on this display; try again in a moment.\n";
    return 1;
}

void AppShell::buildTrayIcon() {
    const AppVariant variant = currentAppVariant();
    trayIcon_ = std::make_unique<TrayIcon>(
        makeMenuBarItems(menuBarState()), [this](const MenuBarCommand& command) { handle(command); },
        variant == AppVariant::debug || variant == AppVariant::visualInspection);
    // This only asks for a fresh status. Redrawing is left to the health observer registered
    // below.
    trayIcon_->setMenuWillOpen([this] {
        if (container_) container_->healthCenter().refreshAccessibilityStatus();
    });
    auto& container = *container_;
    const auto refresh = [this] { refreshTray(); };
    auto& settings = container.settings();
    // Each observer ignores the value it is given and has the whole state read again, so the order
    // in which changes arrive does not matter. A new field in menuBarState needs an observer here,
    // or the menu keeps its old value until something else changes.
    traySubscriptions_.push_back(settings.observeSettings([refresh](const AppSettings&) { refresh(); }));
    traySubscriptions_.push_back(settings.observeDocument([refresh](const SettingsDocument&) { refresh(); }));
    traySubscriptions_.push_back(settings.observeActiveProfileID([refresh](const std::string&) { refresh(); }));
    traySubscriptions_.push_back(container.healthCenter().observeChanges(refresh));
    traySubscriptions_.push_back(container.hyperKey().recoveryCoordinator().observeIsRecovering([refresh](const bool&) { refresh(); }));
    traySubscriptions_.push_back(container.shortcutReplay().controller().observeChanges(refresh));
    traySubscriptions_.push_back(container.shell().softwareUpdate().observeCanCheckForUpdates([refresh](bool) { refresh(); }));
    // The icon was made with its items but without its attention mark; this call sets both before
    // the icon is shown.
    refreshTray();
    if (!trayIcon_->show()) {
        // Without the bus a second start cannot bring this one forward, so it is no way to the
        // settings either.
        container_->loggers().app.notice(
            applicationService_ ? "No system tray is available, so Torvane shows no tray icon. Start it again to open its settings."
                                : "No system tray and no session bus are available, so Torvane shows no tray icon and "
                                  "cannot be asked to open its settings.");
    }
}

MenuBarState AppShell::menuBarState() {
    if (!container_) return {};
    auto& container = *container_;
    const AppSettings& settings = container.settings().settings();
    auto& replay = container.shortcutReplay().controller();
    return MenuBarState{
        .profiles = container.settings().profileSummaries(),
        .canCheckForUpdates = container.shell().softwareUpdate().canCheckForUpdates(),
        .issues = container.healthCenter().issues(),
        .usesInternalHyperKey = settings.usesInternalHyperKey,
        .isRecoveringHyperKey = container.hyperKey().recoveryCoordinator().isRecovering(),
        .isShortcutReplayEnabled = settings.isShortcutReplayEnabled,
        .replayFiles = shortcutReplayMenuFiles(replay.files()),
        .isReplayPlaying = replay.isPlaying(),
    };
}

void AppShell::refreshTray() {
    if (!trayIcon_ || !container_) return;
    // Items and mark come from one reading of the state, so the mark cannot disagree with the
    // issues listed in the menu.
    const MenuBarState state = menuBarState();
    trayIcon_->setItems(makeMenuBarItems(state));
    trayIcon_->setNeedsAttention(!state.issues.empty(), menuBarLabelAccessibilityText(state.issues));
}

void AppShell::handle(const MenuBarCommand& command) {
    if (!container_) return;
    auto& container = *container_;
    switch (command.kind) {
    case MenuBarCommandKind::showSettings:
        container.windowCoordinator().showSettings(SettingsSection::general);
        return;
    case MenuBarCommandKind::activateProfile:
        // The menu may still offer a profile that has since been removed. The switch then returns
        // false and nothing happens.
        static_cast<void>(container.profiles().switchTo(command.argument));
        return;
    case MenuBarCommandKind::checkForUpdates:
        container.shell().softwareUpdate().checkForUpdates();
        return;
    case MenuBarCommandKind::performRepair:
        if (command.repair) container.healthCenter().performRepair(*command.repair);
        return;
    case MenuBarCommandKind::resetHyperKey:
        // The menu does not wait: the reset runs as a task of its own.
        hyperKeyResetTask_ = spawn(TaskContext(container.mainExecutor(), container.clock()), [&container]() -> Task<void> {
            co_await container.hyperKey().recoveryCoordinator().recover();
            container.healthCenter().refreshAccessibilityStatus();
        });
        return;
    case MenuBarCommandKind::playReplay: {
        // Only a file the menu listed plays from it.
        auto& replay = container.shortcutReplay().controller();
        // The command carries the path as text, which is compared with the current list. A file
        // that has left the list since the menu was drawn matches nothing, and nothing plays.
        for (const auto& file : replay.files()) {
            if (file.url.string() == command.argument) {
                replay.play(file.url);
                break;
            }
        }
        return;
    }
    case MenuBarCommandKind::reloadReplays:
        container.shortcutReplay().controller().reloadFiles();
        return;
    case MenuBarCommandKind::openReplayFolder:
        container.shortcutReplay().controller().openFolder();
        return;
    case MenuBarCommandKind::stopReplay:
        container.shortcutReplay().controller().stop();
        return;
    case MenuBarCommandKind::quit:
        requestQuit();
        return;
    }
}

void AppShell::applicationDidFinishLaunching() {
    if (container_) container_->start();
}

void AppShell::applicationDidBecomeActive() {
    if (container_) container_->applicationDidBecomeActive();
}

void AppShell::applicationShouldTerminate() {
    if (container_) container_->stop();
}

// Covers an event loop that ends without requestQuit, where nothing has stopped the services yet.
void AppShell::applicationWillTerminate() {
    // Stop ran already when the quit came through the menu or a signal.
    if (container_) container_->stop();
}

// The services stop while the event loop still runs. Quit from the menu passes 0 and takes quit();
// a lost display passes 1 and takes exit(1).
void AppShell::requestQuit(int exitStatus) {
    applicationShouldTerminate();
    // quit() lets Qt close the windows first and does nothing outside the event loop, where exit()
    // would end the next loop at once; a status other than 0 needs exit().
    if (exitStatus == 0) {
        QCoreApplication::quit();
    } else {
        QCoreApplication::exit(exitStatus);
    }
}

// Both connections may report the same loss. The flag holds back only the second log line, not the
// rest: if the backend reports first and a quit is queued, Qt's later call with stopNow must still
// stop the services at once.
void AppShell::desktopLost(bool stopNow) {
    if (!container_) return;
    if (!desktopLost_) {
        desktopLost_ = true;
        container_->loggers().app.error(
            fmt::format("Torvane lost {}, so it quits.", container_->desktopBackend().description()));
    }
    // No quit is requested here, because Qt ends the process itself.
    if (stopNow) {
        applicationShouldTerminate();
        return;
    }
    // Noticed wherever the desktop was read, perhaps deep in a service's call: the services stop
    // once that call has returned to the main loop.
    QMetaObject::invokeMethod(connections_.get(), [this] { requestQuit(1); }, Qt::QueuedConnection);
}

// URLs that come before the container exists are dropped. The printable form is for the log alone;
// the command interface gets the URLs as they arrived. One URL logs as "1 URL", two as "2 URLs".
void AppShell::openURLs(std::vector<std::string> urls) {
    if (!container_) return;
    std::vector<std::string> shown;
    for (const auto& url : urls) shown.push_back(printableText(url));
    container_->loggers().app.notice(fmt::format("Received {} URL{} to open: {}.", urls.size(), urls.size() == 1 ? "" : "s",
                                                 fmt::join(shown, ", ")));
    container_->commandInterface().handleOpenURLs(urls);
}

bool AppShell::applicationShouldHandleReopen(bool hasVisibleWindows) {
    if (hasVisibleWindows) return true;
    if (container_) container_->windowCoordinator().showSettings(SettingsSection::general);
    return false;
}

}  // namespace torvane
