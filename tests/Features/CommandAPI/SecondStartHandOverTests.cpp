/*
 * Starts a second program against a socket that may or may not have a server behind it, and checks
 * what handOverToRunningProgram reports and which requests reach the running one. The handle
 * override plays the router with fixed answers, while secondStart makes the hand-over as the
 * client. Tests that need a running program call startServer first, and leaving that call out is
 * itself the case of no running program.
 */
#include "Features/CommandAPI/SecondStartHandOver.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Features/CommandAPI/CommandRequestSamples.hpp"
#include "Features/CommandAPI/CommandSocketFixture.hpp"
#include "Features/CommandAPI/CommandSocketTestSupport.hpp"

namespace torvane::second_start_hand_over_tests {
namespace {

using namespace torvane::testing;

// A running program with a small fake router; the start under test runs on a thread of its own.
class SecondStartHandOverTest : public CommandSocketFixture {
protected:
    Task<TorvaneCommandResponse> handle(TorvaneCommandRequest request) override {
        // The app name "Nothing" is the switch for a failing command. A request with no focus
        // part, or with no name in it, passes on to the checks below.
        if (request.focus && request.focus->app.name == "Nothing") {
            co_return TorvaneCommandResponse::failure("No matching app found.", "app-not-found");
        }
        // The message and code given here come back in the last test, joined as "message (code)".
        if (request.command == TorvaneCommand::settings && !hasSettingsWindow) {
            co_return TorvaneCommandResponse::failure("Torvane has no settings window to open here.", "settings-unavailable");
        }
        TorvaneCommandResponse response;
        response.ok = true;
        response.code = "ok";
        response.message = "Done.";
        co_return response;
    }

    // The scheme is fixed to torvane-debug, so a URL with another scheme is no command to this
    // start.
    SecondStartHandOver secondStart(std::vector<std::string> urls) {
        return whileServing([&] { return handOverToRunningProgram(sockets, socketPath, "torvane-debug", urls); });
    }

    // Read when a settings request is handled, so a test sets it before its secondStart call.
    bool hasSettingsWindow = true;
};

TEST_F(SecondStartHandOverTest, WithoutARunningProgramThisStartIsTheProgram) {
    // The URL is valid, so the outcome can come only from the lack of a server.
    EXPECT_EQ(secondStart({"torvane-debug://app/focus?name=Safari"}).outcome,
              SecondStartHandOver::Outcome::noRunningProgram);
}

TEST_F(SecondStartHandOverTest, TheRunningProgramRunsTheURLsInTheirOrderOrNoneOfThem) {
    using Outcome = SecondStartHandOver::Outcome;
    // Heads each expected list below: the start asks for the status before it sends any command,
    // even when it then refuses the URLs.
    const auto status = requestWith(TorvaneCommand::status);
    // In the second case the valid first URL is not sent either, so the URLs are checked together
    // before any runs. In the third, Mail is still handled after Nothing has failed, yet the
    // outcome as a whole is refused.
    const struct {
        const char* name;
        std::vector<std::string> urls;
        SecondStartHandOver result;
        std::vector<TorvaneCommandRequest> handled;
    } cases[] = {
        {"two commands",
         {"torvane-debug://app/focus?name=Safari", "torvane-debug://profile/use?profile=Work"},
         {Outcome::handedOver},
         {status, focus({.name = "Safari"}), profileUse("Work")}},
        {"one URL is no command: none runs",
         {"torvane-debug://app/focus?name=Safari", "other://app/focus?name=Mail"},
         {Outcome::refused, {"This Torvane URL is not supported."}},
         {status}},
        {"a failure does not stop the next",
         {"torvane-debug://app/focus?name=Nothing", "torvane-debug://app/focus?name=Mail"},
         {Outcome::refused, {"Torvane couldn\u2019t complete this URL action.", "No matching app found. (app-not-found)"}},
         {status, focus({.name = "Nothing"}), focus({.name = "Mail"})}},
        {"no URLs: the settings window opens", {}, {Outcome::handedOver}, {status, requestWith(TorvaneCommand::settings)}},
    };
    startServer();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One server serves the whole table, so requests left from the previous case would
        // otherwise fail the comparison below.
        handled.clear();
        const auto result = secondStart(c.urls);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(result.exitStatus(), c.result.outcome == Outcome::handedOver ? 0 : 1);
        EXPECT_EQ(handled, c.handled);
    }
}

// Without a settings window to open (a program that runs without its views), the start says so and
// where else to open it.
TEST_F(SecondStartHandOverTest, AStartWithoutURLsSaysSoWhenTheSettingsWindowCannotOpen) {
    hasSettingsWindow = false;
    startServer();
    const auto result = secondStart({});
    // The first line names the socket path, which the fixture supplies, so the text is put
    // together here. The second is the router's own answer.
    EXPECT_EQ(result, (SecondStartHandOver{SecondStartHandOver::Outcome::refused,
                                           {"Torvane is already running (its command socket is " + socketPath +
                                                "), but its settings window did not open: open it from its tray menu.",
                                            "Torvane has no settings window to open here. (settings-unavailable)"}}));
    EXPECT_EQ(result.exitStatus(), 1);
}

}  // namespace
}  // namespace torvane::second_start_hand_over_tests
