#include "OS/Linux/DetachedProcess.hpp"

#include <gtest/gtest.h>
#include <signal.h>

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
