#include "OS/Linux/DetachedProcess.hpp"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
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
