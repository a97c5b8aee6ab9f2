// Where the command socket lies in a session: one per build variant and X display, in the user's
// runtime folder, and which one a client or a second start talks to.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include <fmt/format.h>

#include "Features/CommandAPI/CommandSocketLocator.hpp"
#include "Features/CommandAPI/CommandSocketPath.hpp"
#include "OS/FakeProcessInfo.hpp"
#include "OS/Linux/LinuxLocalSockets.hpp"
#include "OS/Linux/UserRuntimeFolder.hpp"
#include "TestSupport/TemporaryDirectory.hpp"

namespace torvane::command_socket_path_tests {
namespace {

// The debug variant's identifier starts with this same text, so the tests below also check that
// the two are kept apart.
constexpr std::string_view socketTestIdentifier = "dev.brandvik.Torvane";

// The display's part of the name comes from the host and display number, without the screen: :0
// and :0.1 share display-0, and host.example:10.0 gives host-example-10. Dots, slashes and the
// colon after a host turn into dashes one for one, so ../../etc/x:1 puts six of them before etc
// and leaves no slash that could lead out of the folder. An unset or empty display adds no such
// part.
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

// The socket named for the client's own place wins if it is there, then the single other one of
// this program, and otherwise the own name again, though no file bears it. With display-0 and
// display-2 present, a client on :1 gets display-1, since neither of the others is a clear choice.
TEST(CommandSocketPathTest, AClientTalksToItsDisplaysSocketElseTheOnlyOne) {
    const std::string own = "torvane.dev.brandvik.Torvane.display-1.sock";
    const std::string other = "torvane.dev.brandvik.Torvane.display-0.sock";
    const std::string third = "torvane.dev.brandvik.Torvane.display-2.sock";
    const std::string bare = "torvane.dev.brandvik.Torvane.sock";
    // This name and the two near misses in the cases must not count as another display's socket:
    // one belongs to another variant, one has an extra dotted part after the display, and one runs
    // on past the identifier.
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
    // The same name is accepted under the debug identifier, so the cases above turn it down for
    // its variant and not for its form.
    EXPECT_TRUE(isCommandSocketName("dev.brandvik.Torvane.debug", debugVariant));
}

// Leaves a socket file with nobody listening: bind creates it and close does not remove it. The
// path must not exist yet, or bind fails. A failed ASSERT returns from this helper alone, and the
// calling test runs on.
void makeSocketFileAt(const std::filesystem::path& path) {
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(descriptor, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address is zeroed and the copy stops one byte short of the array, so the text stays
    // terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(descriptor);
}

// Checks first which XDG_RUNTIME_DIR values are accepted, then what a client and a second start
// choose as files come and go. The later steps build on each other through the same folder and
// environment, so their order matters.
TEST(CommandSocketPathTest, TheRuntimeFolderCountsOnlyWhenItIsTheUsersAloneAndClientsFindItsSockets) {
    testing::TemporaryDirectory root;
    const auto runtime = root.path() / "run";
    // The mode is set with chmod afterwards because what create_directory gives depends on the
    // umask.
    std::filesystem::create_directory(runtime);
    ::chmod(runtime.c_str(), 0700);
    const auto shared = root.path() / "shared";
    std::filesystem::create_directory(shared);
    ::chmod(shared.c_str(), 0755);
    // Points to the accepted folder, so what is refused below is the link itself.
    std::filesystem::create_directory_symlink(runtime, root.path() / "link");
    std::ofstream(root.path() / "file") << "x";

    os::FakeProcessInfo process;
    // Just the private 0700 folder is accepted. An unset, empty or relative value, a folder others
    // can read, a link, a plain file and a missing path all give no folder.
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
    const auto user = static_cast<std::uint32_t>(::geteuid());
    const auto own = ownCommandSocketPaths(socketTestIdentifier, process, user).front();
    EXPECT_EQ(own, (runtime / "torvane.dev.brandvik.Torvane.display-3.sock").string());
    // Only sockets count: a plain file of the same name is no running program.
    std::ofstream(runtime / "torvane.dev.brandvik.Torvane.display-0.sock") << "x";
    // The plain file is passed over, so the list is empty and the client falls back to the name
    // for display 3.
    EXPECT_EQ(os::socketNamesIn(runtime, "torvane.", ".sock", user), std::vector<std::string>{});
    EXPECT_EQ(findCommandSocketPath(socketTestIdentifier, process, user), own);
    // The plain file has to go first, as bind refuses a path that exists.
    std::filesystem::remove(runtime / "torvane.dev.brandvik.Torvane.display-0.sock");
    makeSocketFileAt(runtime / "torvane.dev.brandvik.Torvane.display-0.sock");
    // A client on display 3 takes display 0's socket as the only one there. The file is enough for
    // that choice; nothing is listening on it.
    EXPECT_EQ(findCommandSocketPath(socketTestIdentifier, process, user), (runtime / "torvane.dev.brandvik.Torvane.display-0.sock").string());
    // A start on display 3 is a program of its own, not a second start of display 0's.
    EXPECT_EQ(secondStartCommandSocketPath(socketTestIdentifier, process, user), own);
    // With no display of its own, a second start takes the lone socket just as a client does.
    process.setEnvironmentValue("DISPLAY", std::nullopt);
    EXPECT_EQ(secondStartCommandSocketPath(socketTestIdentifier, process, user),
              (runtime / "torvane.dev.brandvik.Torvane.display-0.sock").string());
}

// The candidates come in order: the runtime folder, /tmp, then a short name with the user's number
// in it. One too long for a socket address is left out, and where the folder is /tmp already the
// first two are the same path, listed once.
TEST(CommandSocketPathTest, WhereTheLongUsualPathDoesNotFitTheProgramListensInTmp) {
    // These 75 characters and the 44 of the slash and socket name for display 0 make 119, past the
    // limit of 107.
    const std::string longFolder = "/run/user/1000/" + std::string(60, 'r');
    // Takes the last candidate from the code under test instead of spelling it out; its prefix,
    // its length and how it varies by display and user are checked separately.
    const auto hashed = [](const CommandSocketPlace& place) { return commandSocketPaths(socketTestIdentifier, place, 1000).back(); };
    const struct {
        CommandSocketPlace place;
        std::vector<std::string> firstPaths;
    } cases[] = {
        {{"/run/user/1000", ":0"},
         {"/run/user/1000/torvane.dev.brandvik.Torvane.display-0.sock", "/tmp/torvane.dev.brandvik.Torvane.display-0.sock"}},
        {{longFolder, ":0"}, {"/tmp/torvane.dev.brandvik.Torvane.display-0.sock"}},
        {{"/tmp", ":0"}, {"/tmp/torvane.dev.brandvik.Torvane.display-0.sock"}},
        {{"/tmp", std::nullopt}, {"/tmp/torvane.dev.brandvik.Torvane.sock"}},
        {{"/tmp", "host-" + std::string(80, 'h') + ":0"}, {}},
    };
    for (const auto& [place, firstPaths] : cases) {
        SCOPED_TRACE(place.folder.string() + " " + place.display.value_or("(none)"));
        auto expected = firstPaths;
        expected.push_back(hashed(place));
        EXPECT_EQ(commandSocketPaths(socketTestIdentifier, place, 1000), expected);
        // The last resort is short and this user's own, whatever the identifier and display.
        EXPECT_TRUE(hashed(place).starts_with("/tmp/torvane-1000-"));
        // Sixteen characters stand between prefix and suffix, 39 in all, however long the display
        // is.
        EXPECT_EQ(hashed(place).size(), std::string("/tmp/torvane-1000-0123456789abcdef.sock").size());
    }
    EXPECT_NE(hashed({"/tmp", ":0"}), hashed({"/tmp", ":1"}));
    EXPECT_NE(commandSocketPaths(socketTestIdentifier, {"/tmp", ":0"}, 1001).back(), hashed({"/tmp", ":0"}));
    // Every path fits a socket address, the longest included.
    const CommandSocketPlace roomForAll{"/run/" + std::string(58, 'r'), ":0"};
    // The folder's 63 characters and the 44 after it make exactly 107, which with the terminator
    // fills the 108 bytes of sun_path, so all three candidates remain.
    const auto paths = commandSocketPaths(socketTestIdentifier, roomForAll, 1000);
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(paths.front().size(), 107u);
}

// In /tmp, which users share, the lock's name carries the user's number. The folder with a hundred
// r's is still used although a socket would not fit there, as a lock file's path is not bound by
// the length of a socket address.
TEST(CommandSocketPathTest, TheLockOfADisplayLiesBesideItsSocketAndInTmpIsTheUsersOwn) {
    const struct {
        CommandSocketPlace place;
        std::string lock;
    } cases[] = {
        {{"/run/user/1000", ":0"}, "/run/user/1000/torvane.dev.brandvik.Torvane.display-0.lock"},
        {{"/run/user/1000", std::nullopt}, "/run/user/1000/torvane.dev.brandvik.Torvane.lock"},
        {{"/run/user/1000/" + std::string(100, 'r'), ":0"},
         "/run/user/1000/" + std::string(100, 'r') + "/torvane.dev.brandvik.Torvane.display-0.lock"},
        {{"/tmp", ":0"}, "/tmp/torvane.dev.brandvik.Torvane.display-0.user-1000.lock"},
        {{"/tmp", std::nullopt}, "/tmp/torvane.dev.brandvik.Torvane.user-1000.lock"},
    };
    for (const auto& [place, lock] : cases) {
        SCOPED_TRACE(lock);
        EXPECT_EQ(commandInstanceLockPath(socketTestIdentifier, place, 1000), lock);
    }
    // A .sock ending is replaced by .lock; a name without that ending gets .lock added.
    EXPECT_EQ(instanceLockPathBeside("/run/t/command.sock"), "/run/t/command.lock");
    EXPECT_EQ(instanceLockPathBeside("/run/t/socket"), "/run/t/socket.lock");
}

TEST(CommandSocketPathTest, TheToolFindsTheProgramWhereverItHadToListen) {
    testing::TemporaryDirectory root;
    // Too long for the socket's name beside it.
    const auto runtime = root.path() / std::string(90, 'r');
    std::filesystem::create_directory(runtime);
    ::chmod(runtime.c_str(), 0700);
    os::FakeProcessInfo process;
    process.setEnvironmentValue("XDG_RUNTIME_DIR", runtime.string());
    // The process id keeps these names in /tmp apart from those of another run at the same time.
    process.setEnvironmentValue("DISPLAY", fmt::format("socket-path-test-{}:0", ::getpid()));
    const auto user = static_cast<std::uint32_t>(::geteuid());
    const auto paths = ownCommandSocketPaths(socketTestIdentifier, process, user);
    // The runtime folder's candidate is too long and drops out, which leaves the one in /tmp and
    // the last resort. The uses of front and back below rely on this count.
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths.front(), fmt::format("/tmp/torvane.dev.brandvik.Torvane.display-socket-path-test-{}-0.sock", ::getpid()));
    // Removes the files in /tmp on every way out of the test, including an ASSERT that returns
    // early. It holds a reference, so `paths` has to be declared before it.
    struct Cleanup {
        const std::vector<std::string>& paths;
        ~Cleanup() {
            for (const auto& path : paths) ::unlink(path.c_str());
        }
    } cleanup{paths};
    // An earlier run with the same process id may have left files here.
    for (const auto& path : paths) ::unlink(path.c_str());

    // Nothing runs: a client names where the program would listen first.
    EXPECT_EQ(findCommandSocketPath(socketTestIdentifier, process, user), paths.front());
    os::LinuxLocalSockets sockets;
    {
        // The block ends this listener before a plain file is written at the same path.
        auto listener = sockets.listen(paths.front(), 8);
        ASSERT_TRUE(listener);
        EXPECT_EQ(findCommandSocketPath(socketTestIdentifier, process, user), paths.front());
        EXPECT_EQ(secondStartCommandSocketPath(socketTestIdentifier, process, user), paths.front());
    }
    // Something else has the usual name in /tmp: the program listens at its own last resort, and
    // clients look there too.
    std::ofstream(paths.front()) << "in the way";
    // The plain file stays at the first path while this listens at the second, so client and
    // second start have to skip the one and take the other.
    auto listener = sockets.listen(paths.back(), 8);
    ASSERT_TRUE(listener);
    EXPECT_EQ(findCommandSocketPath(socketTestIdentifier, process, user), paths.back());
    EXPECT_EQ(secondStartCommandSocketPath(socketTestIdentifier, process, user), paths.back());
}

}  // namespace
}  // namespace torvane::command_socket_path_tests
