#pragma once

#include <chrono>
#include <expected>
#include <string>

#include "Features/CommandAPI/TorvaneCommandRequest.hpp"
#include "Features/CommandAPI/TorvaneCommandResponse.hpp"
#include "Foundation/Clock.hpp"
#include "OS/LocalSockets.hpp"

namespace torvane {

// How long a client waits for the running program to take its connection: a live server's accept
// thread takes it at once, so only a stuck program keeps a client waiting this long.
inline constexpr Duration commandConnectTimeout = std::chrono::seconds(5);
// What a client allows beyond the server's own deadline, so it hears the server's "timeout"
// answer rather than giving up just before it comes.
inline constexpr Duration commandAnswerMargin = std::chrono::seconds(5);

// How long a client waits for the answer to `request`: the server's deadline for it plus the
// margin (20 seconds; 365 for a regression run).
Duration commandAnswerTimeout(const TorvaneCommandRequest& request);

// Why a request got no answer from the program.
enum class CommandClientFailure {
    notRunning,        // nothing listens at the path
    pathBlocked,       // the path holds something that is not this user's socket, so no program of ours can listen there
    accessDenied,      // the socket refuses this user, or belongs to another user (nothing was sent)
    pathTooLong,
    connectFailed,     // the connection could not be made, or the request not sent
    notAccepted,       // the program did not take the connection in time
    noAnswer,          // the program took the request but did not answer in time
    unreadableAnswer,  // the connection ended without an answer, or the answer is no response
};

struct CommandClientError {
    CommandClientFailure failure = CommandClientFailure::connectFailed;
    // One sentence for a person, naming the path (and the time waited, for the two time-outs).
    std::string message;
    // A stable kebab-case token for scripts: "not-running", "socket-path-blocked",
    // "socket-access-denied", "socket-path-too-long", "connection-failed", "no-answer",
    // "invalid-answer".
    std::string code;

    bool operator==(const CommandClientError&) const = default;
};

struct CommandExchange {
    TorvaneCommandResponse response;
    // The answer exactly as the program wrote it.
    std::string answer;
};

// One request over the command socket at `path`: connects (a server of this user only), sends the
// request, ends the sending side and reads the one answer, each step bounded in time. Blocks the
// calling thread; never throws.
std::expected<CommandExchange, CommandClientError> exchangeCommand(os::LocalSockets& sockets, const std::string& path,
                                                                   const TorvaneCommandRequest& request);

}  // namespace torvane
