#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Features/CommandAPI/TorvaneCommandRouter.hpp"
#include "Features/CommandAPI/TorvaneCommandServer.hpp"
#include "Features/CommandAPI/URLActionBatchRunner.hpp"
#include "Features/Layout/TransientNoticePresenter.hpp"
#include "Features/Telemetry/TelemetryRecorder.hpp"
#include "Foundation/Clock.hpp"
#include "Foundation/Logger.hpp"
#include "Foundation/MainExecutor.hpp"
#include "OS/Linux/LinuxLocalSockets.hpp"

namespace torvane {

// The program's command interface: the command router, the socket server that reaches it from
// `start` to `stopServer`, and the URLs of the program's scheme, which the same router answers
// while the server runs; URLs that come meanwhile are answered with a notice. A request already
// handed to the main thread when the server stops finds the router gone and is refused. Main
// thread; everything in `Environment` must outlive it.
class AppCommandInterface {
public:
    struct Environment {
        MainExecutor& mainExecutor;
        Clock& clock;
        TransientNoticePresenting& notices;
        TelemetryRecorder& telemetry;
        Logger appLog;
        // This build's URL scheme; none when the build has none.
        std::optional<std::string> urlScheme;
        // Whether the program still runs; asked before each URL's request.
        std::function<bool()> isRunning;
    };

    explicit AppCommandInterface(const Environment& environment);
    AppCommandInterface(const AppCommandInterface&) = delete;
    AppCommandInterface& operator=(const AppCommandInterface&) = delete;

    // Starts the server at the first of `socketPaths` it can listen on and builds the router over
    // `services`, which reports where the server listens; once.
    void start(const std::string& bundleIdentifier, std::vector<std::string> socketPaths,
               TorvaneCommandRouterServices services);
    // No command reaches a service from here on: the server stops, the router goes.
    void stopServer();
    // URLs still waiting for their turn are dropped.
    void cancelURLActions() { urlActions_.cancelAll(); }
    // URLs of the program's scheme the desktop opened together, in its order.
    void handleOpenURLs(const std::vector<std::string>& urls) { urlActions_.handleOpenURLs(urls, urlHandle_); }
    // The user whose processes the socket answers: this process's.
    std::uint32_t currentUserID() const { return localSockets_.currentUserID(); }
    // While the program runs: the command router and the socket that reaches it.
    TorvaneCommandRouter* router() { return router_.get(); }
    TorvaneCommandServer* server() { return server_.get(); }

private:
    MainExecutor& mainExecutor_;
    Clock& clock_;
    TelemetryRecorder& telemetry_;
    Logger appLog_;
    URLActionBatchRunner urlActions_;
    // The router's handle for requests that came as URLs: set when the server starts, cleared
    // when it stops.
    std::optional<URLActionBatchRunner::Handle> urlHandle_;
    os::LinuxLocalSockets localSockets_;
    // Shared so that a request already handed to the main thread when the server stops finds it gone.
    std::shared_ptr<TorvaneCommandRouter> router_;
    std::unique_ptr<TorvaneCommandServer> server_;
};

}  // namespace torvane
