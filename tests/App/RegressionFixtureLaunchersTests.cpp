// How the harness recognises a fixture app's process among this user's processes: by the command
// line its desktop entry starts, as /proc gives it (words ending in NUL bytes).

#include "App/RegressionFixtureLaunchers.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <optional>
#include <string>

namespace torvane::regression_fixture_launchers_tests {
namespace {

using namespace std::string_literals;

TEST(RegressionFixtureLaunchersTest, AFixtureIsKnownByItsProgramAndItsOneIdentity) {
    struct Row {
        std::string commandLine;
        std::optional<FixtureIPCAppIdentity> fixture;
    };
    const Row rows[] = {
        {"/opt/torvane/Helpers/torvane-fixture-app\0safari\0"s, FixtureIPCAppIdentity::safari},
        {"torvane-fixture-app\0calendar"s, FixtureIPCAppIdentity::calendar},
        {"/usr/bin/torvane-fixture-app\0Safari\0"s, std::nullopt},  // identities are lower case
        {"/usr/bin/torvane-fixture-app\0notes\0"s, std::nullopt},
        {"/usr/bin/torvane-fixture-app\0mail\0--extra\0"s, std::nullopt},
        {"/usr/bin/torvane-fixture-app\0"s, std::nullopt},
        {"/usr/bin/torvane-fixture-application\0mail\0"s, std::nullopt},
        {"/home/user/torvane-fixture-app.sh\0mail\0"s, std::nullopt},
        {""s, std::nullopt},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(fixtureOfCommandLine(row.commandLine), row.fixture) << row.commandLine;
    }
}

TEST(RegressionFixtureLaunchersTest, ThisTestIsNoFixtureAndAMissingEntryFailsTheLaunchNamingIt) {
    EXPECT_FALSE(DesktopEntryFixtureLauncher::fixtureOfProcess(::getpid()));
    EXPECT_FALSE(DesktopEntryFixtureLauncher::fixtureOfProcess(0));
    DesktopEntryFixtureLauncher launcher({"/nonexistent/share"}, ":99", "/nonexistent");
    try {
        launcher.launch(FixtureIPCAppIdentity::mail);
        ADD_FAILURE() << "launched without a desktop entry";
    } catch (const std::exception& error) {
        EXPECT_EQ(std::string(error.what()),
                  "The built fixture app is missing at "
                  "/nonexistent/share/applications/dev.brandvik.Torvane.fixture.mail.desktop. Build Torvane Debug or "
                  "Visual Inspection first.");
    }
    // Signalling a process that is no fixture does nothing.
    launcher.terminate(::getpid(), true);
    EXPECT_TRUE(launcher.hasTerminated(::getpid()));
}

}  // namespace
}  // namespace torvane::regression_fixture_launchers_tests
