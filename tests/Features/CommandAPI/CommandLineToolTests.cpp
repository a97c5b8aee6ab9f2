/*
 * Checks the command line tool from the words typed to the exit status: parsing words into
 * requests, reading back commands the builders write, printing responses as text or JSON, and
 * choosing the stream and status for each outcome. Parsing and printing are tested as plain
 * functions. The end-to-end tests call runCommandLineTool through run(), against a server on a
 * temporary socket whose handle() gives fixed answers, and one starts the built executable
 * instead. Tests of an absent program stop the server before calling run(), and handled shows
 * whether a request got through to the server.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "Features/CommandAPI/AutomationCommandBuilders.hpp"
#include "Features/CommandAPI/CommandLineInvocation.hpp"
#include "Features/CommandAPI/CommandLineResponseText.hpp"
#include "Features/CommandAPI/CommandLineToolName.hpp"
#include "Features/CommandAPI/CommandLineToolRunner.hpp"
#include "Features/CommandAPI/CommandRequestSamples.hpp"
#include "Features/CommandAPI/CommandSocketClient.hpp"
#include "Features/CommandAPI/CommandSocketFixture.hpp"
#include "Features/CommandAPI/CommandSocketTestSupport.hpp"
#include "Features/CommandAPI/TorvaneCommandServer.hpp"
#include "Features/Telemetry/RecordingAnalyticsClient.hpp"
#include "Features/Telemetry/TelemetryRecorder.hpp"
#include "Foundation/ManualWorkQueue.hpp"
#include "Foundation/MemoryLogStore.hpp"
#include "Foundation/RunLoop.hpp"
#include "OS/FakeProcessInfo.hpp"
#include "Settings/AppVariant.hpp"
#include "TestSupport/TemporaryDirectory.hpp"

namespace torvane::command_line_tool_tests {
namespace {

using namespace torvane::testing;

// Splits a command as a POSIX shell does, for the quoting the builders write: blanks between
// words, single-quoted stretches, and a backslash quoting one character outside them.
std::vector<std::string> shellWords(std::string_view command) {
    // One pass with two flags: quoted means inside single quotes, and inWord means a word has
    // begun even if it has no characters yet, so '' gives an empty word instead of vanishing. For
    // example, 'It'\''s' reads "It" in quotes, then the escaped quote, then "s" in quotes again,
    // and comes out as the single word It's.
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (std::size_t index = 0; index < command.size(); ++index) {
        const char c = command[index];
        if (quoted) {
            if (c == '\'') {
                quoted = false;
            } else {
                word += c;
            }
        } else if (c == ' ') {
            // The exchange hands over the finished word and leaves an empty one for the next.
            // Further blanks in a row find inWord false and add nothing.
            if (inWord) words.push_back(std::exchange(word, {}));
            inWord = false;
        } else {
            // Set before the character is looked at, so that an opening quote by itself already
            // starts a word.
            inWord = true;
            if (c == '\'') {
                quoted = true;
            } else if (c == '\\' && index + 1 < command.size()) {
                // Stepping over the quoted character here keeps the loop from reading it as a
                // quote or a blank. A backslash at the very end has nothing to quote and is kept
                // as it is by the branch below.
                word += command[++index];
            } else {
                word += c;
            }
        }
    }
    // The last word has no blank after it to push it.
    if (inWord) words.push_back(word);
    return words;
}

// The result is empty for words that parse but ask nothing of the program, such as "version".
// Words that make no command throw out of parse, which fails the calling test.
std::optional<TorvaneCommandRequest> requestOf(const std::vector<std::string>& words) {
    return CommandLineInvocation::parse(words).request;
}

TEST(CommandLineInvocationTest, ReadsTheWordsOfEveryCommand) {
    // The expected requests spell out defaults: "apps" without its option sends an explicit false,
    // and a bare "finder" must equal "finder list".
    auto apps = requestWith(TorvaneCommand::apps);
    apps.apps = TorvaneAppsCommand{true};
    auto allApps = requestWith(TorvaneCommand::apps);
    allApps.apps = TorvaneAppsCommand{false};
    auto finderList = requestWith(TorvaneCommand::finder);
    finderList.finder = TorvaneFinderCommand{};
    auto profilesCurrent = requestWith(TorvaneCommand::profiles);
    profilesCurrent.profiles = TorvaneProfilesCommand{TorvaneProfilesAction::current};
    // One expected request serves three spellings: the case after --case, the case as a plain
    // word, and the latter with --full-evidence. That option changes only what is printed, so it
    // must not show up in the request.
    auto regressionRun = requestWith(TorvaneCommand::regression);
    regressionRun.regression = TorvaneRegressionCommand{TorvaneRegressionAction::run, "case-a", std::nullopt};
    // An empty command stands for listing the displays, which is why both "desktop" and "desktop
    // displays" are compared with desktop({}).
    const auto desktop = [](TorvaneDesktopCommand command) {
        auto request = requestWith(TorvaneCommand::desktop);
        request.desktop = command;
        return request;
    };
    // Besides the plain forms, these cover a value joined with "=", an option placed before the
    // command, a value with a blank in it, and "-3" after --steps, which must be read as a number
    // and not as an option. "1920x1080" is split into width 1920 and height 1080.
    const std::vector<std::pair<std::vector<std::string>, TorvaneCommandRequest>> cases = {
        {{"status"}, requestWith(TorvaneCommand::status)},
        {{"apps", "--configured-only"}, apps},
        {{"apps"}, allApps},
        {{"finder"}, finderList},
        {{"finder", "list"}, finderList},
        {{"finder", "focus", "Down loads"}, finder(TorvaneFinderAction::focus, "Down loads")},
        {{"profiles", "current"}, profilesCurrent},
        {{"profiles", "use", "Work"}, profileUse("Work")},
        {{"focus", "--name=Safari"}, focus({.name = "Safari"})},
        {{"window", "resize", "larger", "--steps", "-3"},
         window({.action = TorvaneWindowAction::resize, .resizeDirection = TorvaneWindowResizeDirection::larger, .steps = -3})},
        {{"--json", "window", "cycle", "--name", "Mail", "--bundle-id", "b"},
         window({.action = TorvaneWindowAction::cycle, .app = TorvaneAppSelector{.name = "Mail", .bundleIdentifier = "b"}})},
        {{"shortcut", "assign-temporary", "--key", "k"}, shortcut(std::nullopt, std::nullopt, "k")},
        {{"regression", "run", "--case", "case-a"}, regressionRun},
        {{"regression", "run", "case-a"}, regressionRun},
        {{"regression", "run", "case-a", "--full-evidence"}, regressionRun},
        {{"desktop"}, desktop({})},
        {{"desktop", "displays"}, desktop({})},
        {{"desktop", "add-display"}, desktop({.action = TorvaneDesktopAction::addDisplay})},
        {{"desktop", "add-display", "--size", "1920x1080"},
         desktop({.action = TorvaneDesktopAction::addDisplay, .width = 1920, .height = 1080})},
        {{"desktop", "remove-display", "3"}, desktop({.action = TorvaneDesktopAction::removeDisplay, .display = 3})},
        // Cycling sends no action, as it always did; showing and listing name theirs.
        {{"workspace", "cycle", "--name", "Mail"}, workspace({.app = TorvaneAppSelector{.name = "Mail"}})},
        {{"workspace", "show"}, workspace({.action = TorvaneWorkspaceAction::show})},
        {{"workspace", "show", "--bundle-id", "b"},
         workspace({.app = TorvaneAppSelector{.bundleIdentifier = "b"}, .action = TorvaneWorkspaceAction::show})},
        {{"workspace", "show", "--workspace", "W1"}, workspace({.action = TorvaneWorkspaceAction::show, .workspace = "W1"})},
        {{"workspace", "list"}, workspace({.action = TorvaneWorkspaceAction::list})},
    };
    for (const auto& [words, expected] : cases) EXPECT_EQ(requestOf(words), expected) << words.front();
    EXPECT_TRUE(CommandLineInvocation::parse({"--json", "status"}).printsJSON);
    EXPECT_TRUE(CommandLineInvocation::parse({"status", "-j"}).printsJSON);
    // Both spellings set a flag and leave the request empty, which lets the tool answer without
    // contacting the program.
    for (const auto& words : std::vector<std::vector<std::string>>{{"--version"}, {"version"}, {"-j", "version"}}) {
        const auto version = CommandLineInvocation::parse(words);
        EXPECT_TRUE(version.showsVersion) << words.front();
        EXPECT_FALSE(version.request);
    }
    EXPECT_EQ(CommandLineInvocation::parse({"status", "--socket", "/tmp/x.sock"}).socketPath, "/tmp/x.sock");
    // The choice of full evidence is kept beside the request, because it matters to the printing
    // only.
    EXPECT_TRUE(CommandLineInvocation::parse({"regression", "run", "--json", "--full-evidence"}).printsFullEvidence);
    EXPECT_FALSE(CommandLineInvocation::parse({"regression", "run"}).printsFullEvidence);
    EXPECT_TRUE(CommandLineInvocation::parse({"--help"}).showsHelp);
    // Asking for help wins over a missing action: "window" alone is refused in the next test, but
    // with -h it parses.
    EXPECT_TRUE(CommandLineInvocation::parse({"window", "-h"}).showsHelp);
}

TEST(CommandLineInvocationTest, RefusesWordsThatMakeNoCommand) {
    // The messages are compared in full, since users read them. Command names are matched with
    // their case, so "Status" is unknown. An option may be known and still be refused for the
    // command or even the action: --workspace goes with "workspace show" but not with "workspace
    // cycle". A repeated short option is reported under its long name, as "-j -j" shows.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, "Say which command to run."},
        {{"frobnicate"}, "Unknown command \"frobnicate\"."},
        {{"Status"}, "Unknown command \"Status\"."},
        {{"status", "now"}, "Unexpected word \"now\" after \"status\"."},
        {{"status", "--steps", "2"}, "The option \"--steps\" does not belong to \"status\"."},
        {{"focus"}, "Say which app to focus: --name, --bundle-id, --binding-id or --shortcut-key."},
        {{"focus", "--name"}, "The option \"--name\" needs a value."},
        {{"focus", "--name", "A", "--name", "B"}, "The option \"--name\" is given twice."},
        {{"focus", "--colour", "red"}, "Unknown option \"--colour\"."},
        {{"apps", "--configured-only=yes"}, "The option \"--configured-only\" takes no value."},
        {{"window"}, "Say which window action: maximize, restore, center, resize, place, cycle or history."},
        {{"window", "zoom"}, "Unknown window action \"zoom\"."},
        {{"window", "resize", "larger", "--steps", "two"}, "The number of steps must be a whole number, not \"two\"."},
        {{"desktop", "unplug"}, "Unknown desktop action \"unplug\"."},
        {{"desktop", "remove-display"}, "Say which display to remove, by its number."},
        {{"desktop", "remove-display", "second"}, "A display is named by its number, not \"second\"."},
        {{"desktop", "add-display", "--size", "big"}, "A display size is written WIDTHxHEIGHT (\"2560x1440\"), not \"big\"."},
        {{"desktop", "displays", "--size", "1x1"}, "The option \"--size\" does not belong to \"desktop\"."},
        {{"window", "place"}, "Say where to place the window, for example: place left combine-up."},
        {{"window", "place", "left", "combineUp"}, "Unknown placement step \"combineUp\"."},
        {{"window", "history", "back", "--name", "Safari"}, "The option \"--name\" does not belong to \"window history\"."},
        {{"workspace", "spin"}, "Unknown workspace action \"spin\"."},
        {{"workspace"}, "Say what to do with the workspace: cycle, show or list."},
        {{"workspace", "show", "--name", "Mail", "--workspace", "W1"}, "Name either an app or a workspace to show, not both."},
        {{"workspace", "list", "--name", "Mail"}, "The option \"--name\" does not belong to \"workspace\"."},
        {{"workspace", "cycle", "--workspace", "W1"}, "The option \"--workspace\" does not belong to \"workspace\"."},
        {{"shortcut", "assign-temporary", "--target", "tab"}, "Unknown shortcut target \"tab\"."},
        {{"profiles", "use"}, "Say which profile to use, by name or identifier."},
        {{"regression"}, "Say what the regression harness is to do: list, run, status or stop."},
        {{"regression", "run", "case-a", "--case", "case-b"}, "Name the case either as a word or with --case, not both."},
        {{"regression", "run", "case-a", "case-b"}, "Unexpected word \"case-b\" after \"regression\"."},
        {{"regression", "status", "case-a"}, "Unexpected word \"case-a\" after \"regression\"."},
        {{"regression", "list", "--full-evidence"}, "The option \"--full-evidence\" does not belong to \"regression\"."},
        {{"status", "--full-evidence"}, "The option \"--full-evidence\" does not belong to \"status\"."},
        {{"version", "now"}, "Unexpected word \"now\" after \"version\"."},
        {{"-j", "-j", "status"}, "The option \"--json\" is given twice."},
    };
    for (const auto& [words, message] : cases) {
        try {
            (void)CommandLineInvocation::parse(words);
            // Reached only when parse did not throw. ADD_FAILURE records that and lets the
            // remaining cases run, where FAIL would leave the test.
            ADD_FAILURE() << "accepted: " << message;
        } catch (const CommandLineUsageError& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
}

// What the settings offer to copy, run in a shell, reaches the program as the same request.
TEST(CommandLineInvocationTest, ReadsBackEveryTerminalCommandTheBuildersWrite) {
    int commands = 0;
    // A round trip for each sample: the builder writes a command, shellWords splits it as a shell
    // would, and parsing must give back an equal request. Samples for which the builder returns
    // nothing are skipped, which is why the count is checked at the end.
    for (const auto& request : automationRequestSamples()) {
        const auto command = makeCommandLineCommand(request, "torvane-debug");
        if (!command) continue;
        ++commands;
        const auto words = shellWords(*command);
        ASSERT_EQ(words.front(), "torvane-debug");
        // The first word is the tool's own name, which parse does not expect, so it is left out.
        EXPECT_EQ(requestOf(std::vector(words.begin() + 1, words.end())), request) << *command;
    }
    EXPECT_GT(commands, 50);  // the property was checked on many commands, not vacuously
}

TEST(CommandLineResponseTextTest, PrintsEachPayloadOneItemALine) {
    TorvaneCommandResponse status;
    status.ok = true;
    status.code = "ok";
    status.message = "Torvane is running.";
    status.status = TorvaneStatusPayload{"Torvane", "dev.brandvik.Torvane.debug", "0.1.0", "7", "granted", 2, "Work",
                                         "/tmp/torvane.dev.brandvik.Torvane.debug.sock"};
    EXPECT_EQ(commandLineResponseText(status),
              "Torvane is running.\nApp: Torvane\nBundle identifier: dev.brandvik.Torvane.debug\nVersion: 0.1.0 (7)\n"
              "Accessibility: granted\nConfigured apps: 2\nActive profile: Work\n"
              "Socket: /tmp/torvane.dev.brandvik.Torvane.debug.sock\n");

    TorvaneCommandResponse apps;
    apps.ok = true;
    apps.code = "ok";
    apps.message = "Apps found.";
    // Mail has an identifier and a shortcut and is configured but not running; Notes has neither
    // and is running but not configured. Missing values must disappear together with their
    // brackets and spacing, leaving "Notes  [running]".
    apps.apps = std::vector<TorvaneAppPayload>{{"Mail", "com.apple.mail", "\u2318M", true, false},
                                               {"Notes", std::nullopt, std::nullopt, false, true}};
    // One response may carry several payloads; they are printed one after the other under the
    // single message.
    apps.finder = std::vector<TorvaneFinderDestinationPayload>{{"F1", "Downloads", "/home/u/Downloads", std::nullopt, false}};
    EXPECT_EQ(commandLineResponseText(apps),
              "Apps found.\n  Mail (com.apple.mail)  \u2318M  [configured]\n  Notes  [running]\n"
              "  Downloads  /home/u/Downloads  [unavailable]  id F1\n");
    // A failure shows its code after the message, while the successful responses above leave their
    // "ok" code out.
    EXPECT_EQ(commandLineResponseText(TorvaneCommandResponse::failure("Command timed out.", "timeout")),
              "Command timed out. (timeout)\n");

    TorvaneCommandResponse workspaces;
    workspaces.ok = true;
    workspaces.code = "ok";
    workspaces.message = "Workspaces.";
    // W1 has a Space and is complete, so its windows are listed below it, with a mark on the one
    // that is unavailable. W2 has no Space, so that part is dropped, its false flag prints "[being
    // built]", and a count of one gives "1 region" without the plural.
    workspaces.workspaces = std::vector<TorvaneWorkspacePayload>{
        {"W1", 1, 7, true, 2, {{"Mail", "Inbox", true}, {"Notes", "Note A", false}}},
        {"W2", 2, std::nullopt, false, 1, {}},
    };
    EXPECT_EQ(commandLineResponseText(workspaces),
              "Workspaces.\n  W1  display 1, Space 7  2 regions\n    Mail: Inbox\n    Notes: Note A  [unavailable]\n"
              "  W2  display 2  1 region  [being built]\n");
}

// Builds the answer to a run that has ended. It is ok and holds the same single failed case
// whatever outcome is passed in, so a test that varies the outcome knows that nothing else
// changed.
TorvaneCommandResponse finishedRun(TorvaneRegressionOutcome outcome) {
    TorvaneCommandResponse response;
    response.ok = true;
    response.code = "regression-finished";
    response.message = "Regression finished.";
    TorvaneRegressionEvidencePayload evidence{.frameTolerance = 4};
    evidence.mismatches = {{.field = "safari/front.frame", .expected = "x=0.0 width=720.0", .actual = "x=720.0 width=360.0"}};
    // The missing actual frame covers the case where no window was found to measure; it has to
    // print as "got none".
    evidence.frames = {{.target = {"safari", "front"},
                        .expectation = "leftHalf",
                        .usablePlacementBounds = TorvaneRegressionRectPayload{0, 0, 1440, 875},
                        .expectedFrame = TorvaneRegressionRectPayload{0, 0, 720, 875},
                        .actualFrame = std::nullopt}};
    // One event names no window and the other does, so that both printed forms are covered:
    // "app-became-active" and "window-became-key(front)".
    evidence.finalSnapshots = {{.application = "safari",
                                .generation = 4,
                                .active = true,
                                .keyWindowID = "front",
                                .recentEvents = {{4, 10, "app-became-active", std::nullopt}, {4, 11, "window-became-key", "front"}}}};
    response.regression = TorvaneRegressionPayload{
        .report = TorvaneRegressionReportPayload{
            .id = "R1",
            .outcome = outcome,
            .totalCaseCount = 1,
            .results = {{.caseID = "quick-layout-left-half", .passed = false, .message = "Window state did not match.",
                         .durationMilliseconds = 4100, .evidence = evidence}}},
        .isRunning = false};
    return response;
}

TEST(CommandLineResponseTextTest, FullEvidenceAddsWhatTheOracleLookedAtUnderEachResult) {
    const auto response = finishedRun(TorvaneRegressionOutcome::failed);
    // "1 of 1 cases" counts the results present against the total planned, not the cases passed:
    // the only case here failed.
    const std::string plain = "Regression finished.\nRun R1: failed, 1 of 1 cases\n"
                              "  FAIL quick-layout-left-half  4100 ms  Window state did not match.\nRunning: no\n";
    // The evidence is in the response, but it must stay out of the text unless it is asked for.
    EXPECT_EQ(commandLineResponseText(response), plain);
    // Evidence lines are indented deeper than the result they belong to and come before the next
    // top-level line. They show the mismatch, the frame and the final snapshot; the usable
    // placement bounds are carried in the response but not printed.
    EXPECT_EQ(commandLineResponseText(response, true),
              "Regression finished.\nRun R1: failed, 1 of 1 cases\n"
              "  FAIL quick-layout-left-half  4100 ms  Window state did not match.\n"
              "      safari/front.frame: expected x=0.0 width=720.0, got x=720.0 width=360.0\n"
              "      frame safari/front leftHalf: expected x 0 y 0 width 720 height 875; got none\n"
              "      safari at the end: active, key window front; events during the case: app-became-active "
              "window-became-key(front)\n"
              "Running: no\n");
}

// A finished run is answered ok whatever became of its cases: the exit status tells a script
// whether they passed.
TEST(CommandLineToolExitStatusTest, ARunThatDidNotPassExitsWithOne) {
    // The first three responses are all ok and differ only in the outcome, so the status must come
    // from the report. A refused run fails because the response itself is not ok, and a status
    // answer without any report counts as success.
    const struct {
        TorvaneCommandResponse response;
        int status;
    } cases[] = {
        {finishedRun(TorvaneRegressionOutcome::passed), commandLineExitSuccess},
        {finishedRun(TorvaneRegressionOutcome::failed), commandLineExitFailure},
        {finishedRun(TorvaneRegressionOutcome::cancelled), commandLineExitFailure},
        {TorvaneCommandResponse::failure("A regression run is already active.", "regression-busy"), commandLineExitFailure},
        {TorvaneCommandResponse{.ok = true, .code = "regression-status", .message = "No regression run is active.",
                                .regression = TorvaneRegressionPayload{.isRunning = false}},
         commandLineExitSuccess},
    };
    for (const auto& c : cases) EXPECT_EQ(commandLineExitStatus(c.response), c.status) << c.response.message;
}

// The tool against a server with a small fake router on a temporary socket.
class CommandLineToolTest : public CommandSocketFixture {
protected:
    // The server has to be listening before a test calls run().
    void SetUp() override { startServer(); }

    // Answers stand in for the router: a regression is answered ok with a failed report, focus is
    // refused, and every other command, "status" included, gets the same message with two
    // profiles. Tests that send other commands must therefore expect the profile lines in the
    // output.
    Task<TorvaneCommandResponse> handle(TorvaneCommandRequest request) override {
        if (request.command == TorvaneCommand::regression) co_return finishedRun(TorvaneRegressionOutcome::failed);
        if (request.command == TorvaneCommand::focus) {
            co_return TorvaneCommandResponse::failure("No matching app found.", "app-not-found");
        }
        TorvaneCommandResponse response;
        response.ok = true;
        response.code = "ok";
        response.message = "Torvane is running.";
        response.profiles = std::vector<TorvaneProfilePayload>{{"p1", "Work", true, 3}, {"p2", "Home", false, 0}};
        co_return response;
    }

    // The status starts at -1, which a process that exits normally cannot report, so a tool that
    // never ran or was killed cannot pass for one that exited.
    struct Run {
        int status = -1;
        std::string out;
        std::string err;
    };
    // Runs the tool in this process with its two output streams captured. The call blocks until
    // the server answers, so it is made inside whileServing, which takes the work as a callable.
    // Without clientSockets the tool uses the fixture's own sockets; passing others changes only
    // the client's side.
    Run run(std::vector<std::string> arguments, os::LocalSockets* clientSockets = nullptr) {
        return whileServing([&] {
            std::ostringstream out;
            std::ostringstream err;
            Run result;
            result.status = runCommandLineTool(arguments, "torvane-debug", socketPath,
                                               clientSockets ? *clientSockets : sockets, out, err);
            result.out = out.str();
            result.err = err.str();
            return result;
        });
    }
};

TEST_F(CommandLineToolTest, PrintsTheAnswerAndExitsByItsOutcome) {
    const auto ok = run({"profiles", "list"});
    EXPECT_EQ(ok.status, commandLineExitSuccess);
    EXPECT_EQ(ok.out, "Torvane is running.\n* Work  id p1  3 shortcuts\n  Home  id p2  0 shortcuts\n");
    EXPECT_EQ(ok.err, "");

    // A refusal by the program goes to the error stream as text.
    const auto refused = run({"focus", "--name", "Nothing"});
    EXPECT_EQ(refused.status, commandLineExitFailure);
    EXPECT_EQ(refused.err, "No matching app found. (app-not-found)\n");

    // With --json the same refusal goes to the normal output, so a script reads one stream for
    // both outcomes and tells them apart by "ok" or the exit status.
    const auto json = run({"--json", "focus", "--name", "Nothing"});
    EXPECT_EQ(json.status, commandLineExitFailure);
    EXPECT_EQ(json.out, R"({"version":4,"ok":false,"code":"app-not-found","message":"No matching app found."})"
                        "\n");
    // All three requests reached the server, so the refusals were its answers and not the tool's
    // own checks.
    EXPECT_EQ(handled.size(), 3u);
}

TEST_F(CommandLineToolTest, ARunWithFailedCasesPrintsItsReportAndExitsWithOne) {
    // The first form names a case and prints text, the second names none and prints JSON with
    // evidence. Both must behave alike in status and stream.
    for (const std::vector<std::string>& words : {std::vector<std::string>{"regression", "run", "quick-layout-left-half"},
                                                 std::vector<std::string>{"regression", "run", "--json", "--full-evidence"}}) {
        const auto result = run(words);
        EXPECT_EQ(result.status, commandLineExitFailure) << words.back();
        // The response is ok although a case failed, so its report belongs on the normal output
        // and the error stream stays empty.
        EXPECT_NE(result.out.find("quick-layout-left-half"), std::string::npos) << "the report goes to the output";
        EXPECT_EQ(result.err, "");
    }
    // An assertion that ends the test, because the next line indexes into the list.
    ASSERT_EQ(handled.size(), 2u);
    EXPECT_EQ(handled[0].regression->caseID, "quick-layout-left-half");
}

TEST_F(CommandLineToolTest, ShowsItsVersionWithoutAskingTheProgram) {
    // With no server to ask, the version can only come from the values built into the tool.
    server->stop();
    const std::string version =
        fmt::format("torvane-debug {} (build {}, {})\n", TORVANE_VERSION, TORVANE_BUILD_NUMBER, currentBundleIdentifier());
    for (const auto& words : std::vector<std::vector<std::string>>{{"--version"}, {"version"}}) {
        const auto result = run(words);
        EXPECT_EQ(result.status, commandLineExitSuccess);
        EXPECT_EQ(result.out, version);
    }
    // The JSON form is an object of its own, with the tool's name and build, and not a command
    // response with "ok" and "code".
    const auto json = run({"-j", "version"});
    EXPECT_EQ(json.out, fmt::format(R"({{"name":"torvane-debug","version":"{}","build":"{}","bundleIdentifier":"{}"}})"
                                    "\n",
                                    TORVANE_VERSION, TORVANE_BUILD_NUMBER, currentBundleIdentifier()));
    const auto help = run({"--help"});
    // The leading blanks match an entry in the list of commands or options, and not a mere mention
    // of the word in other text.
    for (const char* entry : {"  version ", "  -j, --json ", "  --version "}) {
        EXPECT_NE(help.out.find(entry), std::string::npos) << entry;
    }
    EXPECT_TRUE(handled.empty());
}

TEST_F(CommandLineToolTest, WithJSONItsOwnFailuresAreJSONFailuresWithTheirOwnCodes) {
    // These words make parse throw, so no parsed invocation is there to say that JSON was asked
    // for. The tool must still honour -j and answer with JSON, on the normal output.
    const auto words = run({"-j", "window", "zoom"});
    EXPECT_EQ(words.status, commandLineExitUsage);
    EXPECT_EQ(words.out, R"({"version":4,"ok":false,"code":"invalid-arguments","message":"Unknown window action \"zoom\"."})"
                         "\n");
    server->stop();
    const auto absent = run({"--json", "status"});
    EXPECT_EQ(absent.status, commandLineExitUsage);
    EXPECT_EQ(absent.err, "");
    // Decoding the output compares the response as a value, so the test does not depend on how the
    // path inside the message is escaped.
    const auto response = decodeCommandResponse(absent.out);
    EXPECT_EQ(response, TorvaneCommandResponse::failure("Torvane is not running: nothing answers at " + socketPath + ".",
                                                        "not-running"));
}

TEST_F(CommandLineToolTest, ExitsWithTwoForBadWordsOrNoProgram) {
    // The text form adds a pointer to --help after the parser's message; the JSON form in the test
    // above carries the message alone.
    const auto usage = run({"window", "zoom"});
    EXPECT_EQ(usage.status, commandLineExitUsage);
    EXPECT_EQ(usage.err, "Unknown window action \"zoom\". Run \"torvane-debug --help\" for the commands.\n");

    const auto help = run({"--help"});
    EXPECT_EQ(help.status, commandLineExitSuccess);
    EXPECT_TRUE(help.out.starts_with("Usage: torvane-debug <command> [options]\n"));

    // An absent program gives the same exit status as bad words, and not the one for a refused
    // request. A script can thus tell "never handled" from "handled and refused".
    server->stop();
    const auto absent = run({"status"});
    EXPECT_EQ(absent.status, commandLineExitUsage);
    EXPECT_EQ(absent.err, "Torvane is not running: nothing answers at " + socketPath + ".\n");
    EXPECT_TRUE(handled.empty());
}

TEST_F(CommandLineToolTest, SendsNothingToAServerOfAnotherUser) {
    // The fixture's server is still running, so an empty handled shows that the tool itself held
    // the request back, and not that nobody was there to receive it.
    StrangerSockets strangerClient;
    const auto result = run({"profiles", "use", "Work"}, &strangerClient);
    EXPECT_EQ(result.status, commandLineExitUsage);
    EXPECT_EQ(result.err, "The command socket at " + socketPath + " belongs to another user; nothing was sent.\n");
    EXPECT_TRUE(handled.empty());
}

// A program that takes the connection and never answers: each read gives up at once with the
// time-out it was given, which is kept.
class SilentProgramSockets final : public os::LocalSockets {
public:
    // The same number as peerUserID below, so the tool takes the other end for its own user's
    // program and goes on to wait for an answer.
    std::uint32_t currentUserID() const override { return 1000; }
    // The tool only connects, so listening just reports a failure.
    std::expected<std::unique_ptr<os::LocalListener>, os::LocalListenFailure> listen(const std::string&, int) override {
        return std::unexpected(os::LocalListenFailure::bindFailed);
    }
    using os::LocalSockets::connect;
    // Notes the time-out first, so that an attempt which is then refused is recorded as well. An
    // accepted one gets a connection that writes into this object's readTimeouts by reference, so
    // these sockets must outlive the connections they hand out.
    std::expected<std::unique_ptr<os::LocalConnection>, os::LocalConnectFailure> connect(const std::string&,
                                                                                         Duration timeout) override {
        connectTimeouts.push_back(timeout);
        if (refusesConnections) return std::unexpected(os::LocalConnectFailure::timedOut);
        return std::make_unique<Connection>(readTimeouts);
    }

    bool refusesConnections = false;
    std::vector<Duration> connectTimeouts;
    std::vector<Duration> readTimeouts;

private:
    struct Connection final : os::LocalConnection {
        explicit Connection(std::vector<Duration>& timeouts) : timeouts(timeouts) {}
        std::optional<std::uint32_t> peerUserID() const override { return 1000; }
        // Reports a time-out at once without waiting, so the test of a wait of 365 seconds takes
        // no time.
        ReadResult readToEnd(std::size_t, Duration timeout) override {
            timeouts.push_back(timeout);
            return {ReadStatus::timedOut, {}};
        }
        // Writing appears to succeed, so the tool gets past sending and gives up only while
        // reading the answer.
        bool writeAll(std::string_view) override { return true; }
        void finishWriting() override {}
        std::vector<Duration>& timeouts;
    };
};

TEST(CommandLineToolTimeoutTest, GivesUpOnASilentProgramAfterTheServersDeadlineAndAMargin) {
    using std::chrono::seconds;
    auto regression = [](TorvaneRegressionAction action) {
        auto request = requestWith(TorvaneCommand::regression);
        request.regression = TorvaneRegressionCommand{.action = action};
        return request;
    };
    // Ordinary commands wait 20 seconds. Only running the regression gets the long limit of 365
    // seconds; asking for its status is as quick as any other command, so the limit depends on the
    // action and not just on the command.
    EXPECT_EQ(commandAnswerTimeout(requestWith(TorvaneCommand::status)), seconds(20));
    EXPECT_EQ(commandAnswerTimeout(focus({.name = "Mail"})), seconds(20));
    EXPECT_EQ(commandAnswerTimeout(regression(TorvaneRegressionAction::status)), seconds(20));
    EXPECT_EQ(commandAnswerTimeout(regression(TorvaneRegressionAction::run)), seconds(365));

    // The messages quote the limit that applied, so the same silence reads "within 20 seconds" or
    // "within 365 seconds" depending on the words. A connection that is not taken has its own
    // message with the shorter limit of 5 seconds.
    const struct {
        std::vector<std::string> words;
        bool refusesConnections;
        std::string out;
        std::string err;
    } cases[] = {
        {{"status"}, false, "", "Torvane did not answer at /tmp/t.sock within 20 seconds; gave up.\n"},
        {{"regression", "run"}, false, "", "Torvane did not answer at /tmp/t.sock within 365 seconds; gave up.\n"},
        {{"--json", "status"},
         false,
         R"({"version":4,"ok":false,"code":"no-answer","message":"Torvane did not answer at /tmp/t.sock within 20 seconds; gave up."})"
         "\n",
         ""},
        {{"status"}, true, "", "Torvane did not take the connection at /tmp/t.sock within 5 seconds.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words.back());
        // New sockets for each case, so that the recorded time-outs start out empty.
        SilentProgramSockets silent;
        silent.refusesConnections = c.refusesConnections;
        std::ostringstream out;
        std::ostringstream err;
        // A silent program exits with the failure status, unlike an absent one, which gives the
        // usage status.
        EXPECT_EQ(runCommandLineTool(c.words, "torvane-debug", "/tmp/t.sock", silent, out, err), commandLineExitFailure);
        EXPECT_EQ(out.str(), c.out);
        EXPECT_EQ(err.str(), c.err);
        // Exactly one entry: the tool connects once with the fixed limit, whatever the command,
        // and does not try again.
        EXPECT_EQ(silent.connectTimeouts, std::vector<Duration>{commandConnectTimeout});
    }
}

TEST_F(CommandLineToolTest, TheBuiltToolCarriesTheVariantsNameAndTalksToTheSocket) {
    // The path comes from the build, so this checks the real executable: its file name must agree
    // with what commandLineToolName computes for this variant, and it must sit in "Helpers", where
    // the installer looks first.
    const std::filesystem::path tool = TORVANE_COMMAND_LINE_TOOL;
    EXPECT_EQ(tool.filename(), commandLineToolName(currentBundleIdentifier()));
    EXPECT_EQ(tool.parent_path().filename(), "Helpers");
    // The child process waits for an answer on the socket, so the server has to be served while
    // its output is read.
    const auto result = whileServing([&] {
        Run run;
        // Naming the socket leads the tool to the fixture's server instead of the path it would
        // choose by itself.
        const std::string command = tool.string() + " --socket " + socketPath + " status";
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[256];
            while (const auto count = std::fread(buffer, 1, sizeof(buffer), pipe)) run.out.append(buffer, count);
            // pclose returns a wait status and not the exit code. The code may be taken out of it
            // only if the process exited normally; otherwise -1 stays in place.
            const int status = ::pclose(pipe);
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return run;
    });
    EXPECT_EQ(result.status, 0);
    // Only the beginning is compared, because handle() also sends profiles with this answer and
    // they are printed below the message.
    EXPECT_TRUE(result.out.starts_with("Torvane is running.\n")) << result.out;
}

TEST_F(CommandLineToolTest, SaysWhatBlocksThePathWhereNothingOfTorvanesAnswers) {
    server->stop();
    // The server must have stopped first: a path that still holds a socket cannot be opened as an
    // ordinary file.
    std::ofstream(socketPath) << "in the way";
    struct Case {
        std::string owner;
        std::string message;
    };
    std::vector<Case> cases{{"yours", "Torvane cannot listen at " + socketPath +
                                          ": a regular file of yours is in the way, so nothing of Torvane's answers there."}};
    // Giving a file to another user takes root's rights, so the second case is added only then;
    // otherwise the test covers the user's own file alone.
    if (::geteuid() == 0) {
        // Another user's file in the way, as one left in /tmp would be.
        cases.push_back({"another user's", "Torvane cannot listen at " + socketPath +
                                               ": a regular file of user 65534 (nobody) is in the way, so nothing of "
                                               "Torvane's answers there."});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.owner);
        if (c.owner != "yours") {
            // Nothing gives the file back afterwards, so the case for the user's own file has to
            // come first in the list. lchown acts on the path itself and would not follow a link.
            ASSERT_EQ(::lchown(socketPath.c_str(), 65534, 65534), 0);
        }
        const auto plain = run({"status"});
        EXPECT_EQ(plain.status, commandLineExitUsage);
        EXPECT_EQ(plain.err, c.message + "\n");
        const auto json = run({"--json", "status"});
        // A blocked path has a code of its own, distinct from "not-running", so a script can tell
        // that starting the program would not be enough.
        EXPECT_EQ(decodeCommandResponse(json.out), TorvaneCommandResponse::failure(c.message, "socket-path-blocked"));
    }
    EXPECT_TRUE(handled.empty());
}

}  // namespace
}  // namespace torvane::command_line_tool_tests
