/*
 * Serves command connections from one thread while the commands themselves run on the main thread.
 * Each round of run() takes in answers, applies deadlines, drops finished connections, waits for
 * activity, then reads, writes and accepts. A request passes from read through startHandling to a
 * main-thread task, whose deliver wakes the serving thread; takeAnswers matches the answer to its
 * connection by ID, and answer and write send it. The connection list belongs to the serving
 * thread and needs no lock, while the gate and the delivered answers cross threads under a mutex
 * each.
 */
#include "Features/CommandAPI/CommandServingLoop.hpp"

#include <algorithm>
#include <exception>
#include <string_view>

#include <fmt/format.h>

#include "Features/CommandAPI/CommandMessageCoding.hpp"
#include "Foundation/CancellationError.hpp"
#include "Foundation/TaskHandle.hpp"

namespace torvane {

// A regression command without its regression part, or with another action than run, falls back to
// the ordinary deadline. With the default limits a run gets 360 seconds and everything else 15.
// The client computes its own wait from this function too, so a change here moves both sides.
Duration responseDeadline(const TorvaneCommandRequest& request, const TorvaneCommandServerLimits& limits) {
    const bool isRegressionRun = request.command == TorvaneCommand::regression && request.regression &&
                                 request.regression->action == TorvaneRegressionAction::run;
    return isRegressionRun ? limits.regressionRunDeadline : limits.commandDeadline;
}

TorvaneCommandResponse commandServerStoppingResponse() {
    return TorvaneCommandResponse::failure("Torvane is quitting.", "unavailable");
}

// The gate mutex stays held across the post, so closeGate cannot return between the check of the
// gate and the post it allowed.
bool CommandServerShared::startHandling(std::uint64_t connection, TorvaneCommandRequest request) {
    std::lock_guard lock(gateMutex_);
    if (!gateOpen_) return false;
    // The task holds the shared part, never the server: it may end after the server is gone.
    mainContext.executor().post([self = shared_from_this(), connection, request = std::move(request)]() mutable {
        spawn(self->mainContext, [self, connection, request = std::move(request)]() -> Task<void> {
            // Stays empty when the handler throws. Every catch falls through to deliver, so the
            // client hears of the failure at once instead of waiting out its deadline.
            std::optional<TorvaneCommandResponse> response;
            try {
                response = co_await self->handler(request);
            } catch (const std::exception& error) {
                self->logger.error(fmt::format("Command API handler failed: {}", error.what()));
            } catch (const CancellationError& cancelled) {
                self->logger.error(fmt::format("Command API handler failed: {}", cancelled.what()));
            } catch (...) {
                self->logger.error("Command API handler failed");
            }
            self->deliver(connection, std::move(response));
        });
    });
    return true;
}

// The answer is stored before the wake, so the woken thread finds it. Waking under the mutex means
// setWakeTarget(nullptr) cannot return while a wake is still using the listener; after it returns,
// the old listener is no longer touched from here.
void CommandServerShared::deliver(std::uint64_t connection, std::optional<TorvaneCommandResponse> response) {
    std::lock_guard lock(answersMutex_);
    answers_.emplace_back(connection, std::move(response));
    if (wakeTarget_) wakeTarget_->wake();
}

// Swaps in an empty list under the lock, so the serving thread encodes and writes the answers
// without holding up deliver on the main thread.
std::vector<std::pair<std::uint64_t, std::optional<TorvaneCommandResponse>>> CommandServerShared::takeAnswers() {
    std::lock_guard lock(answersMutex_);
    return std::exchange(answers_, {});
}

void CommandServerShared::setWakeTarget(os::LocalListener* listener) {
    std::lock_guard lock(answersMutex_);
    wakeTarget_ = listener;
}

// Waits for a startHandling that already holds the mutex. Tasks posted before the gate closed are
// not recalled; they still run and deliver.
void CommandServerShared::closeGate() {
    std::lock_guard lock(gateMutex_);
    gateOpen_ = false;
}

namespace {

// One shared reply for a request that failed to arrive, grew too large, was empty, ran out of time
// or was cut to make room. It is built on first use.
const TorvaneCommandResponse& unreadableRequest() {
    static const auto response = TorvaneCommandResponse::failure("Could not read command request.", "invalid-request");
    return response;
}

}  // namespace

// A connection goes from reading through answering to writing, or straight from reading to writing
// when the loop refuses the request itself. A finished one stays in the list until removeFinished,
// so code that walks the list may finish connections without upsetting the walk.
struct CommandServingLoop::Connection {
    enum class Phase {
        reading,    // waits for the client's request to end
        answering,  // the command runs on the main thread
        writing,    // waits for the client to take its answer
        finished,
    };

    // Counted up from 1 and not reused when a connection goes, so a late answer cannot reach a
    // newer client.
    std::uint64_t id = 0;
    std::unique_ptr<os::LocalConnection> stream;
    Phase phase = Phase::reading;
    // When it began to wait for its client, which orders who is cut first when all are open.
    MonotonicTime waitingSince{};
    // What it limits depends on the phase: the end of the request, the command's answer, or the
    // client's taking of that answer. Each change of phase that starts a new wait sets it anew.
    MonotonicTime deadline{};
    // The request as it comes, then the answer as it goes.
    std::string bytes;
    // How many of the answer's bytes the stream has taken so far; at most bytes.size().
    std::size_t written = 0;

    bool waitsForClient() const { return phase == Phase::reading || phase == Phase::writing; }
};

// The backoff reads its pauses through the member shared_, which is declared before it and so
// already set. The parameter of nearly the same name has been moved from by then.
CommandServingLoop::CommandServingLoop(os::LocalListener& listener, std::shared_ptr<CommandServerShared> shared,
                                       CommandServingTime& time)
    : listener_(listener),
      shared_(std::move(shared)),
      time_(time),
      backoff_(shared_->limits.acceptRetryFirstPause, shared_->limits.acceptRetryLongestPause) {}

// Defined here, where Connection is complete, because destroying the list of unique_ptrs needs the
// whole type.
CommandServingLoop::~CommandServingLoop() = default;

void CommandServingLoop::run() {
    std::vector<Connection*> watched;
    std::vector<os::LocalListener::Watch> watches;
    for (;;) {
        MonotonicTime now = time_.now();
        // Answers come before deadlines, so a command that answered just as its time ran out still
        // gets its answer sent. Finished connections go last, so the counts below see the places
        // they freed.
        takeAnswers(now);
        keepDeadlines(now);
        removeFinished();
        // An episode of cuts ends once half the places are free again; the next is logged anew.
        if (connections_.size() <= shared_->limits.maximumOpenConnections / 2) reportedFull_ = false;

        // The two lists run in parallel: index i of watches is the connection at index i of
        // watched, which is how the ready indexes are resolved after the wait. Connections whose
        // command runs are left out, as nothing is expected from their clients.
        watched.clear();
        watches.clear();
        for (const auto& connection : connections_) {
            if (!connection->waitsForClient()) continue;
            watched.push_back(connection.get());
            watches.push_back({connection->stream.get(), connection->phase == Connection::Phase::writing});
        }
        if (acceptPausedUntil_ && *acceptPausedUntil_ <= now) acceptPausedUntil_.reset();
        // With all 64 default places taken and nobody past the 250 ms wait, acceptClients could
        // admit no one, so new clients are not looked for. nextDeadline ends the wait when the
        // first connection may be cut.
        const bool hasRoom = connections_.size() < shared_->limits.maximumOpenConnections ||
                             std::ranges::any_of(connections_, [&](const auto& c) { return mayCut(*c, now); });
        const bool looksForClients = !acceptPausedUntil_ && hasRoom;
        const auto deadline = nextDeadline(now);
        // No deadline means no connections and no accept pause; the wait then lasts until a
        // client, a wake or the closing of the listener.
        const Duration timeout = deadline ? time_.waitBefore(*deadline) : Duration::max();

        const auto activity = listener_.waitForActivity(watches, looksForClients, timeout);
        if (activity.closed) break;
        // The wait may have been long. Deadlines counted from the earlier time would come too
        // soon.
        now = time_.now();
        for (const std::size_t index : activity.ready) {
            Connection& connection = *watched.at(index);
            if (connection.phase == Connection::Phase::reading) {
                read(connection, now);
            } else if (connection.phase == Connection::Phase::writing) {
                write(connection);
            }
        }
        // Accepting comes last because makeRoom may destroy a connection that the watched list
        // still points to.
        if (activity.clientWaiting) acceptClients(now);
    }
    finish(time_.now());
}

void CommandServingLoop::takeAnswers(MonotonicTime now) {
    for (auto& [answeredID, response] : shared_->takeAnswers()) {
        // A copy to capture: the fuzz build's clang takes no structured binding into a lambda.
        const auto id = answeredID;
        // The phase matters as well as the ID: a connection that timed out may still be writing
        // its "timeout" reply, and a late answer must not replace those bytes halfway.
        const auto found = std::ranges::find_if(connections_, [id](const auto& connection) {
            return connection->id == id && connection->phase == Connection::Phase::answering;
        });
        // A command that answered after its deadline: its client has heard "timeout" already.
        if (found == connections_.end()) continue;
        if (response) {
            answer(**found, *response, now);
        } else {
            answer(**found, TorvaneCommandResponse::failure("Command did not return a response.", "internal-error"), now);
        }
    }
}

// A deadline equal to now counts as passed. An expired reader or command gets a reply and with it
// a fresh write deadline. With the defaults, a client that sends nothing is answered at 2 seconds
// and, if it does not take that reply, dropped at 7.
void CommandServingLoop::keepDeadlines(MonotonicTime now) {
    for (const auto& connection : connections_) {
        if (connection->deadline > now) continue;
        switch (connection->phase) {
        case Connection::Phase::reading: answer(*connection, unreadableRequest(), now); break;
        case Connection::Phase::answering:
            // The command goes on running; whatever it does still takes effect, but its answer is
            // dropped.
            answer(*connection, TorvaneCommandResponse::failure("Command timed out.", "timeout"), now);
            break;
        case Connection::Phase::writing: connection->phase = Connection::Phase::finished; break;
        case Connection::Phase::finished: break;
        }
    }
}

void CommandServingLoop::acceptClients(MonotonicTime now) {
    const auto& limits = shared_->limits;
    // Everyone who waits now, so a crowd of clients does not wait a round each. A place is made
    // only for a client known to wait: the first, whom the wait reported.
    for (bool first = true;; first = false) {
        // With 63 of 64 places taken and three clients waiting, the first gets the last place and
        // the second pass returns, since room is made on the first pass alone.
        if (connections_.size() >= limits.maximumOpenConnections && (!first || !makeRoom(now))) return;
        auto accepted = listener_.acceptWaiting();
        switch (accepted.status) {
        case os::LocalListener::AcceptStatus::none:
        case os::LocalListener::AcceptStatus::closed: return;
        case os::LocalListener::AcceptStatus::failed: {
            const auto decision = backoff_.failed();
            if (decision.logsFailure) shared_->logger.error("Command API accept failed");
            // This both stops the loop from looking for clients and feeds nextDeadline, so the
            // loop wakes when the pause is over.
            acceptPausedUntil_ = deadlineAfter(now, decision.pause);
            return;
        }
        case os::LocalListener::AcceptStatus::accepted: break;
        }
        if (const auto failures = backoff_.succeeded()) {
            shared_->logger.info(fmt::format("Command API accepting again after {} failed accepts", failures));
        }
        // Anyone who can reach the path could connect; only this user's own processes get answers.
        const auto peer = accepted.connection->peerUserID();
        // An empty peer ID compares unequal to any number, so a client whose user cannot be told
        // is refused too.
        if (peer != shared_->ownUserID) {
            shared_->logger.error(fmt::format("Command API refused a connection from user {}",
                                              peer ? std::to_string(*peer) : std::string("unknown")));
            continue;
        }
        auto connection = std::make_unique<Connection>();
        connection->id = nextConnectionID_++;
        connection->stream = std::move(accepted.connection);
        connection->waitingSince = now;
        connection->deadline = deadlineAfter(now, limits.requestReadTimeout);
        connections_.push_back(std::move(connection));
        // Most requests have come by the time they are accepted.
        read(*connections_.back(), now);
    }
}

// While more is to come, neither the deadline nor waitingSince moves, so a client that trickles
// its bytes gains no time. A request is decoded only once the client has ended its side.
void CommandServingLoop::read(Connection& connection, MonotonicTime now) {
    switch (connection.stream->readAvailable(connection.bytes, shared_->limits.maximumRequestBytes)) {
    case os::LocalConnection::Intake::open: return;
    case os::LocalConnection::Intake::failed:
    case os::LocalConnection::Intake::tooLarge: answer(connection, unreadableRequest(), now); return;
    case os::LocalConnection::Intake::ended: break;
    }
    if (connection.bytes.empty()) {
        answer(connection, unreadableRequest(), now);
        return;
    }
    TorvaneCommandRequest request;
    try {
        request = decodeCommandRequest(connection.bytes);
    } catch (const CommandMessageError&) {
        answer(connection, TorvaneCommandResponse::failure("Could not decode command request.", "invalid-request"), now);
        return;
    }
    connection.bytes.clear();
    connection.phase = Connection::Phase::answering;
    // The deadline must be worked out before the request is moved into startHandling.
    connection.deadline = deadlineAfter(now, responseDeadline(request, shared_->limits));
    // With the gate closed no task will deliver anything, so the loop answers here rather than
    // leave the client to its deadline.
    if (!shared_->startHandling(connection.id, std::move(request))) {
        answer(connection, TorvaneCommandResponse::failure("Command did not return a response.", "internal-error"), now);
    }
}

// Replaces whatever the buffer held and restarts the wait for the client. The first write happens
// before it returns, so the connection may already be finished afterwards, but it is still in the
// list.
void CommandServingLoop::answer(Connection& connection, const TorvaneCommandResponse& response, MonotonicTime now) {
    try {
        connection.bytes = encodeCommandResponse(response);
    } catch (const CommandMessageError& error) {
        // The client is owed an answer; a silent close would look like a crash.
        shared_->logger.error(fmt::format("Command API could not encode the response to {}: {}", response.code,
                                          error.what()));
        connection.bytes =
            encodeCommandResponse(TorvaneCommandResponse::failure("Could not encode command response.", "internal-error"));
    }
    connection.written = 0;
    connection.phase = Connection::Phase::writing;
    connection.waitingSince = now;
    connection.deadline = deadlineAfter(now, shared_->limits.answerWriteTimeout);
    // An answer usually fits the socket's buffer whole.
    write(connection);
}

// Sends what is left and keeps count. If 4,096 bytes of a 10,000-byte answer are taken, the next
// call starts at offset 4,096 with 5,904 to go. Partial progress does not extend the write
// deadline.
void CommandServingLoop::write(Connection& connection) {
    const auto written = connection.stream->writeAvailable(std::string_view(connection.bytes).substr(connection.written));
    // A client that has gone is not told anything more.
    if (!written) {
        connection.phase = Connection::Phase::finished;
        return;
    }
    connection.written += *written;
    if (connection.written == connection.bytes.size()) connection.phase = Connection::Phase::finished;
}

// A connection waiting since 10.000 s may be cut from 10.250 s on, with the default wait. One in
// the answering phase does not qualify, however old it is.
bool CommandServingLoop::mayCut(const Connection& connection, MonotonicTime now) const {
    return connection.waitsForClient() &&
           deadlineAfter(connection.waitingSince, shared_->limits.shortestWaitBeforeCut) <= now;
}

bool CommandServingLoop::makeRoom(MonotonicTime now) {
    Connection* longest = nullptr;
    for (const auto& connection : connections_) {
        // The earliest waitingSince wins; on a tie, the one that comes first in the list.
        if (mayCut(*connection, now) && (!longest || connection->waitingSince < longest->waitingSince)) {
            longest = connection.get();
        }
    }
    if (!longest) return false;
    // Logged once per episode. With 64 places, run() clears the flag when 32 or fewer are open.
    if (!reportedFull_) {
        reportedFull_ = true;
        shared_->logger.info(fmt::format(
            "Command API has {} connections open; the one that waited longest for its client is cut", connections_.size()));
    }
    // A reader gets one try at a reply. The next line then finishes the connection even if that
    // reply was taken only in part; a writer loses the rest of its answer.
    if (longest->phase == Connection::Phase::reading) answer(*longest, unreadableRequest(), now);
    longest->phase = Connection::Phase::finished;
    removeFinished();
    return true;
}

// The earliest of the end of the accept pause, each connection's deadline and, when full, the
// moments at which waiting connections become cuttable. Connections already cuttable add no such
// moment, because run() is then looking for clients anyway.
std::optional<MonotonicTime> CommandServingLoop::nextDeadline(MonotonicTime now) const {
    std::optional<MonotonicTime> next = acceptPausedUntil_;
    const auto consider = [&next](MonotonicTime instant) {
        if (!next || instant < *next) next = instant;
    };
    const bool full = connections_.size() >= shared_->limits.maximumOpenConnections;
    for (const auto& connection : connections_) {
        consider(connection->deadline);
        // With every place taken, a waiting client may come in once a connection may be cut.
        if (full && connection->waitsForClient() && !mayCut(*connection, now)) {
            consider(deadlineAfter(connection->waitingSince, shared_->limits.shortestWaitBeforeCut));
        }
    }
    return next;
}

// Destroys the connections and their streams, so no pointer or reference to a finished one may be
// used after this call.
void CommandServingLoop::removeFinished() {
    std::erase_if(connections_, [](const auto& connection) { return connection->phase == Connection::Phase::finished; });
}

// Clients still sending their request get no reply. Commands still running may deliver later, but
// their connections are gone and the answers go unused.
void CommandServingLoop::finish(MonotonicTime now) {
    for (const auto& connection : connections_) {
        // One try each: the program is stopping and waits for no client.
        if (connection->phase == Connection::Phase::answering) {
            answer(*connection, commandServerStoppingResponse(), now);
        } else if (connection->phase == Connection::Phase::writing) {
            write(*connection);
        }
    }
    connections_.clear();
}

}  // namespace torvane
