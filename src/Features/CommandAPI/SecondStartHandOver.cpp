/*
 * Finds out over the command socket whether the program already runs, and passes this start's work
 * to it. A status request goes first and decides whether there is anyone to hand over to. After
 * that, a start without URLs asks for the settings window, while one with URLs has them parsed
 * together and sent one by one. Failures become lines for the user in the returned value.
 */
#include "Features/CommandAPI/SecondStartHandOver.hpp"

#include <fmt/format.h>

#include "Features/CommandAPI/CommandLineResponseText.hpp"
#include "Features/CommandAPI/CommandSocketClient.hpp"
#include "Features/CommandAPI/URLActionBatchRunner.hpp"

namespace torvane {

SecondStartHandOver handOverToRunningProgram(os::LocalSockets& sockets, const std::string& socketPath,
                                             const std::optional<std::string>& scheme,
                                             const std::vector<std::string>& urls) {
    using Outcome = SecondStartHandOver::Outcome;
    TorvaneCommandRequest status;
    status.command = TorvaneCommand::status;
    // Only a completed exchange counts here: an answer that is not `ok` still shows that a program
    // runs.
    const auto probe = exchangeCommand(sockets, socketPath, status);
    if (!probe) {
        switch (probe.error().failure) {
        case CommandClientFailure::notRunning:
        case CommandClientFailure::pathBlocked:
        case CommandClientFailure::accessDenied:
        case CommandClientFailure::pathTooLong:
        case CommandClientFailure::connectFailed:
            // No program of this user listens there; the program's own server reports the socket
            // it cannot take.
            return {Outcome::noRunningProgram};
        // Something holds the socket but gives no usable answer, so this start must not go on as
        // the program.
        case CommandClientFailure::notAccepted:
        case CommandClientFailure::noAnswer:
        case CommandClientFailure::unreadableAnswer:
            return {Outcome::refused,
                    {"Torvane is already running, but it does not answer.", probe.error().message}};
        }
    }
    if (urls.empty()) {
        // A start without URLs brings the program forward as one through the session bus does:
        // its settings window opens.
        TorvaneCommandRequest settings;
        settings.command = TorvaneCommand::settings;
        const auto opened = exchangeCommand(sockets, socketPath, settings);
        if (opened && opened->response.ok) return {Outcome::handedOver};
        std::vector<std::string> messages{
            fmt::format("Torvane is already running (its command socket is {}), but its settings window did not open: "
                        "open it from its tray menu.",
                        socketPath)};
        // The reason comes from the program's answer when there was one, else from the failed
        // exchange. Trailing newlines go because each message is a line of its own.
        std::string reason = opened ? commandLineResponseText(opened->response) : opened.error().message;
        while (!reason.empty() && reason.back() == '\n') reason.pop_back();
        if (!reason.empty()) messages.push_back(std::move(reason));
        return {Outcome::refused, std::move(messages)};
    }
    // Parsed before anything is sent, so one unsupported URL among three means that none of them
    // reaches the running program.
    const auto requests = parseCommandURLBatch(urls, scheme);
    if (!requests) return {Outcome::refused, {std::string(urlActionNotSupportedMessage)}};

    SecondStartHandOver result{Outcome::handedOver};
    // As in a URL batch, a failure does not stop the requests after it.
    for (const auto& request : *requests) {
        const auto exchange = exchangeCommand(sockets, socketPath, request);
        if (exchange && exchange->response.ok) continue;
        // Later successes never set this back: if the second of three requests fails, the third is
        // still sent, yet the outcome stays `refused` and the exit status is 1.
        result.outcome = Outcome::refused;
        result.messages.push_back(std::string(urlActionFailedMessage));
        std::string reason = exchange ? commandLineResponseText(exchange->response) : exchange.error().message;
        while (!reason.empty() && reason.back() == '\n') reason.pop_back();
        result.messages.push_back(std::move(reason));
    }
    return result;
}

}  // namespace torvane
