/*
 * Carries one run of the tool from its words to an exit status. Words are parsed first; help and
 * version are then answered locally, and only a real request reaches the socket. The answer is
 * printed as JSON or text on the streams passed in, and the status is computed from the decoded
 * response in either form. Statuses are returned, so ending the process is left to the caller.
 */
#include "Features/CommandAPI/CommandLineToolRunner.hpp"

#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "Features/CommandAPI/CommandLineInvocation.hpp"
#include "Features/CommandAPI/CommandLineResponseText.hpp"
#include "Features/CommandAPI/CommandSocketClient.hpp"
#include "Features/CommandAPI/TorvaneCommandResponse.hpp"
#include "Settings/AppVariant.hpp"

namespace torvane {
namespace {

// The words are judged before they are read whole, so that even words that make no command
// get their failure in the form asked for.
bool asksForJSON(const std::vector<std::string>& arguments) {
    return std::ranges::any_of(arguments, [](const std::string& word) { return word == "--json" || word == "-j"; });
}

// Wraps a local failure in the same response form that commands are answered with, so a script can
// read both with one decoder.
void printJSONFailure(std::ostream& out, const std::string& message, const std::string& code) {
    out << encodeCommandResponse(TorvaneCommandResponse::failure(message, code)) << '\n';
}

}  // namespace

int commandLineExitStatus(const TorvaneCommandResponse& response) {
    if (!response.ok) return commandLineExitFailure;
    // A finished run is answered ok whatever its outcome; a script asks the exit status whether
    // the cases passed.
    const auto& regression = response.regression;
    // A response with no regression payload, or one without a report, falls through to success;
    // only a report with another outcome turns an ok answer into a failure.
    if (regression && regression->report && regression->report->outcome != TorvaneRegressionOutcome::passed) {
        return commandLineExitFailure;
    }
    return commandLineExitSuccess;
}

int runCommandLineTool(const std::vector<std::string>& arguments, std::string_view toolName,
                       const std::string& defaultSocketPath, os::LocalSockets& sockets, std::ostream& out,
                       std::ostream& err) {
    CommandLineInvocation invocation;
    try {
        invocation = CommandLineInvocation::parse(arguments);
    } catch (const CommandLineUsageError& error) {
        // Parsing threw before it could return an invocation, so its JSON flag cannot be used here
        // and the raw words are searched instead.
        if (asksForJSON(arguments)) {
            printJSONFailure(out, error.what(), "invalid-arguments");
        } else {
            err << error.what() << fmt::format(" Run \"{} --help\" for the commands.\n", toolName);
        }
        return commandLineExitUsage;
    }
    // Help and version must return before the request is dereferenced below, and neither touches
    // the socket. Help wins if both flags are set.
    if (invocation.showsHelp) {
        out << commandLineHelpText(toolName);
        return commandLineExitSuccess;
    }
    if (invocation.showsVersion) {
        const std::string_view bundleIdentifier = currentBundleIdentifier();
        if (invocation.printsJSON) {
            // The ordered type keeps the keys as written here; the default JSON type would sort
            // them.
            out << nlohmann::ordered_json{{"name", std::string(toolName)},
                                          {"version", TORVANE_VERSION},
                                          {"build", TORVANE_BUILD_NUMBER},
                                          {"bundleIdentifier", std::string(bundleIdentifier)}}
                       .dump()
                << '\n';
        } else {
            out << fmt::format("{} {} (build {}, {})\n", toolName, TORVANE_VERSION, TORVANE_BUILD_NUMBER, bundleIdentifier);
        }
        return commandLineExitSuccess;
    }

    // A path given in the words takes precedence over the caller's default.
    const std::string path = invocation.socketPath.value_or(defaultSocketPath);
    // Relies on the parser having set a request whenever neither help nor version was asked for.
    const auto exchange = exchangeCommand(sockets, path, *invocation.request);
    if (!exchange) {
        const auto& error = exchange.error();
        if (invocation.printsJSON) {
            printJSONFailure(out, error.message, error.code);
        } else {
            err << error.message << '\n';
        }
        // The program runs but failed to answer: the command failed. Otherwise nothing was asked.
        const bool programFailed = error.failure == CommandClientFailure::noAnswer ||
                                   error.failure == CommandClientFailure::notAccepted ||
                                   error.failure == CommandClientFailure::unreadableAnswer;
        return programFailed ? commandLineExitFailure : commandLineExitUsage;
    }
    const auto& response = exchange->response;
    if (invocation.printsJSON) {
        // Prints the answer held by the exchange instead of encoding the decoded response again.
        // JSON goes to the standard output even for a refusal, whereas text for a refusal goes to
        // the error stream.
        out << exchange->answer << '\n';
    } else {
        (response.ok ? out : err) << commandLineResponseText(response, invocation.printsFullEvidence);
    }
    return commandLineExitStatus(response);
}

}  // namespace torvane
