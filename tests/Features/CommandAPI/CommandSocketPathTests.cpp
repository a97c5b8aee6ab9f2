// Where the command socket lies in a session: one per build variant and X display, in the user's
// runtime folder, and which one a client or a second start talks to.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "Features/CommandAPI/CommandSocketLocator.hpp"
#include "Features/CommandAPI/CommandSocketPath.hpp"
#include "OS/FakeProcessInfo.hpp"
#include "OS/Linux/UserRuntimeFolder.hpp"
#include "TestSupport/TemporaryDirectory.hpp"

namespace torvane::command_socket_path_tests {
namespace {

constexpr std::string_view socketTestIdentifier = "dev.brandvik.Torvane";

TEST(CommandSocketPathTest, EachDisplayOfASessionHasASocketOfItsOwn) {
    const struct {
        CommandSocketPlace place;
        std::string path;
    } cases[] = {
        {{}, "/tmp/torvane.dev.brandvik.Torvane.sock"},
        {{"/run/user/1000", std::nullopt}, "/run/user/1000/torvane.dev.brandvik.Torvane.sock"},
        {{"/run/user/1000", ":0"}, "/run/user/1000/torvane.dev.brandvik.Torvane.display-0.sock"},
        {{"/run/user/1000", ":0.1"}, "/run/user/1000/torvane.dev.brandvik.Torvane.display-0.sock"},
        {{"/run/user/1000", ":12"}, "/run/user/1000/torvane.dev.brandvik.Torvane.display-12.sock"},
        {{"/tmp", "host.example:10.0"}, "/tmp/torvane.dev.brandvik.Torvane.display-host-example-10.sock"},
        {{"/tmp", "../../etc/x:1"}, "/tmp/torvane.dev.brandvik.Torvane.display-------etc-x-1.sock"},
        {{"/tmp", ""}, "/tmp/torvane.dev.brandvik.Torvane.sock"},
    };
    for (const auto& [place, path] : cases) {
        SCOPED_TRACE(place.display.value_or("(none)"));
        EXPECT_EQ(commandSocketPath(socketTestIdentifier, place), path);
    }
}

TEST(CommandSocketPathTest, AClientTalksToItsDisplaysSocketElseTheOnlyOne) {
    const std::string own = "torvane.dev.brandvik.Torvane.display-1.sock";
    const std::string other = "torvane.dev.brandvik.Torvane.display-0.sock";
    const std::string third = "torvane.dev.brandvik.Torvane.display-2.sock";
    const std::string bare = "torvane.dev.brandvik.Torvane.sock";
    const std::string debugVariant = "torvane.dev.brandvik.Torvane.debug.display-0.sock";
    const CommandSocketPlace onDisplay{"/run/user/7", ":1"};
    const CommandSocketPlace withoutDisplay{"/run/user/7", std::nullopt};
    const struct {
        CommandSocketPlace place;
        std::vector<std::string> names;
        std::string chosen;
    } cases[] = {
        {onDisplay, {other, own}, own},
        {onDisplay, {other}, other},
        {onDisplay, {other, third}, own},
        {onDisplay, {}, own},
        {onDisplay, {debugVariant}, own},
        {onDisplay, {"torvane.dev.brandvik.Torvane.display-0.x.sock", "torvane.dev.brandvik.TorvaneX.sock"}, own},
        {withoutDisplay, {other}, other},
        {withoutDisplay, {bare, other}, bare},
        {withoutDisplay, {debugVariant}, bare},
    };
    for (const auto& [place, names, chosen] : cases) {
        SCOPED_TRACE(::testing::PrintToString(names));
        EXPECT_EQ(chooseCommandSocket(socketTestIdentifier, place, names), "/run/user/7/" + chosen);
    }
    EXPECT_TRUE(isCommandSocketName("dev.brandvik.Torvane.debug", debugVariant));
}

void makeSocketFileAt(const std::filesystem::path& path) {
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(descriptor, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(descriptor);
}

TEST(CommandSocketPathTest, TheRuntimeFolderCountsOnlyWhenItIsTheUsersAloneAndClientsFindItsSockets) {
    testing::TemporaryDirectory root;
    const auto runtime = root.path() / "run";
    std::filesystem::create_directory(runtime);
    ::chmod(runtime.c_str(), 0700);
    const auto shared = root.path() / "shared";
    std::filesystem::create_directory(shared);
    ::chmod(shared.c_str(), 0755);
    std::filesystem::create_directory_symlink(runtime, root.path() / "link");
    std::ofstream(root.path() / "file") << "x";

    os::FakeProcessInfo process;
    const struct {
        std::optional<std::string> value;
        std::optional<std::filesystem::path> folder;
    } cases[] = {
        {runtime.string(), runtime},
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {"run", std::nullopt},
        {shared.string(), std::nullopt},
        {(root.path() / "link").string(), std::nullopt},
        {(root.path() / "file").string(), std::nullopt},
        {(root.path() / "missing").string(), std::nullopt},
    };
    for (const auto& [value, folder] : cases) {
        SCOPED_TRACE(value.value_or("(unset)"));
        process.setEnvironmentValue("XDG_RUNTIME_DIR", value);
        EXPECT_EQ(os::userRuntimeFolder(process), folder);
    }

    process.setEnvironmentValue("XDG_RUNTIME_DIR", runtime.string());
    process.setEnvironmentValue("DISPLAY", ":3.0");
    const auto own = ownCommandSocketPath(socketTestIdentifier, process);
    EXPECT_EQ(own, (runtime / "torvane.dev.brandvik.Torvane.display-3.sock").string());
    // Only sockets count: a plain file of the same name is no running program.
    std::ofstream(runtime / "torvane.dev.brandvik.Torvane.display-0.sock") << "x";
    EXPECT_EQ(os::socketNamesIn(runtime, "torvane.", ".sock"), std::vector<std::string>{});
    EXPECT_EQ(findCommandSocketPath(socketTestIdentifier, process), own);
    std::filesystem::remove(runtime / "torvane.dev.brandvik.Torvane.display-0.sock");
    makeSocketFileAt(runtime / "torvane.dev.brandvik.Torvane.display-0.sock");
    EXPECT_EQ(findCommandSocketPath(socketTestIdentifier, process), (runtime / "torvane.dev.brandvik.Torvane.display-0.sock").string());
    // A start on display 3 is a program of its own, not a second start of display 0's.
    EXPECT_EQ(secondStartCommandSocketPath(socketTestIdentifier, process), own);
    process.setEnvironmentValue("DISPLAY", std::nullopt);
    EXPECT_EQ(secondStartCommandSocketPath(socketTestIdentifier, process),
              (runtime / "torvane.dev.brandvik.Torvane.display-0.sock").string());
}

}  // namespace
}  // namespace torvane::command_socket_path_tests
