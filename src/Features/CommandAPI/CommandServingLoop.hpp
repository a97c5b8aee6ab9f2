#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Features/CommandAPI/AcceptFailureBackoff.hpp"
#include "Features/CommandAPI/CommandServingTime.hpp"
#include "Features/CommandAPI/TorvaneCommandRequest.hpp"
#include "Features/CommandAPI/TorvaneCommandResponse.hpp"
#include "Foundation/Logger.hpp"
#include "Foundation/Task.hpp"
#include "Foundation/TaskCore.hpp"
#include "OS/LocalSockets.hpp"

namespace torvane {

// Answers one decoded request on the main thread: the command router in the program, anything
// with the same shape in tests. It must answer, never throw.
using TorvaneCommandHandler = std::function<Task<TorvaneCommandResponse>(TorvaneCommandRequest)>;

struct TorvaneCommandServerLimits {
    // How long a client waits for the handler's answer before the server answers "timeout".
    Duration commandDeadline = std::chrono::seconds(15);
    Duration regressionRunDeadline = std::chrono::seconds(360);
    // A request is one small JSON document; a client that sends more would otherwise hold its
    // memory for as long as it likes.
    std::size_t maximumRequestBytes = 1024 * 1024;
    // A client sends its whole request at once. One that has not ended it this long after it
    // connected (having sent nothing, say) is cut, well before any command would time out.
    Duration requestReadTimeout = std::chrono::seconds(2);
    // A client that has not taken its whole answer this long after it was ready is cut.
    Duration answerWriteTimeout = std::chrono::seconds(5);
    // After a failed accept the server accepts nobody for a pause, from the first pause doubling
    // to the longest, while the failures go on (`AcceptFailureBackoff`); the connections it has
    // are served meanwhile.
    Duration acceptRetryFirstPause = std::chrono::milliseconds(100);
    Duration acceptRetryLongestPause = std::chrono::seconds(2);
    // Connections open at once; each costs a descriptor and its bytes, not a thread. When all are
    // open and a client waits, the one that has waited longest for its client (to send or to read)
    // is cut to make room, once it has waited `shortestWaitBeforeCut`, so a burst of clients that
    // all send at once is not cut; one whose command runs is never cut. Meanwhile the next clients
    // wait in the listen queue.
    std::size_t maximumOpenConnections = 64;
    Duration shortestWaitBeforeCut = std::chrono::milliseconds(250);
};

// How long a client may wait for the answer to `request`: a regression run is given the long wait.
Duration responseDeadline(const TorvaneCommandRequest& request, const TorvaneCommandServerLimits& limits);

// The answer to a request whose command is still running when the program stops serving, and to
// one that reaches the main thread after that.
TorvaneCommandResponse commandServerStoppingResponse();

// What the command server's serving thread shares with the main thread: the handler, and the
// answers the main thread hands back. It outlives the server while a command runs.
struct CommandServerShared : std::enable_shared_from_this<CommandServerShared> {
    CommandServerShared(TorvaneCommandHandler handler, TaskContext mainContext, Logger logger,
                        TorvaneCommandServerLimits limits, std::uint32_t ownUserID)
        : handler(std::move(handler)),
          mainContext(mainContext),
          logger(std::move(logger)),
          limits(limits),
          ownUserID(ownUserID) {}

    // Runs the handler in a main-thread task, whose answer (nothing when the handler threw)
    // comes back through `deliver` under `connection`. False when the gate is closed and nothing
    // was started.
    bool startHandling(std::uint64_t connection, TorvaneCommandRequest request);
    // Any thread: hands an answer to the serving thread and wakes it.
    void deliver(std::uint64_t connection, std::optional<TorvaneCommandResponse> response);
    // The answers delivered since the last call.
    std::vector<std::pair<std::uint64_t, std::optional<TorvaneCommandResponse>>> takeAnswers();
    // Who `deliver` wakes: the listener while the serving thread waits on it, else nobody.
    void setWakeTarget(os::LocalListener* listener);
    // From now on no request reaches the main executor; a post under way finishes first.
    void closeGate();

    const TorvaneCommandHandler handler;
    const TaskContext mainContext;
    const Logger logger;
    const TorvaneCommandServerLimits limits;
    const std::uint32_t ownUserID;

private:
    std::mutex gateMutex_;
    bool gateOpen_ = true;
    std::mutex answersMutex_;
    std::vector<std::pair<std::uint64_t, std::optional<TorvaneCommandResponse>>> answers_;
    os::LocalListener* wakeTarget_ = nullptr;
};

// The command server's one serving thread: it accepts, reads every connection's request as its
// bytes come, hands each whole request to the main thread, and writes each answer as the client
// takes it, never waiting on one client while another could go on. It keeps every deadline
// (`TorvaneCommandServerLimits`) by `time`, and answers by itself where the server must. It runs
// until the listener is closed; then a client whose command still runs is told the program is
// quitting, and every connection is closed.
class CommandServingLoop {
public:
    CommandServingLoop(os::LocalListener& listener, std::shared_ptr<CommandServerShared> shared,
                       CommandServingTime& time);
    ~CommandServingLoop();
    CommandServingLoop(const CommandServingLoop&) = delete;
    CommandServingLoop& operator=(const CommandServingLoop&) = delete;

    void run();

private:
    struct Connection;

    void takeAnswers(MonotonicTime now);
    void keepDeadlines(MonotonicTime now);
    void acceptClients(MonotonicTime now);
    void read(Connection& connection, MonotonicTime now);
    void answer(Connection& connection, const TorvaneCommandResponse& response, MonotonicTime now);
    void write(Connection& connection);
    // Whether `connection` may be cut to make room now.
    bool mayCut(const Connection& connection, MonotonicTime now) const;
    // Cuts the connection that has waited longest for its client; false when none may be cut.
    bool makeRoom(MonotonicTime now);
    std::optional<MonotonicTime> nextDeadline(MonotonicTime now) const;
    void removeFinished();
    void finish(MonotonicTime now);

    os::LocalListener& listener_;
    std::shared_ptr<CommandServerShared> shared_;
    CommandServingTime& time_;
    std::vector<std::unique_ptr<Connection>> connections_;
    std::uint64_t nextConnectionID_ = 1;
    AcceptFailureBackoff backoff_;
    std::optional<MonotonicTime> acceptPausedUntil_;
    bool reportedFull_ = false;
};

}  // namespace torvane
