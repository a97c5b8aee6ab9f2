#include "Features/CommandAPI/CommandLineToolRunner.hpp"

#include <fmt/format.h>

#include "Features/CommandAPI/CommandLineInvocation.hpp"
#include "Features/CommandAPI/CommandLineResponseText.hpp"
#include "Features/CommandAPI/CommandMessageCoding.hpp"
#include "Features/CommandAPI/TorvaneCommandResponse.hpp"

namespace torvane {
namespace {

constexpr std::size_t maximumAnswerBytes = 64 * 1024 * 1024;

}  // namespace

int runCommandLineTool(const std::vector<std::string>& arguments, std::string_view toolName,
                       const std::string& defaultSocketPath, os::LocalSockets& sockets, std::ostream& out,
                       std::ostream& err, Duration answerTimeout) {
    CommandLineInvocation invocation;
    try {
        invocation = CommandLineInvocation::parse(arguments);
    } catch (const CommandLineUsageError& error) {
        err << error.what() << fmt::format(" Run \"{} --help\" for the commands.\n", toolName);
        return commandLineExitUsage;
    }
    if (invocation.showsHelp) {
        out << commandLineHelpText(toolName);
        return commandLineExitSuccess;
    }

    const std::string path = invocation.socketPath.value_or(defaultSocketPath);
    auto connection = sockets.connect(path);
    if (!connection) {
        switch (connection.error()) {
        case os::LocalConnectFailure::noServer:
            err << fmt::format("Torvane is not running: nothing answers at {}.\n", path);
            break;
        case os::LocalConnectFailure::accessDenied:
            err << fmt::format("The command socket at {} does not let this user in.\n", path);
            break;
        case os::LocalConnectFailure::pathTooLong:
            err << fmt::format("The command socket path {} is too long.\n", path);
            break;
        case os::LocalConnectFailure::failed: err << fmt::format("Could not connect to {}.\n", path); break;
        }
        return commandLineExitUsage;
    }
    auto& stream = **connection;
    // Anyone may create a file in /tmp: never hand a request to another user's server.
    if (stream.peerUserID() != sockets.currentUserID()) {
        err << fmt::format("The command socket at {} belongs to another user; nothing was sent.\n", path);
        return commandLineExitUsage;
    }
    if (!stream.writeAll(encodeCommandRequest(*invocation.request))) {
        err << fmt::format("Could not send the command to {}.\n", path);
        return commandLineExitUsage;
    }
    stream.finishWriting();
    const auto answer = stream.readToEnd(maximumAnswerBytes, answerTimeout);
    if (answer.status != os::LocalConnection::ReadStatus::complete || answer.bytes.empty()) {
        err << fmt::format("Torvane did not answer at {}.\n", path);
        return commandLineExitUsage;
    }
    TorvaneCommandResponse response;
    try {
        response = decodeCommandResponse(answer.bytes);
    } catch (const CommandMessageError& error) {
        err << fmt::format("Torvane's answer could not be read: {}\n", error.what());
        return commandLineExitUsage;
    }
    if (invocation.printsJSON) {
        out << answer.bytes << '\n';
    } else {
        (response.ok ? out : err) << commandLineResponseText(response);
    }
    return response.ok ? commandLineExitSuccess : commandLineExitFailure;
}

}  // namespace torvane
