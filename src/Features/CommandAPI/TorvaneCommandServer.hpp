#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Features/CommandAPI/CommandServingLoop.hpp"
#include "Features/CommandAPI/CommandServingTime.hpp"
#include "Features/CommandAPI/TorvaneCommandRequest.hpp"
#include "Features/CommandAPI/TorvaneCommandResponse.hpp"
#include "Foundation/Logger.hpp"
#include "Foundation/TaskCore.hpp"
#include "OS/LocalSockets.hpp"

namespace torvane {

class TelemetryRecorder;

// The command socket: one JSON request per connection, ended by the end of the client's stream,
// answered by one compact JSON response, then the connection is closed. It only frames bytes: the
// handler does the routing, on the main thread.
//
// Threads: one serving thread (`CommandServingLoop`) accepts, reads and writes every connection as
// its bytes come, so an idle or slow client never delays another's command, and hops to the main
// executor to run the handler; it keeps each command's deadline itself, so a busy main thread
// still gets its clients a "timeout" answer. The main thread never waits for the serving thread,
// except to end it at stop. A client that has not ended its request two seconds after it
// connected is cut, and when the most connections are open the one that waited longest for its
// client makes room for the next.
//
// Only processes of this user are answered: the socket file is owner-only from the moment it
// exists, and every connection's peer is checked; a stranger's connection is closed unanswered.
//
// A failing accept (no descriptors left, say) is logged once per episode and retried after a
// pause that doubles from 100 ms to 2 s (`AcceptFailureBackoff`); the first accept after it logs
// how many failed. A live server's socket is never taken, and a socket is removed at stop only
// while it is still the one this server made.
class TorvaneCommandServer {
public:
    // `bundleIdentifier` names the variant in the log. `socketPaths` are where it may listen, in
    // the order it tries them (normally `commandSocketPaths`): a path that does not fit a socket
    // address or that something not this user's socket blocks gives way to the next. `sockets`,
    // `telemetry` and the context's executor and clock must outlive the server; `servingTime` is
    // the steady clock when none is given.
    TorvaneCommandServer(std::string bundleIdentifier, std::vector<std::string> socketPaths,
                         TorvaneCommandHandler handler, TaskContext mainContext, os::LocalSockets& sockets,
                         Logger appLogger, TelemetryRecorder& telemetry, TorvaneCommandServerLimits limits = {},
                         std::shared_ptr<CommandServingTime> servingTime = nullptr);
    // Stops, and from then on hands no further request to the main executor.
    ~TorvaneCommandServer();
    TorvaneCommandServer(const TorvaneCommandServer&) = delete;
    TorvaneCommandServer& operator=(const TorvaneCommandServer&) = delete;

    // Where it listens while running; before (or without) that, the first path it would try.
    const std::string& socketPath() const { return socketPath_; }
    bool isRunning() const { return running_.load(); }

    // Main thread. Listens and starts serving; returns at once. A failure is logged and
    // recorded ("commandAPI.state") and leaves the server stopped. Does nothing while running.
    void start();
    // Main thread. Stops serving and removes the socket file if it is still the one this server
    // made. A client whose command still runs is answered that the program is quitting. Nothing
    // when stopped.
    void stop();

private:
    std::string bundleIdentifier_;
    std::vector<std::string> socketPaths_;
    std::string socketPath_;
    os::LocalSockets& sockets_;
    TelemetryRecorder& telemetry_;
    std::shared_ptr<CommandServingTime> servingTime_;
    std::shared_ptr<CommandServerShared> shared_;
    std::atomic<bool> running_ = false;
    std::unique_ptr<os::LocalListener> listener_;
    std::thread servingThread_;
};

}  // namespace torvane
