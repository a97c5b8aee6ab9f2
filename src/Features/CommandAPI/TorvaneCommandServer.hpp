#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "Features/CommandAPI/TorvaneCommandRequest.hpp"
#include "Features/CommandAPI/TorvaneCommandResponse.hpp"
#include "Foundation/ConcurrentQueue.hpp"
#include "Foundation/Logger.hpp"
#include "Foundation/Task.hpp"
#include "Foundation/TaskCore.hpp"
#include "OS/LocalSockets.hpp"

namespace torvane {

class TelemetryRecorder;

namespace detail {
// What the serving threads share with the server; it outlives the server while they run.
struct CommandServerShared;
}

// Answers one decoded request on the main thread: the command router in the program, anything
// with the same shape in tests. It must answer, never throw.
using TorvaneCommandHandler = std::function<Task<TorvaneCommandResponse>(TorvaneCommandRequest)>;

struct TorvaneCommandServerLimits {
    // How long a client waits for the handler's answer before the server answers "timeout".
    Duration commandDeadline = std::chrono::seconds(15);
    Duration regressionRunDeadline = std::chrono::seconds(360);
    // A request is one small JSON document; a client that sends more, or never ends its stream,
    // would otherwise hold a serving thread and its memory for as long as it likes.
    std::size_t maximumRequestBytes = 1024 * 1024;
    Duration requestReadTimeout = std::chrono::seconds(15);
    // After a failed accept the loop pauses, from the first pause doubling to the longest, while
    // the failures go on (`AcceptFailureBackoff`).
    Duration acceptRetryFirstPause = std::chrono::milliseconds(100);
    Duration acceptRetryLongestPause = std::chrono::seconds(2);
    // Connections served at once, each on a thread of its own; the next ones wait in the listen
    // queue until one ends, so local clients cannot make the program start threads without limit.
    std::size_t maximumConnectionsServed = 16;
};

// How long a client may wait for the answer to `request`: a regression run is given the long wait.
Duration responseDeadline(const TorvaneCommandRequest& request, const TorvaneCommandServerLimits& limits);

// The command socket: one JSON request per connection, ended by the end of the client's stream,
// answered by one compact JSON response, then the connection is closed. It only frames bytes: the
// handler does the routing, on the main thread.
//
// Threads: one accept thread; each connection is served on a thread of the client queue, which reads,
// hops to the main executor to run the handler, blocks until the answer or the deadline, and
// writes. The main thread never waits for a serving thread.
//
// Only processes of this user are answered: the socket file is owner-only from the moment it
// exists, and every connection's peer is checked; a stranger's connection is closed unanswered.
//
// When every serving thread is busy, the next connections wait in the listen queue until one ends,
// with a log line when the bound is reached. A failing accept (no descriptors left, say) is logged
// once per episode and retried after a pause that doubles from 100 ms to 2 s
// (`AcceptFailureBackoff`); the first accept after it logs how many failed. A live server's socket
// is never taken, and a socket is removed at stop only while it is still the one this server made.
class TorvaneCommandServer {
public:
    // `bundleIdentifier` names the variant in the log; `socketPath` is normally
    // `commandSocketPath(bundleIdentifier)`. `sockets`, `telemetry` and the context's executor and
    // clock must outlive the server.
    TorvaneCommandServer(std::string bundleIdentifier, std::string socketPath, TorvaneCommandHandler handler,
                         TaskContext mainContext, os::LocalSockets& sockets, Logger appLogger,
                         TelemetryRecorder& telemetry, TorvaneCommandServerLimits limits = {});
    // Stops, and from then on hands no further request to the main executor.
    ~TorvaneCommandServer();
    TorvaneCommandServer(const TorvaneCommandServer&) = delete;
    TorvaneCommandServer& operator=(const TorvaneCommandServer&) = delete;

    const std::string& socketPath() const { return socketPath_; }
    bool isRunning() const { return running_.load(); }

    // Main thread. Listens and starts accepting; returns at once. A failure is logged and
    // recorded ("commandAPI.state") and leaves the server stopped. Does nothing while running.
    void start();
    // Main thread. Stops accepting and removes the socket file if it is still the one this server
    // made. Connections being served finish on their own threads. Nothing when stopped.
    void stop();

private:
    void acceptConnections();
    // Takes room for one more connection, waiting while the most are served; false once stopped.
    bool awaitServingRoom();
    // Waits on the accept thread, woken early by `stop`.
    void pauseAccepting(Duration pause);

    std::string bundleIdentifier_;
    std::string socketPath_;
    os::LocalSockets& sockets_;
    TelemetryRecorder& telemetry_;
    std::shared_ptr<detail::CommandServerShared> shared_;
    std::atomic<bool> running_ = false;
    std::unique_ptr<os::LocalListener> listener_;
    std::thread acceptThread_;
    std::mutex pauseMutex_;
    std::condition_variable pauseEnded_;
    ConcurrentQueue clientQueue_{"dev.brandvik.Torvane.command-server.clients"};
};

}  // namespace torvane
