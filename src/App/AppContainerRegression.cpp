// The regression runner of development builds: the controller over the program's own services
// (the replay, the managed profile, the permission client) and the fixture apps of the desktop the
// program drives, built on first use.

#include <unistd.h>

#include <exception>

#include "App/AppContainer.hpp"
#include "App/AppRegressionHarness.hpp"
#include "App/AppViews.hpp"
#include "App/ProgramDataDirectories.hpp"
#include "Features/Regression/RegressionCatalog.hpp"
#include "Foundation/Uuid.hpp"
#include "OS/Linux/XdgApplicationIndex.hpp"
#include "Settings/AppVariant.hpp"

namespace torvane {

namespace {

constexpr auto regressionEscapeHoldDuration = std::chrono::seconds(2);

// Runs each fixture exchange on the main thread, in a turn of its own: the simulated desktop's
// fixtures read a desktop that lives there.
class MainThreadWorkQueue final : public WorkQueue {
public:
    explicit MainThreadWorkQueue(MainExecutor& executor) : executor_(executor) {}
    // Posts the work and does not run it in place, so the caller carries on before the exchange
    // has happened.
    void async(std::function<void()> work) override { executor_.post(std::move(work)); }

private:
    // Held by reference, so the executor has to outlive the queue.
    MainExecutor& executor_;
};

// The overlay's panels, made with the views when the overlay first shows. Without the views the
// overlay stays away and the run goes on: the guard holds the input all the same.
class LazyRegressionInputOverlayPanelFactory final : public RegressionInputOverlayPanelFactory {
public:
    LazyRegressionInputOverlayPanelFactory(Logger& log, os::Compositing& compositing) : log_(log), compositing_(compositing) {}

    // Tries to load the views once. After a failure each later call returns null without a new
    // attempt or another log entry, so callers must accept a null panel. Only the error for
    // unavailable views is caught here; others pass through to the caller.
    std::unique_ptr<os::Panel> makePanel(const Rect& screenFrame, RegressionInputOverlayModel& model,
                                         bool interceptsMouse) override {
        if (!factory_ && !unavailable_) {
            try {
                factory_ = loadAppViews().makeRegressionInputOverlayPanelFactory(compositing_);
            } catch (const AppViewsUnavailableError& error) {
                log_.error(error.what());
                unavailable_ = true;
            }
        }
        return factory_ ? factory_->makePanel(screenFrame, model, interceptsMouse) : nullptr;
    }

private:
    Logger& log_;
    os::Compositing& compositing_;
    // Tells a failed load apart from one not yet tried, since factory_ is null in both cases.
    bool unavailable_ = false;
    std::unique_ptr<RegressionInputOverlayPanelFactory> factory_;
};

// Turns a failed load into its error text, so the controller can still be built and is given
// either the catalog or the reason there is none. The directory passed on may be empty when no
// candidate folder was found.
std::variant<RegressionCatalog, std::string> loadRegressionCatalog() {
    try {
        return RegressionCatalog::load(regressionResourceDirectory());
    } catch (const std::exception& error) {
        return std::string(error.what());
    }
}

}  // namespace

// Returns the first candidate that holds a Scenarios folder, or nothing. The folder beside the
// running program is tried before the path fixed at build time, so an installed copy uses its own
// resources. For example, a program at /opt/torvane/bin/torvane looks in
// /opt/torvane/share/torvane first.
std::optional<std::filesystem::path> regressionResourceDirectory() {
    std::vector<std::filesystem::path> candidates;
    std::error_code error;
    // With the error code a failed read does not throw; it only leaves the build-time path as the
    // single candidate.
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) candidates.push_back(executable.parent_path().parent_path() / "share" / "torvane");
    candidates.emplace_back(TORVANE_REGRESSION_RESOURCES);
    for (const auto& candidate : candidates) {
        // A path that is missing or can't be examined counts as no match, and the search moves on.
        if (std::filesystem::is_directory(candidate / "Scenarios", error)) return candidate;
    }
    return std::nullopt;
}

// The controller is asked for first because that call fills regressionHarness_; without it the
// dereference below could meet a null pointer.
RegressionInputOverlayModel& AppContainer::regressionInputOverlayModel() {
    regressionController();
    return regressionHarness_->inputOverlayModel;
}

// Builds the whole harness on the first call and returns the kept controller afterwards. The parts
// refer to one another by reference or raw pointer, so each must be made after those it uses: tap
// and overlay before the guard, exchange and queue before the client, all of them before the
// controller.
RegressionController& AppContainer::regressionController() {
    if (regressionHarness_) return *regressionHarness_->controller;
    // Filled as a local and stored only at the end: if a step throws, the half-built harness is
    // released and the next call starts afresh.
    auto harness = std::make_unique<AppRegressionHarness>();
    auto& backend = *desktopBackend_;
    // On X11 the simulated desktop carries only the keyboard; its workspace is not the one the
    // program drives.
    const bool simulated = &backend.workspace() == &backend.simulatedDesktop().workspace();

    harness->inputTap = std::make_unique<RegressionInputEventTap>(backend.eventTaps(), backend.physicalInputHold(), clock_,
                                                                  regressionEscapeHoldDuration, loggers_.app);
    harness->inputOverlayPanels = std::make_unique<LazyRegressionInputOverlayPanelFactory>(loggers_.app, backend.compositing());
    harness->inputOverlay = std::make_unique<RegressionInputOverlayPresenter>(harness->inputOverlayModel, backend.screens(),
                                                                              *harness->inputOverlayPanels);
    harness->inputGuard = std::make_unique<RegressionInputGuard>(*harness->inputTap, *harness->inputOverlay,
                                                                 backend.keyEvents(), mainExecutor_, loggers_.app);

    // Both branches below must set this function and the exchange queue, as the fixture client
    // takes the two together whichever desktop is driven.
    RegressionFixtureClient::Exchange exchange;
    if (simulated) {
        harness->exchangeQueue = std::make_unique<MainThreadWorkQueue>(mainExecutor_);
        // The fixtures get their time from the container's clock as whole nanoseconds, so 1.5
        // seconds after its epoch reads as 1500000000.
        harness->simulatedFixtures = std::make_unique<SimulatedRegressionFixtures>(
            backend.simulatedDesktop(), [this] {
                return static_cast<std::uint64_t>(
                    std::chrono::duration_cast<std::chrono::nanoseconds>(clock_.now().time_since_epoch()).count());
            });
        harness->hostedWindows = std::make_unique<os::SimulatedHostedWindows>(backend.simulatedDesktop());
        harness->hostedFocusAnchor =
            std::make_unique<RegressionHostedFocusAnchor>(*harness->hostedWindows, backend.currentApplication());
        // Captures a raw pointer, which stays good when the harness is moved into its member: only
        // the owning pointer moves, not the object.
        exchange = [fixtures = harness->simulatedFixtures.get()](const FixtureIPCRequest& request,
                                                                  FixtureIPCAppIdentity fixture,
                                                                  std::optional<std::int64_t> launched) {
            return fixtures->exchange(request, fixture, launched);
        };
    } else {
        harness->exchangeQueue = std::make_unique<SerialQueue>("dev.brandvik.Torvane.regression-fixtures");
        // The fixtures built or installed with this program come first: the session's folders may
        // hold none, or another build's.
        auto dataDirectories = programDataDirectories();
        for (auto& folder : os::XdgApplicationIndex::dataDirectories(processInfo_)) dataDirectories.push_back(std::move(folder));
        harness->desktopEntryFixtures = std::make_unique<DesktopEntryFixtureLauncher>(
            std::move(dataDirectories), processInfo_.environmentValue("DISPLAY").value_or(""), processInfo_.homeDirectory());
        harness->focusAnchor = std::make_unique<os::X11FocusAnchor>(processInfo_.environmentValue("DISPLAY").value_or(""));
        harness->socketClient = std::make_unique<FixtureIPCSocketClient>(
            harness->sockets, FixtureIPCSocket::socketFolder(processInfo_, harness->sockets.currentUserID()));
        exchange = [client = harness->socketClient.get()](const FixtureIPCRequest& request, FixtureIPCAppIdentity fixture,
                                                          std::optional<std::int64_t> launched) {
            return client->send(request, fixture, launched);
        };
    }
    harness->fixtureClient = std::make_unique<RegressionFixtureClient>(std::move(exchange), *harness->exchangeQueue,
                                                                       [] { return Uuid::random().text(); });
    // The two launchers are different classes, so one arm is cast to the shared interface to give
    // the expression a single type. Only the launcher of the branch taken above exists, so this
    // must test the same flag.
    RegressionFixtureLaunching& launcher = simulated ? static_cast<RegressionFixtureLaunching&>(*harness->simulatedFixtures)
                                                     : *harness->desktopEntryFixtures;

    // The catalog is loaded here, once, while most callbacks reach their service only when called.
    // The anchor pointers are copied at this point too, so the anchors have to exist already.
    harness->controller = std::make_unique<RegressionController>(RegressionController::Dependencies{
        .variant = variant_,
        .catalog = loadRegressionCatalog(),
        .context = TaskContext(mainExecutor_, clock_),
        .inputGuard = *harness->inputGuard,
        .fixtureClient = *harness->fixtureClient,
        .fixtureLauncher = launcher,
        .hasWindowPermission = [this] { return applications_->isAccessibilityGranted(); },
        // A case plays at once: the start delay gives a person time to let go of the menu.
        .playReplay =
            [this](ShortcutReplayScenario scenario) {
                return shortcutReplay_->controller().playAndWait(std::move(scenario), 0);
            },
        .stopReplay = [this] { shortcutReplay_->controller().stop(); },
        .setAllowedProcesses =
            [this](std::optional<std::set<os::ProcessID>> processes) {
                shortcutReplay_->eventPoster().setRegressionAllowedProcessIdentifiers(std::move(processes));
            },
        .beginRuntime = [this] { return profiles_->regressionRuntime().beginRuntime(); },
        .prepareRuntime = [this](const RegressionSettingsOverrides& overrides) { return profiles_->regressionRuntime().prepareRuntime(overrides); },
        .endRuntime = [this](const std::optional<std::string>& previous) { profiles_->regressionRuntime().endRuntime(previous); },
        .bringHarnessForward =
            [&backend, anchor = harness->focusAnchor.get(), hosted = harness->hostedFocusAnchor.get()] {
                // At most one anchor is set: the X11 one on a real desktop, the hosted one on the
                // simulated desktop. A hosted anchor that shows ends the step; if it can't, or on
                // X11 after the anchor is shown, the program itself is activated.
                if (anchor) anchor->show();
                if (hosted && hosted->show()) return;
                backend.currentApplication().activate();
            },
        .makeRunID = [] { return Uuid::random().text(); },
        .orderOutFocusAnchor =
            [anchor = harness->focusAnchor.get(), hosted = harness->hostedFocusAnchor.get()] {
                // Hides whichever anchor this desktop has; the other pointer is null.
                if (anchor) anchor->hide();
                if (hosted) hosted->hide();
            },
    });
    logStep("build", "regressionController");
    // Moving the owner leaves the harness at its address, so the references handed out above
    // remain valid.
    regressionHarness_ = std::move(harness);
    return *regressionHarness_->controller;
}

}  // namespace torvane
