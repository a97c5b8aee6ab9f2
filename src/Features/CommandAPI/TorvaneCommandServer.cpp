/*
 * Runs the life of the command listener: takes the first socket path it can listen on, hands that
 * listener to a serving thread, and later takes both down. The thread and this object meet in a
 * state block held by shared_ptr and in plain pointers to the listener. Those pointers fix the
 * order of teardown: close the listener, join the thread, clear the wake-up hooks, then destroy
 * the listener. A start attempted while stopped leaves its result in telemetry.
 */
#include "Features/CommandAPI/TorvaneCommandServer.hpp"

#include <pthread.h>

#include <optional>
#include <utility>

#include <fmt/format.h>

#include "Features/Telemetry/TelemetryRecorder.hpp"
#include "OS/PathOccupant.hpp"

namespace torvane {

namespace {

constexpr int listenBacklog = 8;

}  // namespace

// socketPath_ reads the member socketPaths_, which is declared earlier and so already filled; the
// parameter has been moved from by then. An empty path list gives an empty socketPath_.
TorvaneCommandServer::TorvaneCommandServer(std::string bundleIdentifier, std::vector<std::string> socketPaths,
                                           TorvaneCommandHandler handler, TaskContext mainContext,
                                           os::LocalSockets& sockets, Logger appLogger, TelemetryRecorder& telemetry,
                                           TorvaneCommandServerLimits limits,
                                           std::shared_ptr<CommandServingTime> servingTime)
    : bundleIdentifier_(std::move(bundleIdentifier)),
      socketPaths_(std::move(socketPaths)),
      socketPath_(socketPaths_.empty() ? std::string() : socketPaths_.front()),
      sockets_(sockets),
      telemetry_(telemetry),
      servingTime_(servingTime ? std::move(servingTime) : std::make_shared<SteadyServingTime>()),
      shared_(std::make_shared<CommandServerShared>(std::move(handler), mainContext, std::move(appLogger), limits,
                                                    sockets.currentUserID())) {}

// The gate is closed even when the server never ran, since stop then just returns early.
TorvaneCommandServer::~TorvaneCommandServer() {
    stop();
    shared_->closeGate();
}

void TorvaneCommandServer::start() {
    if (running_.load()) return;
    const Logger& logger = shared_->logger;
    // Each path that cannot be had says why; the state recorded is the last one's.
    std::string failure = "bindFailed";
    for (const auto& path : socketPaths_) {
        auto listener = sockets_.listen(path, listenBacklog);
        if (listener) {
            listener_ = std::move(*listener);
            socketPath_ = path;
            break;
        }
        // A path that is too long or not owned moves on to the next; the other failures end the
        // search. With two paths, the first too long and the second failing to bind, the recorded
        // result is "bindFailed".
        bool triesNext = false;
        switch (listener.error()) {
        case os::LocalListenFailure::socketCreationFailed:
            logger.error("Command API socket creation failed");
            failure = "socketCreationFailed";
            break;
        case os::LocalListenFailure::pathTooLong:
            logger.error(fmt::format("Command API socket path is too long: {}", path));
            failure = "socketPathTooLong";
            triesNext = true;
            break;
        case os::LocalListenFailure::pathInUse:
            // A second copy of the program must not take the socket of one that is running, nor
            // listen beside it where clients would find it.
            logger.error(fmt::format("Command API socket at {} is served by another running instance", path));
            failure = "bindFailed";
            break;
        case os::LocalListenFailure::pathNotOwned: {
            const auto occupant = os::pathOccupant(path);
            logger.error(fmt::format(
                "Command API cannot listen at {}: {} is in the way", path,
                occupant ? os::describePathOccupant(*occupant, sockets_.currentUserID()) : std::string("a file")));
            failure = "bindFailed";
            triesNext = true;
            break;
        }
        case os::LocalListenFailure::bindFailed:
            logger.error(fmt::format("Command API socket bind failed at {}", path));
            failure = "bindFailed";
            break;
        case os::LocalListenFailure::listenFailed:
            logger.error(fmt::format("Command API socket listen failed at {}", path));
            failure = "listenFailed";
            break;
        }
        if (!triesNext) break;
    }
    // An empty path list also ends here, recorded as "bindFailed" with nothing tried.
    if (!listener_) {
        telemetry_.recordTelemetrySignal("commandAPI.state", {{"result", failure}});
        return;
    }
    // Both hooks are set before the thread starts, so the loop can be woken from its first wait
    // on.
    shared_->setWakeTarget(listener_.get());
    servingTime_->setWakeUp([listener = listener_.get()] { listener->wake(); });
    running_.store(true);
    // The thread holds its own shares of the state and the time source, but a plain pointer to the
    // listener, which stop keeps alive until after the join.
    servingThread_ = std::thread([listener = listener_.get(), shared = shared_, time = servingTime_] {
        CommandServingLoop(*listener, shared, *time).run();
    });
    // Linux allows 15 characters and a terminator here; this name has 14.
    pthread_setname_np(servingThread_.native_handle(), "command-server");
    logger.info(fmt::format("Command API listening for {} at {}", bundleIdentifier_, socketPath_));
    telemetry_.recordTelemetrySignal("commandAPI.state", {{"result", "listening"}});
}

void TorvaneCommandServer::stop() {
    // The exchange lets one call through, so the destructor's stop after an explicit one does
    // nothing.
    if (!running_.exchange(false)) return;
    // Wakes the serving thread, which answers what it must and ends; quick, as it waits for no one.
    listener_->close();
    servingThread_.join();
    // Both hooks hold the plain listener pointer and must be cleared before the reset destroys it.
    servingTime_->setWakeUp({});
    shared_->setWakeTarget(nullptr);
    listener_.reset();
}

}  // namespace torvane
