#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace torvane::private_home_tests {
namespace {

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// The test program runs in a home of its own: whatever a test or a library writes there on its
// behalf never reaches the home of whoever runs the tests, and neither their bus nor their display
// is reachable.
TEST(PrivateHomeTest, TheTestProgramKeepsToAHomeOfItsOwn) {
    const auto home = variable("HOME");
    ASSERT_TRUE(home.has_value());
    if (const passwd* account = ::getpwuid(::getuid()); account != nullptr && account->pw_dir != nullptr) {
        EXPECT_NE(std::filesystem::path(*home), std::filesystem::path(account->pw_dir));
    }
    EXPECT_TRUE(std::filesystem::is_directory(*home));
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
        const auto folder = variable(name);
        ASSERT_TRUE(folder.has_value()) << name;
        EXPECT_TRUE(folder->starts_with(*home + "/")) << name << " is " << *folder;
    }
    EXPECT_EQ(variable("DBUS_SESSION_BUS_ADDRESS"), "unix:path=" + *home + "/no-session-bus");
    EXPECT_EQ(variable("DISPLAY"), std::nullopt);
}

// A death test's child is the test program started anew, which ends without tidying up: it keeps
// to the home its parent made (and removes) instead of leaving one of its own behind.
TEST(PrivateHomeTest, TheProgramStartedAgainForADeathTestKeepsToTheSameHome) {
    const std::string previousStyle = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto home = variable("HOME");
    ASSERT_TRUE(home.has_value());
    // The child runs this case anew up to the death test: it finds the parent's home here, as the
    // parent left it in the environment that the child inherits.
    const char* parentsHome = "TORVANE_PRIVATE_HOME_TESTS_PARENTS_HOME";
    ::setenv(parentsHome, home->c_str(), 0);
    EXPECT_EXIT(std::_Exit(variable("HOME") == variable(parentsHome) ? 0 : 1), ::testing::ExitedWithCode(0), "");
    ::unsetenv(parentsHome);
    GTEST_FLAG_SET(death_test_style, previousStyle);
}

}  // namespace
}  // namespace torvane::private_home_tests
