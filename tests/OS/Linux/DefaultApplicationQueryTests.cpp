/*
 * Checks how the desktop's default application for a type is found: a tool is run and its answer
 * cut down to a desktop ID. The cutting is tested on plain strings, the run on small shell
 * scripts, so the result does not depend on the desktop the tests run under.
 */
#include "OS/Linux/DefaultApplicationQuery.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "TestSupport/TemporaryDirectory.hpp"

namespace torvane::os::default_application_query_tests {
namespace {

namespace fs = std::filesystem;

// A stand-in for the desktop's tool: a script that answers as told.
fs::path tool(const testing::TemporaryDirectory& folder, const std::string& body) {
    const auto path = folder.path() / "xdg-mime";
    // The unnamed stream closes at the end of this statement, so the script is complete before it
    // runs; Linux refuses to execute a file still open for writing. A later call overwrites the
    // same path.
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    ::chmod(path.c_str(), 0755);
    return path;
}

TEST(DefaultApplicationQueryTest, TheToolsAnswerNamesTheEntryOnlyWhenItIsADesktopFileName) {
    // Only the first line counts, without its outer blanks: "  pcmanfm.desktop
    // \r\nsecond.desktop\n" gives "pcmanfm".
    const std::vector<std::pair<std::string_view, std::optional<std::string>>> cases{
        {"org.gnome.Nautilus.desktop\n", "org.gnome.Nautilus"},
        {"  pcmanfm.desktop \r\nsecond.desktop\n", "pcmanfm"},
        {"kde-dolphin.desktop", "kde-dolphin"},
        {"\n", std::nullopt},
        {".desktop\n", std::nullopt},
        {"nautilus\n", std::nullopt},
        {"../../bin/evil.desktop\n", std::nullopt},
        {"two words.desktop\n", std::nullopt},
        {"\xff\xfe.desktop\n", std::nullopt},
    };
    for (const auto& [answer, expected] : cases) EXPECT_EQ(desktopIDOfDefaultApplicationAnswer(answer), expected) << answer;
}

TEST(DefaultApplicationQueryTest, AsksTheToolForTheTypeAndTakesNothingFromAFailureOrAHang) {
    testing::TemporaryDirectory folder;
    const auto asked = folder.path() / "asked";
    // The tool writes down what it was asked, so the arguments are checked as handed over.
    const auto answering = tool(folder, "printf '%s|' \"$@\" > '" + asked.string() + "'\necho org.example.Files.desktop");
    EXPECT_EQ(queryDefaultApplication("inode/directory", answering.string()), "org.example.Files");
    std::ifstream stream(asked);
    std::string arguments;
    std::getline(stream, arguments);
    // The shell's printf repeats its format for each argument, so three bars mean exactly three
    // arguments.
    EXPECT_EQ(arguments, "query|default|inode/directory|");

    // The answer is well formed, but the exit status of 3 discards it.
    EXPECT_EQ(queryDefaultApplication("inode/directory", tool(folder, "echo files.desktop; exit 3").string()), std::nullopt);
    EXPECT_EQ(queryDefaultApplication("inode/directory", tool(folder, "exec sleep 30").string(), std::chrono::milliseconds(100)),
              std::nullopt);
    EXPECT_EQ(queryDefaultApplication("inode/directory", (folder.path() / "missing-tool").string()), std::nullopt);
}

}  // namespace
}  // namespace torvane::os::default_application_query_tests
