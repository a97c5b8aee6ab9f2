#include "OS/Linux/DetachedProcess.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "TestSupport/TemporaryDirectory.hpp"

namespace torvane::os::detached_process_tests {
namespace {

namespace fs = std::filesystem;

// The started program runs on its own; the test waits (bounded) for the file it writes.
std::optional<std::string> waitForFile(const fs::path& file) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream stream(file);
        std::stringstream text;
        text << stream.rdbuf();
        if (text.str().ends_with("\n")) return text.str();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

TEST(DetachedProcessTest, ArgumentsReachTheProgramWholeAndTheEnvironmentAndFolderAreItsOwn) {
    testing::TemporaryDirectory folder;
    const auto output = folder.path() / "out.txt";
    // The program is a shell only to write down what it was given; the launcher itself uses none.
    const auto pid = startDetachedProcess(DetachedProcessRequest{
        .arguments = {"/bin/sh", "-c", R"sh(printf '%s|%s|%s|%s\n' "$1" "$2" "$TORVANE_TEST" "$(pwd)" > "$3")sh", "sh",
                      "a b; $(echo injected) `id`", "*", output.string()},
        .environment = {{"TORVANE_TEST", "value"}},
        .workingDirectory = folder.path(),
    });
    ASSERT_TRUE(pid) << pid.error();
    EXPECT_GT(*pid, 0);
    EXPECT_EQ(waitForFile(output), "a b; $(echo injected) `id`|*|value|" + folder.path().string() + "\n");
}

TEST(DetachedProcessTest, VariablesSetForThisProcessOnlyReachAStartedProgramAsTheUserHadThem) {
    testing::TemporaryDirectory folder;
    const auto output = folder.path() / "out.txt";
    ::setenv("TORVANE_OWN_TEST_USERS", "users", 1);
    ::unsetenv("TORVANE_OWN_TEST_UNSET");
    setOwnEnvironmentVariable("TORVANE_OWN_TEST_USERS", "ours");
    setOwnEnvironmentVariable("TORVANE_OWN_TEST_UNSET", "ours");
    // Set again: the user's value is still the one from before the first.
    setOwnEnvironmentVariable("TORVANE_OWN_TEST_USERS", "ours again");
    setOwnEnvironmentVariable("TORVANE_OWN_TEST_NAMED", "ours");
    EXPECT_STREQ(std::getenv("TORVANE_OWN_TEST_USERS"), "ours again");
    EXPECT_STREQ(std::getenv("TORVANE_OWN_TEST_UNSET"), "ours");

    const auto pid = startDetachedProcess(DetachedProcessRequest{
        .arguments = {"/bin/sh", "-c",
                      R"sh(printf '%s|%s|%s|%s\n' "$TORVANE_OWN_TEST_USERS" "${TORVANE_OWN_TEST_UNSET-unset}" \
                           "$TORVANE_OWN_TEST_NAMED" "$TORVANE_OWN_TEST_OTHER" > "$1")sh",
                      "sh", output.string()},
        // A variable the request names is the request's, whoever set it before.
        .environment = {{"TORVANE_OWN_TEST_NAMED", "request"}},
    });
    ASSERT_TRUE(pid) << pid.error();
    EXPECT_EQ(waitForFile(output), "users|unset|request|\n");
}

TEST(DetachedProcessTest, AProgramReadForItsAnswerWritesItToThePipeAndItsComplaintsNowhere) {
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    ::testing::internal::CaptureStderr();
    const auto pid = startDetachedProcess(DetachedProcessRequest{
        .arguments = {"/bin/sh", "-c", "echo complaint >&2; echo answer"},
        .standardOutput = ends[1],
    });
    ::close(ends[1]);
    ASSERT_TRUE(pid) << pid.error();
    // The pipe ends when the program does: its end of file is the only wait.
    std::string answer;
    char buffer[64];
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        ASSERT_GT(got, 0);
        answer.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(ends[0]);
    EXPECT_EQ(answer, "answer\n");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    // Adopted by the system, not left for this process: there is no child of ours to wait for.
    EXPECT_EQ(::waitpid(static_cast<pid_t>(*pid), nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(DetachedProcessTest, AProgramThatCannotStartIsReportedAndNothingRuns) {
    testing::TemporaryDirectory folder;
    const auto script = folder.path() / "not-executable";
    std::ofstream(script) << "#!/bin/sh\n";
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {{}, "No program was named."},
        {{"torvane-no-such-program"}, "The program \"torvane-no-such-program\" was not found."},
        {{script.string()}, "The program \"" + script.string() + "\" could not be started: Permission denied."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const auto pid = startDetachedProcess(DetachedProcessRequest{.arguments = c.arguments});
        ASSERT_FALSE(pid);
        EXPECT_EQ(pid.error(), c.error);
    }
}

}  // namespace
}  // namespace torvane::os::detached_process_tests
