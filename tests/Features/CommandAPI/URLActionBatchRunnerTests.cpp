/*
 * Drives a runner that turns batches of opened URLs into command requests, under a hand-moved
 * clock and executor, so that each step happens only when a test asks for it. The fixture's
 * handler writes a begin and an end entry to a shared log around a one-second sleep, and the
 * notices go to a recorder; the tests read order, failures and dropped work from these two. Work
 * handed to the runner proceeds only through runFor or the executor.
 */
#include "Features/CommandAPI/URLActionBatchRunner.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Features/CommandAPI/CommandURL.hpp"
#include "Features/Layout/RecordingTransientNoticePresenter.hpp"
#include "Foundation/ManualClock.hpp"
#include "Foundation/ManualExecutor.hpp"

namespace torvane::url_action_batch_runner_tests {
namespace {

using namespace std::chrono_literals;

// A router that answers after a second of the manual clock and fails the window commands.
class URLActionBatchRunnerTest : public ::testing::Test {
protected:
    // The handler captures the fixture and writes to its log. The end entry is written even for
    // window commands, which fail afterwards, so the log shows that a request ran and the notices
    // show that it failed.
    URLActionBatchRunner::Handle handle() {
        return [this](TorvaneCommandRequest request) -> Task<TorvaneCommandResponse> {
            const std::string name(rawValue(request.command));
            log.push_back("begin " + name);
            co_await sleepFor(1s);
            log.push_back("end " + name);
            if (request.command == TorvaneCommand::window) co_return TorvaneCommandResponse::failure("No window.", "no-window");
            co_return TorvaneCommandResponse{.ok = true};
        };
    }

    std::vector<std::string> noticeTitles() const {
        std::vector<std::string> titles;
        for (const auto& presentation : notices.presentations()) titles.push_back(presentation.content.title);
        return titles;
    }

    // The first pass lets waiting work reach its sleep, so that the advance counts for it; the
    // second resumes what the advance has woken. With one-second steps, each call finishes one
    // request and begins the next.
    void runFor(Duration duration) {
        executor.runUntilIdle();
        clock.advance(duration);
        executor.runUntilIdle();
    }

    ManualExecutor executor;
    ManualClock clock{executor};
    RecordingTransientNoticePresenter notices;
    bool isRunning = true;
    std::vector<std::string> log;
    // The runner refers to the executor, clock, notices and isRunning, so it is declared after
    // them: it is built last and destroyed first.
    std::unique_ptr<URLActionBatchRunner> runner = std::make_unique<URLActionBatchRunner>(URLActionBatchRunner::Dependencies{
        .context = TaskContext(executor, clock),
        .notices = notices,
        .scheme = commandURLScheme("dev.brandvik.Torvane.debug"),
        .isRunning = [this] { return isRunning; },
    });
};

TEST_F(URLActionBatchRunnerTest, BatchesRunOneAtATimeInArrivalOrderAndAFailureShowsItsNotice) {
    runner->handleOpenURLs({"torvane-debug://window/maximize", "torvane-debug://app/focus?name=Safari"}, handle());
    runner->handleOpenURLs({"torvane-debug://profile/use?profile=work"}, handle());
    // The executor has not run yet, so both batches are still pending.
    EXPECT_EQ(runner->pendingBatchCount(), 2u);
    // Three requests of one second each need three steps; the fourth is spare and shows that
    // nothing more follows.
    for (int second = 0; second < 4; ++second) runFor(1s);

    // The second batch begins only after the first has finished, and the failed request does not
    // stop the one after it.
    EXPECT_EQ(log, (std::vector<std::string>{"begin window", "end window", "begin focus", "end focus", "begin profiles",
                                             "end profiles"}));
    // Only the window request fails, so there is exactly one notice for the three requests.
    EXPECT_EQ(noticeTitles(), (std::vector<std::string>{"Torvane couldn\u2019t complete this URL action."}));
    const auto& shown = notices.presentations().front();
    EXPECT_EQ(shown.content, urlActionNotice("Torvane couldn\u2019t complete this URL action."));
    EXPECT_EQ(shown.content.role.symbolName(), "link.badge.plus");
    EXPECT_EQ(shown.duration, TransientNoticeDisplayDuration::extended);
    EXPECT_FALSE(shown.anchor);
    EXPECT_EQ(runner->pendingBatchCount(), 0u);
}

TEST_F(URLActionBatchRunnerTest, BatchesThatCannotRunShowWhyAndRunNothing) {
    const struct {
        const char* name;
        std::vector<std::string> urls;
        bool hasRouter;
        const char* notice;
    } cases[] = {
        {"empty batch", {}, true, "This Torvane URL is not supported."},
        {"one URL of another scheme spoils the batch",
         {"torvane-debug://app/focus?name=Safari", "torvane://app/focus?name=Mail", "torvane-debug://profile/use?profile=work"},
         true,
         "This Torvane URL is not supported."},
        {"not a command", {"torvane-debug://nothing/here"}, true, "This Torvane URL is not supported."},
        {"before the router exists", {"torvane-debug://profile/use?profile=work"}, false, "Torvane just launched. Please try the URL again."},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The recorder and the runner are shared by the rows, so old notices are removed to let
        // each row expect exactly one.
        notices.clear();
        // An empty optional stands for a router that does not exist yet.
        runner->handleOpenURLs(testCase.urls, testCase.hasRouter ? std::optional(handle()) : std::nullopt);
        runFor(5s);
        // The handler logs as soon as it begins, so an empty log means that no request was
        // started, not even the valid URLs beside the foreign one.
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(noticeTitles(), std::vector<std::string>{testCase.notice});
    }

    // Without a scheme of its own the runner refuses even a URL that the others accept. The
    // executor is not run here, so the notice must come directly from the call.
    URLActionBatchRunner noScheme({TaskContext(executor, clock), notices, std::nullopt, [] { return true; }});
    notices.clear();
    noScheme.handleOpenURLs({"torvane-debug://profile/use?profile=work"}, handle());
    EXPECT_EQ(noticeTitles(), std::vector<std::string>{"This Torvane URL is not supported."});
}

// At stop every pending batch goes, not only the newest: the request under way finishes, nothing
// after it reaches the router.
TEST_F(URLActionBatchRunnerTest, CancellingDropsEveryPendingBatchAndLetsTheRunningRequestFinish) {
    runner->handleOpenURLs({"torvane-debug://profile/use?profile=work", "torvane-debug://app/focus?name=Safari"}, handle());
    runner->handleOpenURLs({"torvane-debug://app/focus?name=Mail"}, handle());
    runner->handleOpenURLs({"torvane-debug://window/center"}, handle());
    // This starts the first request and leaves it asleep, so that the cancel meets one running
    // request, one waiting in the same batch and two further batches.
    executor.runUntilIdle();
    ASSERT_EQ(log, std::vector<std::string>{"begin profiles"});

    runner->cancelAll();
    // The count drops to zero at once, although the request under way has not finished yet.
    EXPECT_EQ(runner->pendingBatchCount(), 0u);
    for (int second = 0; second < 5; ++second) runFor(1s);
    EXPECT_EQ(log, (std::vector<std::string>{"begin profiles", "end profiles"}));

    // A batch after the cancel gets a worker of its own.
    runner->handleOpenURLs({"torvane-debug://app/focus?name=Mail"}, handle());
    // One step is enough for the new request: it begins, sleeps its second and ends.
    runFor(1s);
    EXPECT_EQ(log.back(), "end focus");
}

TEST_F(URLActionBatchRunnerTest, EachRequestFirstChecksThatTheProgramStillRuns) {
    runner->handleOpenURLs({"torvane-debug://profile/use?profile=work", "torvane-debug://app/focus?name=Mail"}, handle());
    runner->handleOpenURLs({"torvane-debug://app/focus?name=Mail"}, handle());
    executor.runUntilIdle();
    // The flag changes while the first request is asleep. That request still ends, but neither the
    // second URL of its batch nor the next batch may begin.
    isRunning = false;
    for (int second = 0; second < 4; ++second) runFor(1s);
    EXPECT_EQ(log, (std::vector<std::string>{"begin profiles", "end profiles"}));
    // Skipped batches are taken off the count as well and do not stay pending.
    EXPECT_EQ(runner->pendingBatchCount(), 0u);
}

}  // namespace
}  // namespace torvane::url_action_batch_runner_tests
