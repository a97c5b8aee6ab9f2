#include "App/AppCommandInterface.hpp"

namespace torvane {

namespace {

// A request that reaches the main thread after the router was dropped at quit is refused, not
// routed into services that are stopping.
Task<TorvaneCommandResponse> routeRequest(std::weak_ptr<TorvaneCommandRouter> router, TorvaneCommandRequest request,
                                          TorvaneCommandSource source) {
    const auto alive = router.lock();
    if (!alive) co_return commandServerStoppingResponse();
    co_return co_await alive->handle(std::move(request), source);
}

}  // namespace

AppCommandInterface::AppCommandInterface(const Environment& environment)
    : mainExecutor_(environment.mainExecutor),
      clock_(environment.clock),
      telemetry_(environment.telemetry),
      appLog_(environment.appLog),
      urlActions_(URLActionBatchRunner::Dependencies{
          .context = TaskContext(environment.mainExecutor, environment.clock),
          .notices = environment.notices,
          .scheme = environment.urlScheme,
          .isRunning = environment.isRunning,
      }) {}

void AppCommandInterface::start(const std::string& bundleIdentifier, std::vector<std::string> socketPaths,
                                TorvaneCommandRouterServices services) {
    // The router reports where the server listens, so it is made once the server has started;
    // requests reach it on the main thread, so none comes before.
    auto router = std::make_shared<std::weak_ptr<TorvaneCommandRouter>>();
    server_ = std::make_unique<TorvaneCommandServer>(
        bundleIdentifier, std::move(socketPaths),
        [router](TorvaneCommandRequest request) {
            return routeRequest(*router, std::move(request), TorvaneCommandSource::commandLine);
        },
        TaskContext(mainExecutor_, clock_), localSockets_, appLog_, telemetry_);
    server_->start();
    services.socketPath = server_->socketPath();
    router_ = std::make_shared<TorvaneCommandRouter>(std::move(services));
    *router = router_;
    urlHandle_ = [router = std::weak_ptr(router_)](TorvaneCommandRequest request) {
        return routeRequest(router, std::move(request), TorvaneCommandSource::urlAction);
    };
}

void AppCommandInterface::stopServer() {
    if (server_) server_->stop();
    server_.reset();
    router_.reset();
    urlHandle_.reset();
}

}  // namespace torvane
