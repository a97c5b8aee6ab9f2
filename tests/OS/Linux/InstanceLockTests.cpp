// The lock that makes one start the program of a display: one holder at a time, never taken from
// what is not a file of this user's, and not handed down to the programs its holder starts.

#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "OS/Linux/InstanceLock.hpp"
#include "TestSupport/TemporaryDirectory.hpp"

// POSIX leaves it to the program to declare this variable. It is handed to posix_spawn below, so
// the child gets the environment of the tests.
extern char** environ;

namespace torvane::os::instance_lock_tests {
namespace {

// Gives each test a folder of its own, so nothing stands at the lock's path when the test begins.
class InstanceLockTest : public ::testing::Test {
protected:
    // Whether a process of its own (util-linux's flock) can take the lock now.
    bool anotherProcessCanTake() const {
        // With --nonblock a held lock makes flock fail at once instead of waiting. The command
        // "true" ends immediately, so a lock that was taken is given back before the call returns.
        const std::string command = "flock --nonblock '" + path.string() + "' true";
        return std::system(command.c_str()) == 0;
    }

    // Must stay declared before the path: members are initialized in this order, and the path is
    // built from the folder.
    torvane::testing::TemporaryDirectory directory;
    std::filesystem::path path = directory.path() / "torvane.test.display-0.lock";
};

TEST_F(InstanceLockTest, OneHolderAtATimeWhileTheFileStays) {
    std::optional<InstanceLock> first;
    {
        // The lock moves out of this result, which is then destroyed at the end of the block. The
        // checks below therefore also show that a moved-from lock releases nothing.
        auto taken = InstanceLock::acquire(path);
        ASSERT_TRUE(taken);
        first.emplace(std::move(*taken));
    }
    struct stat status {};
    ASSERT_EQ(::lstat(path.c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // This process already holds the lock and is refused all the same. Classic POSIX record locks
    // belong to the process and would let it through.
    const auto second = InstanceLock::acquire(path);
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().failure, InstanceLock::Failure::heldElsewhere);
    EXPECT_FALSE(anotherProcessCanTake());

    first.reset();
    // If a release deleted the file, one process could lock the old file while another locked a
    // new one at the same path.
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << "the file outlives its holder";
    EXPECT_TRUE(anotherProcessCanTake());
    EXPECT_TRUE(InstanceLock::acquire(path));
}

TEST_F(InstanceLockTest, WhatIsNotAFileOfThisUsersBlocksItAndIsSaid) {
    const auto target = directory.path() / "target";
    std::ofstream(target) << "kept";
    const struct {
        const char* name;
        void (*make)(const std::filesystem::path& at, const std::filesystem::path& target);
        PathOccupant::Kind kind;
    } cases[] = {
        {"a link to a file of ours",
         [](const auto& at, const auto& to) { std::filesystem::create_symlink(to, at); },
         PathOccupant::Kind::symbolicLink},
        {"a folder", [](const auto& at, const auto&) { std::filesystem::create_directory(at); }, PathOccupant::Kind::folder},
        {"a named pipe", [](const auto& at, const auto&) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
         PathOccupant::Kind::other},
        {"a socket",
         [](const auto& at, const auto&) {
             const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // The address is zeroed and the last byte is left out of the copy, so the path stays
             // terminated. It is bind that creates the socket's file, and closing the descriptor
             // leaves that file in place.
             std::strncpy(address.sun_path, at.c_str(), sizeof address.sun_path - 1);
             ASSERT_EQ(::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
             ::close(descriptor);
         },
         PathOccupant::Kind::socket},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left. For a symbolic link this removes the link and not its
        // target, which is still needed below.
        std::filesystem::remove_all(path);
        c.make(path, target);
        const auto refused = InstanceLock::acquire(path);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().failure, InstanceLock::Failure::blocked);
        // The kind is that of the link itself and not of the file it points to.
        EXPECT_EQ(refused.error().occupant, (PathOccupant{c.kind, static_cast<std::uint32_t>(::geteuid())}));
    }
    std::ifstream kept(target);
    // The target's text is unchanged, so nothing was emptied or written through the link.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");

    // Giving a file to another user takes root's rights, so this part runs only then.
    if (::geteuid() == 0) {
        // Another user's file, even one we could write to, is never taken.
        std::filesystem::remove_all(path);
        std::ofstream(path) << "";
        ::chmod(path.c_str(), 0666);
        ASSERT_EQ(::lchown(path.c_str(), 65534, 65534), 0);
        const auto refused = InstanceLock::acquire(path);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().failure, InstanceLock::Failure::blocked);
        EXPECT_EQ(refused.error().occupant, (PathOccupant{PathOccupant::Kind::regularFile, 65534}));
    }
}

TEST_F(InstanceLockTest, ProgramsTheHolderStartsDoNotKeepIt) {
    auto lock = InstanceLock::acquire(path);
    ASSERT_TRUE(lock);
    pid_t child = 0;
    char program[] = "/bin/sleep";
    char duration[] = "60";
    char* arguments[] = {program, duration, nullptr};
    // The child starts while the lock is held and with no file actions, so it inherits each
    // descriptor that is not marked close-on-exec. An flock lock lasts while any inherited copy is
    // open.
    ASSERT_EQ(::posix_spawn(&child, program, nullptr, nullptr, arguments, environ), 0);
    {
        // Moving the lock into a local that ends with the block releases it here, though the outer
        // variable lives on.
        const InstanceLock released = std::move(*lock);
    }
    // Asked while the child still sleeps; the child is ended and reaped before the result is
    // checked.
    const bool takenWhileTheChildRuns = anotherProcessCanTake();
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(takenWhileTheChildRuns) << "the started program kept the lock";
}

}  // namespace
}  // namespace torvane::os::instance_lock_tests
