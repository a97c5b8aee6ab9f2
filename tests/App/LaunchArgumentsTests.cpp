/*
 * Runs parseLaunchArguments over two tables, one of command lines it accepts and one of those it
 * refuses. The result is a variant holding either the parsed arguments or a message, so each test
 * first asserts which one came back and then compares it whole.
 */
#include "App/LaunchArguments.hpp"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace torvane::launch_arguments_tests {
namespace {

TEST(LaunchArgumentsTest, OptionsAndURLsInTheOrderGiven) {
    constexpr auto x11 = DesktopBackendRequest::x11WhenAvailable;
    constexpr auto simulated = DesktopBackendRequest::simulated;
    // Naming a desktop file is enough to select the simulated desktop, whether the path follows as
    // its own argument or after an equals sign. URLs may stand on both sides of an option: in the
    // sixth row d.yaml goes to --desktop and the two URLs keep their order.
    const struct {
        std::vector<std::string> arguments;
        LaunchArguments parsed;
    } cases[] = {
        {{}, {.containerOptions = {.desktopBackend = x11}}},
        {{"--simulated-desktop"}, {.containerOptions = {.desktopBackend = simulated}}},
        {{"--desktop", "desk.yaml"}, {.containerOptions = {.desktopFile = "desk.yaml", .desktopBackend = simulated}}},
        {{"--command-socket", "/run/t.sock"},
         {.containerOptions = {.commandSocketPath = "/run/t.sock", .desktopBackend = x11}}},
        {{"--desktop=other.json", "--version"},
         {.containerOptions = {.desktopFile = "other.json", .desktopBackend = simulated}, .showsVersion = true}},
        {{"torvane-debug://status", "--desktop", "d.yaml", "torvane-debug://app/focus?name=A"},
         {.containerOptions = {.desktopFile = "d.yaml", .desktopBackend = simulated},
          .urls = {"torvane-debug://status", "torvane-debug://app/focus?name=A"}}},
        {{"mailto:someone@example.org"}, {.containerOptions = {.desktopBackend = x11}, .urls = {"mailto:someone@example.org"}}},
    };
    for (const auto& c : cases) {
        const auto parsed = parseLaunchArguments(c.arguments);
        // Stops the test on the wrong alternative, where std::get would throw.
        ASSERT_TRUE(std::holds_alternative<LaunchArguments>(parsed));
        EXPECT_EQ(std::get<LaunchArguments>(parsed), c.parsed);
    }
}

TEST(LaunchArgumentsTest, WrongArgumentsAreNamed) {
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"--desktop"}, "--desktop needs the path of a desktop description file."},
        {{"--command-socket"}, "--command-socket needs the path of the command socket."},
        {{"--verbose"}, "unknown argument \"--verbose\"."},
        {{"status"}, "unknown argument \"status\"."},
        {{"1abc://x"}, "unknown argument \"1abc://x\"."},
        {{":nothing"}, "unknown argument \":nothing\"."},
    };
    for (const auto& c : cases) {
        const auto parsed = parseLaunchArguments(c.arguments);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
        EXPECT_EQ(std::get<std::string>(parsed), c.message);
    }
}

}  // namespace
}  // namespace torvane::launch_arguments_tests
