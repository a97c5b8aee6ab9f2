#include "Features/CommandAPI/TorvaneCommandServer.hpp"

#include <pthread.h>

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "Features/CommandAPI/AcceptFailureBackoff.hpp"
#include "Features/CommandAPI/CommandMessageCoding.hpp"
#include "Features/Telemetry/TelemetryRecorder.hpp"
#include "Foundation/CancellationError.hpp"
#include "Foundation/TaskHandle.hpp"

namespace torvane {

namespace detail {

struct CommandServerShared {
    CommandServerShared(TorvaneCommandHandler handler, TaskContext mainContext, Logger logger,
                        TorvaneCommandServerLimits limits, std::uint32_t ownUserID)
        : handler(std::move(handler)),
          mainContext(mainContext),
          logger(std::move(logger)),
          limits(limits),
          ownUserID(ownUserID) {}

    TorvaneCommandHandler handler;
    TaskContext mainContext;
    Logger logger;
    TorvaneCommandServerLimits limits;
    std::uint32_t ownUserID = 0;

    // Closed when the server is destroyed, so no serving thread posts to a main executor that may
    // be gone; a post under the lock finishes before the gate closes.
    std::mutex gateMutex;
    bool gateOpen = true;

    // The connections being served now, at most `limits.maximumConnectionsServed`.
    std::mutex servingMutex;
    std::condition_variable servingEnded;
    std::size_t serving = 0;

    void endServing() {
        {
            std::lock_guard lock(servingMutex);
            --serving;
        }
        servingEnded.notify_all();
    }
};

}  // namespace detail

namespace {

using Shared = detail::CommandServerShared;
using SteadyClock = std::chrono::steady_clock;

constexpr int listenBacklog = 8;

// Carries the handler's answer from the main thread to the serving thread.
class ResponseBox {
public:
    void deliver(std::optional<TorvaneCommandResponse> response) {
        {
            std::lock_guard lock(mutex_);
            value_ = std::move(response);
            delivered_ = true;
        }
        signal_.notify_one();
    }

    // Nothing when the deadline passed first; otherwise what was delivered (perhaps nothing).
    std::optional<std::optional<TorvaneCommandResponse>> waitUntil(SteadyClock::time_point deadline) {
        std::unique_lock lock(mutex_);
        if (!signal_.wait_until(lock, deadline, [this] { return delivered_; })) return std::nullopt;
        return std::move(value_);
    }

private:
    std::mutex mutex_;
    std::condition_variable signal_;
    bool delivered_ = false;
    std::optional<TorvaneCommandResponse> value_;
};

SteadyClock::time_point deadlineAfter(Duration duration) {
    const auto now = SteadyClock::now();
    if (duration >= SteadyClock::time_point::max() - now) return SteadyClock::time_point::max();
    return now + std::chrono::duration_cast<SteadyClock::duration>(duration);
}

// Runs the handler in a main-thread task and delivers its answer, or nothing when it threw.
// Returns false when the gate is closed and nothing was posted.
bool startHandling(const std::shared_ptr<Shared>& shared, TorvaneCommandRequest request,
                   std::shared_ptr<ResponseBox> box) {
    std::lock_guard lock(shared->gateMutex);
    if (!shared->gateOpen) return false;
    shared->mainContext.executor().post([shared, request = std::move(request), box = std::move(box)]() mutable {
        spawn(shared->mainContext, [shared, request = std::move(request), box]() -> Task<void> {
            std::optional<TorvaneCommandResponse> response;
            try {
                response = co_await shared->handler(request);
            } catch (const std::exception& error) {
                shared->logger.error(fmt::format("Command API handler failed: {}", error.what()));
            } catch (const CancellationError& cancelled) {
                shared->logger.error(fmt::format("Command API handler failed: {}", cancelled.what()));
            } catch (...) {
                shared->logger.error("Command API handler failed");
            }
            box->deliver(std::move(response));
        });
    });
    return true;
}

TorvaneCommandResponse answerFor(const std::shared_ptr<Shared>& shared, os::LocalConnection& connection) {
    const auto read = connection.readToEnd(shared->limits.maximumRequestBytes, shared->limits.requestReadTimeout);
    if (read.status != os::LocalConnection::ReadStatus::complete || read.bytes.empty()) {
        return TorvaneCommandResponse::failure("Could not read command request.", "invalid-request");
    }
    TorvaneCommandRequest request;
    try {
        request = decodeCommandRequest(read.bytes);
    } catch (const CommandMessageError&) {
        return TorvaneCommandResponse::failure("Could not decode command request.", "invalid-request");
    }
    const auto deadline = deadlineAfter(responseDeadline(request, shared->limits));
    auto box = std::make_shared<ResponseBox>();
    if (!startHandling(shared, std::move(request), box)) {
        return TorvaneCommandResponse::failure("Command did not return a response.", "internal-error");
    }
    auto delivered = box->waitUntil(deadline);
    if (!delivered) return TorvaneCommandResponse::failure("Command timed out.", "timeout");
    if (!*delivered) return TorvaneCommandResponse::failure("Command did not return a response.", "internal-error");
    return std::move(**delivered);
}

void serveConnection(const std::shared_ptr<Shared>& shared, os::LocalConnection& connection) {
    // Anyone who can reach the path could connect; only this user's own processes get answers.
    const auto peer = connection.peerUserID();
    if (peer != shared->ownUserID) {
        shared->logger.error(fmt::format("Command API refused a connection from user {}",
                                         peer ? std::to_string(*peer) : std::string("unknown")));
        return;
    }
    const TorvaneCommandResponse answer = answerFor(shared, connection);
    std::string bytes;
    try {
        bytes = encodeCommandResponse(answer);
    } catch (const CommandMessageError& error) {
        // The client is owed an answer; a silent close would look like a crash.
        shared->logger.error(fmt::format("Command API could not encode the response to {}: {}", answer.code,
                                         error.what()));
        bytes = encodeCommandResponse(
            TorvaneCommandResponse::failure("Could not encode command response.", "internal-error"));
    }
    (void)connection.writeAll(bytes);
}

}  // namespace

Duration responseDeadline(const TorvaneCommandRequest& request, const TorvaneCommandServerLimits& limits) {
    const bool isRegressionRun = request.command == TorvaneCommand::regression && request.regression &&
                                 request.regression->action == TorvaneRegressionAction::run;
    return isRegressionRun ? limits.regressionRunDeadline : limits.commandDeadline;
}

TorvaneCommandServer::TorvaneCommandServer(std::string bundleIdentifier, std::string socketPath,
                                           TorvaneCommandHandler handler, TaskContext mainContext,
                                           os::LocalSockets& sockets, Logger appLogger, TelemetryRecorder& telemetry,
                                           TorvaneCommandServerLimits limits)
    : bundleIdentifier_(std::move(bundleIdentifier)),
      socketPath_(std::move(socketPath)),
      sockets_(sockets),
      telemetry_(telemetry),
      shared_(std::make_shared<Shared>(std::move(handler), mainContext, std::move(appLogger), limits,
                                       sockets.currentUserID())) {}

TorvaneCommandServer::~TorvaneCommandServer() {
    stop();
    std::lock_guard lock(shared_->gateMutex);
    shared_->gateOpen = false;
}

void TorvaneCommandServer::start() {
    if (running_.load()) return;
    const Logger& logger = shared_->logger;
    auto recordState = [this](std::string result) {
        telemetry_.recordTelemetrySignal("commandAPI.state", {{"result", std::move(result)}});
    };
    auto listener = sockets_.listen(socketPath_, listenBacklog);
    if (!listener) {
        switch (listener.error()) {
        case os::LocalListenFailure::socketCreationFailed:
            logger.error("Command API socket creation failed");
            recordState("socketCreationFailed");
            return;
        case os::LocalListenFailure::pathTooLong:
            logger.error(fmt::format("Command API socket path is too long: {}", socketPath_));
            recordState("socketPathTooLong");
            return;
        case os::LocalListenFailure::pathInUse:
            // A second copy of the program must not take the socket of one that is running.
            logger.error(fmt::format("Command API socket at {} is served by another running instance", socketPath_));
            recordState("bindFailed");
            return;
        case os::LocalListenFailure::pathNotOwned:
            logger.error(fmt::format("Command API socket path {} holds a file that is not this user's socket",
                                     socketPath_));
            recordState("bindFailed");
            return;
        case os::LocalListenFailure::bindFailed:
            logger.error(fmt::format("Command API socket bind failed at {}", socketPath_));
            recordState("bindFailed");
            return;
        case os::LocalListenFailure::listenFailed:
            logger.error(fmt::format("Command API socket listen failed at {}", socketPath_));
            recordState("listenFailed");
            return;
        }
        return;
    }
    listener_ = std::move(*listener);
    running_.store(true);
    acceptThread_ = std::thread([this] { acceptConnections(); });
    pthread_setname_np(acceptThread_.native_handle(), "command-server");
    logger.info(fmt::format("Command API listening for {} at {}", bundleIdentifier_, socketPath_));
    recordState("listening");
}

void TorvaneCommandServer::stop() {
    if (!running_.exchange(false)) return;
    {
        // Taken once, so a pause that is about to begin sees the server stopped.
        std::lock_guard lock(pauseMutex_);
    }
    pauseEnded_.notify_all();
    {
        // The same for a wait for a connection to end.
        std::lock_guard lock(shared_->servingMutex);
    }
    shared_->servingEnded.notify_all();
    listener_->close();
    // Quick: the accept thread waits for nothing but clients, and `close` has woken it.
    acceptThread_.join();
    listener_.reset();
}

void TorvaneCommandServer::pauseAccepting(Duration pause) {
    std::unique_lock lock(pauseMutex_);
    pauseEnded_.wait_for(lock, pause, [this] { return !running_.load(); });
}

bool TorvaneCommandServer::awaitServingRoom() {
    std::unique_lock lock(shared_->servingMutex);
    const auto maximum = std::max<std::size_t>(shared_->limits.maximumConnectionsServed, 1);
    if (shared_->serving >= maximum) {
        shared_->logger.info(fmt::format("Command API serving {} connections at once; the next wait to be accepted",
                                         shared_->serving));
        shared_->servingEnded.wait(lock, [&] { return shared_->serving < maximum || !running_.load(); });
    }
    if (!running_.load()) return false;
    ++shared_->serving;
    return true;
}

void TorvaneCommandServer::acceptConnections() {
    const auto& limits = shared_->limits;
    AcceptFailureBackoff backoff(limits.acceptRetryFirstPause, limits.acceptRetryLongestPause);
    while (running_.load()) {
        // Room for the next connection is taken before it is accepted: until then it waits in the
        // listen queue.
        if (!awaitServingRoom()) return;
        auto accepted = listener_->accept();
        if (accepted.status != os::LocalListener::AcceptStatus::accepted) shared_->endServing();
        switch (accepted.status) {
        case os::LocalListener::AcceptStatus::accepted:
            if (const auto failures = backoff.succeeded()) {
                shared_->logger.info(fmt::format("Command API accepting again after {} failed accepts", failures));
            }
            try {
                // A work item must be copyable; the connection closes when the item is done.
                clientQueue_.async([shared = shared_, connection = std::shared_ptr(std::move(accepted.connection))] {
                    // Ends the serving whatever happens.
                    struct Ending {
                        Shared& shared;
                        ~Ending() { shared.endServing(); }
                    } ending{*shared};
                    serveConnection(shared, *connection);
                });
            } catch (const std::system_error&) {
                shared_->endServing();
                shared_->logger.error("Command API could not serve a connection");
            }
            break;
        case os::LocalListener::AcceptStatus::closed: return;
        case os::LocalListener::AcceptStatus::failed: {
            if (!running_.load()) return;
            const auto decision = backoff.failed();
            if (decision.logsFailure) shared_->logger.error("Command API accept failed");
            pauseAccepting(decision.pause);
            break;
        }
        }
    }
}

}  // namespace torvane
