/*
 * Sends one command to the program's local socket and waits for its single answer. exchangeCommand
 * connects, checks who owns the other end, writes the encoded request, ends its side and reads
 * until the server closes. Each way this can fail becomes a CommandClientError with a kind, a
 * message for people and a short code. The order is part of the protocol: the owner is checked
 * before anything is sent, and the server acts on a request only after the client has finished
 * writing.
 */
#include "Features/CommandAPI/CommandSocketClient.hpp"

#include <fmt/format.h>

#include "Features/CommandAPI/CommandMessageCoding.hpp"
#include "Features/CommandAPI/TorvaneCommandServer.hpp"
#include "OS/PathOccupant.hpp"

namespace torvane {
namespace {

// The cap given to readToEnd for one answer, 64 times the 1 MiB the server by default takes for a
// request.
constexpr std::size_t maximumAnswerBytes = 64 * 1024 * 1024;

std::unexpected<CommandClientError> failed(CommandClientFailure failure, std::string message, std::string code) {
    return std::unexpected(CommandClientError{failure, std::move(message), std::move(code)});
}

// Whole seconds, with any fraction cut off: 2,500 ms reads "2".
std::string seconds(Duration duration) {
    return fmt::format("{}", std::chrono::duration_cast<std::chrono::seconds>(duration).count());
}

// Where no server of ours answers: what holds the path when it is not a socket of this user (a
// file another user left in "/tmp", say), which keeps the program from listening there.
std::optional<CommandClientError> blockedPath(const std::string& path, std::uint32_t userID) {
    // An empty path, or a socket this user owns, blocks nothing, so the caller goes on to report
    // its own failure. Anything else, such as a plain file or another user's socket, is named in
    // the error.
    const auto occupant = os::pathOccupant(path);
    if (!occupant || (occupant->kind == os::PathOccupant::Kind::socket && occupant->ownerUserID == userID)) {
        return std::nullopt;
    }
    return CommandClientError{
        CommandClientFailure::pathBlocked,
        fmt::format("Torvane cannot listen at {}: {} is in the way, so nothing of Torvane's answers there.", path,
                    os::describePathOccupant(*occupant, userID)),
        "socket-path-blocked"};
}

}  // namespace

// Waits longer than the server does by the margin, so the server's own "timeout" reply can arrive
// before the client gives up. It counts from the default limits: 15 seconds plus the margin, or
// 360 plus the margin for a regression run. A server set up with other limits is not taken into
// account.
Duration commandAnswerTimeout(const TorvaneCommandRequest& request) {
    return responseDeadline(request, TorvaneCommandServerLimits{}) + commandAnswerMargin;
}

std::expected<CommandExchange, CommandClientError> exchangeCommand(os::LocalSockets& sockets, const std::string& path,
                                                                   const TorvaneCommandRequest& request) {
    auto connection = sockets.connect(path, commandConnectTimeout);
    if (!connection) {
        // Each case returns, so the code after this block has a connection to work with.
        switch (connection.error()) {
        case os::LocalConnectFailure::noServer:
            // Something foreign at the path explains the failure better than "not running" would,
            // so it is looked for first.
            if (auto blocked = blockedPath(path, sockets.currentUserID())) return std::unexpected(std::move(*blocked));
            return failed(CommandClientFailure::notRunning,
                          fmt::format("Torvane is not running: nothing answers at {}.", path), "not-running");
        case os::LocalConnectFailure::accessDenied:
            if (auto blocked = blockedPath(path, sockets.currentUserID())) return std::unexpected(std::move(*blocked));
            return failed(CommandClientFailure::accessDenied,
                          fmt::format("The command socket at {} does not let this user in.", path), "socket-access-denied");
        case os::LocalConnectFailure::pathTooLong:
            return failed(CommandClientFailure::pathTooLong, fmt::format("The command socket path {} is too long.", path),
                          "socket-path-too-long");
        case os::LocalConnectFailure::timedOut:
            return failed(CommandClientFailure::notAccepted,
                          fmt::format("Torvane did not take the connection at {} within {} seconds.", path,
                                      seconds(commandConnectTimeout)),
                          "no-answer");
        case os::LocalConnectFailure::socketCreationFailed:
        case os::LocalConnectFailure::failed:
            return failed(CommandClientFailure::connectFailed, fmt::format("Could not connect to {}.", path),
                          "connection-failed");
        }
    }
    auto& stream = **connection;
    // Anyone may create a file in /tmp: never hand a request to another user's server.
    if (stream.peerUserID() != sockets.currentUserID()) {
        return failed(CommandClientFailure::accessDenied,
                      fmt::format("The command socket at {} belongs to another user; nothing was sent.", path),
                      "socket-access-denied");
    }
    std::string bytes;
    try {
        // Encoding comes before the first write, so a request that cannot be encoded sends
        // nothing.
        bytes = encodeCommandRequest(request);
    } catch (const CommandMessageError& error) {
        return failed(CommandClientFailure::connectFailed, fmt::format("Could not send the command: {}", error.what()),
                      "connection-failed");
    }
    if (!stream.writeAll(bytes)) {
        return failed(CommandClientFailure::connectFailed, fmt::format("Could not send the command to {}.", path),
                      "connection-failed");
    }
    // Marks the end of the request. Without it the server would keep reading until its request
    // deadline and then answer that the request could not be read.
    stream.finishWriting();
    const Duration timeout = commandAnswerTimeout(request);
    auto answer = stream.readToEnd(maximumAnswerBytes, timeout);
    if (answer.status == os::LocalConnection::ReadStatus::timedOut) {
        return failed(CommandClientFailure::noAnswer,
                      fmt::format("Torvane did not answer at {} within {} seconds; gave up.", path, seconds(timeout)),
                      "no-answer");
    }
    // An empty answer counts as none: the server closes without a word on a client whose request
    // was still coming in when it stopped.
    if (answer.status != os::LocalConnection::ReadStatus::complete || answer.bytes.empty()) {
        return failed(CommandClientFailure::unreadableAnswer, fmt::format("Torvane did not answer at {}.", path),
                      "invalid-answer");
    }
    try {
        auto response = decodeCommandResponse(answer.bytes);
        // The answer is decoded before its bytes are moved out; the caller gets both the decoded
        // response and the bytes as they came.
        return CommandExchange{std::move(response), std::move(answer.bytes)};
    } catch (const CommandMessageError& error) {
        return failed(CommandClientFailure::unreadableAnswer,
                      fmt::format("Torvane's answer could not be read: {}", error.what()), "invalid-answer");
    }
}

}  // namespace torvane
