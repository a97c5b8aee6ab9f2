// The command socket's answer as the command-line tool reads and prints it. Whatever comes back,
// the tool ends with its exit status and never fails otherwise: an answer it cannot read is said
// on standard error with the usage status; one it reads is printed (to standard output when it
// succeeded, to standard error when it failed) exactly as the response text says, or passed on
// unchanged with "--json"; and a response it reads survives writing and reading back.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "Features/CommandAPI/CommandLineResponseText.hpp"
#include "Features/CommandAPI/CommandLineToolRunner.hpp"
#include "Features/CommandAPI/CommandMessageCoding.hpp"
#include "Features/CommandAPI/TorvaneCommandResponse.hpp"
#include "FuzzSupport.hpp"

namespace {

using torvane::fuzz::require;

struct Run {
    int status = 0;
    std::string out;
    std::string err;
};

Run runTool(std::vector<std::string> arguments, const std::string& answer) {
    torvane::fuzz::AnsweringSockets sockets(answer);
    std::ostringstream out;
    std::ostringstream err;
    const int status = torvane::runCommandLineTool(arguments, "torvane-fuzz", "/tmp/torvane-fuzz.sock", sockets, out, err);
    return {status, out.str(), err.str()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string answer(torvane::fuzz::textOf(data, size));
    const Run printed = runTool({"status"}, answer);
    const Run passedOn = runTool({"--json", "status"}, answer);

    std::optional<torvane::TorvaneCommandResponse> response;
    try {
        response = torvane::decodeCommandResponse(answer);
    } catch (const torvane::CommandMessageError&) {
    }
    if (!response || answer.empty()) {
        // The program runs but did not answer readably: the command failed, said on standard error,
        // or with --json as a failure of the tool's own on standard output.
        require(printed.status == torvane::commandLineExitFailure && printed.out.empty() && printed.err.ends_with('\n'),
                "an answer that cannot be read is said on standard error");
        require(passedOn.status == torvane::commandLineExitFailure && passedOn.err.empty() &&
                    passedOn.out.ends_with('\n'),
                "with --json an answer that cannot be read is a failure on standard output");
        const auto failure = torvane::decodeCommandResponse(passedOn.out.substr(0, passedOn.out.size() - 1));
        require(!failure.ok && !failure.code.empty(), "the tool's own failure is a readable failure response");
        return 0;
    }

    // A refusal fails, and so does a regression run that did not pass, though it is answered ok.
    const bool runDidNotPass = response->regression && response->regression->report &&
                               response->regression->report->outcome != torvane::TorvaneRegressionOutcome::passed;
    const int expectedStatus =
        response->ok && !runDidNotPass ? torvane::commandLineExitSuccess : torvane::commandLineExitFailure;
    const std::string text = torvane::commandLineResponseText(*response);
    require(text.ends_with('\n'), "the response text ends its last line");
    require(printed.status == expectedStatus, "the exit status follows the response");
    require((response->ok ? printed.out : printed.err) == text && (response->ok ? printed.err : printed.out).empty(),
            "the response is printed as its text, on the stream its outcome chooses");
    require(passedOn.status == expectedStatus && passedOn.out == answer + "\n" && passedOn.err.empty(),
            "--json passes the answer on unchanged");

    std::string encoded;
    try {
        encoded = torvane::encodeCommandResponse(*response);
    } catch (const torvane::CommandMessageError&) {
        // A number beyond the range of a double (1e999) reads as infinite, which has no JSON form.
        return 0;
    }
    require(torvane::decodeCommandResponse(encoded) == *response, "a response survives writing and reading back");
    return 0;
}
