#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "App/RegressionFixtureLaunchers.hpp"
#include "Features/CommandAPI/RegressionCommandHandling.hpp"
#include "Features/Regression/FixtureIPCSocketClient.hpp"
#include "Features/Regression/RegressionController.hpp"
#include "Features/Regression/RegressionFixtureClient.hpp"
#include "Features/Regression/RegressionInputEventTap.hpp"
#include "Features/Regression/RegressionHostedFocusAnchor.hpp"
#include "Features/Regression/RegressionInputGuard.hpp"
#include "Features/Regression/RegressionInputOverlayPresenter.hpp"
#include "Foundation/WorkQueue.hpp"
#include "OS/Linux/LinuxLocalSockets.hpp"
#include "OS/X11/X11FocusAnchor.hpp"

namespace torvane {

// The regression runner with everything it runs with, as the container builds it on first use:
// the input guard with its tap and overlay, the fixture apps of the desktop the program drives
// and the conversation with them, and the controller. Members go in reverse order, the controller
// first.
struct AppRegressionHarness {
    std::unique_ptr<RegressionInputEventTap> inputTap;
    RegressionInputOverlayModel inputOverlayModel;
    std::unique_ptr<RegressionInputOverlayPanelFactory> inputOverlayPanels;
    std::unique_ptr<RegressionInputOverlayPresenter> inputOverlay;
    std::unique_ptr<RegressionInputGuard> inputGuard;
    // Where each fixture exchange runs: a queue of its own for the sockets of a real X server; the
    // main thread for the fixtures of the simulated desktop, which live on it.
    std::unique_ptr<WorkQueue> exchangeQueue;
    std::unique_ptr<SimulatedRegressionFixtures> simulatedFixtures;
    std::unique_ptr<DesktopEntryFixtureLauncher> desktopEntryFixtures;
    // The window of the program's own that is active while a case sets up: a client window of its
    // own on X11, a window of the program's app record on the simulated desktop.
    std::unique_ptr<os::X11FocusAnchor> focusAnchor;
    std::unique_ptr<os::SimulatedHostedWindows> hostedWindows;
    std::unique_ptr<RegressionHostedFocusAnchor> hostedFocusAnchor;
    os::LinuxLocalSockets sockets;
    std::unique_ptr<FixtureIPCSocketClient> socketClient;
    std::unique_ptr<RegressionFixtureClient> fixtureClient;
    std::unique_ptr<RegressionController> controller;
};

// Hands the regression commands to the runner, building it at the first command rather than when
// the command interface starts (building it loads the whole catalog).
class RegressionCommandForwarder final : public RegressionCommandHandling {
public:
    explicit RegressionCommandForwarder(std::function<RegressionCommandHandling&()> handler)
        : handler_(std::move(handler)) {}
    Task<TorvaneCommandResponse> handle(TorvaneRegressionCommand command) override {
        return handler_().handle(std::move(command));
    }

private:
    std::function<RegressionCommandHandling&()> handler_;
};

// The folder whose "Scenarios" holds the shipped regression cases: "share/torvane" beside the
// installed program's folder when it has them, else the source tree's "resources/regression" that
// this build was made from. Nothing when neither holds a "Scenarios" folder.
std::optional<std::filesystem::path> regressionResourceDirectory();

}  // namespace torvane
