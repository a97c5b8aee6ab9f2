#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "OS/Linux/LinuxLocalSockets.hpp"
#include "OS/Linux/UnixSocketIO.hpp"
#include "TestSupport/TemporaryDirectory.hpp"

namespace torvane::os::linux_local_sockets_tests {
namespace {

class LinuxLocalSocketsTest : public ::testing::Test {
protected:
    // A socket file that nobody serves any more, as a crashed server leaves it.
    void leaveStaleSocket(const std::string& path) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        const auto length = makeUnixSocketAddress(path, address);
        ASSERT_TRUE(length);
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), *length), 0);
        ::close(fd);
    }

    torvane::testing::TemporaryDirectory directory;
    std::string path = (directory.path() / "s.sock").string();
    LinuxLocalSockets sockets;
};

TEST_F(LinuxLocalSocketsTest, ReplacesAStaleSocketOfThisUser) {
    leaveStaleSocket(path);
    EXPECT_EQ(sockets.connect(path).error(), LocalConnectFailure::noServer);
    auto listener = sockets.listen(path, 8);
    ASSERT_TRUE(listener);
    EXPECT_TRUE(sockets.connect(path).has_value());
}

TEST_F(LinuxLocalSocketsTest, LeavesEverythingElseAtThePathAlone) {
    std::ofstream(path) << "file";
    EXPECT_EQ(sockets.listen(path, 8).error(), LocalListenFailure::pathNotOwned);
    EXPECT_TRUE(std::filesystem::is_regular_file(path));

    std::filesystem::remove(path);
    const auto elsewhere = directory.path() / "elsewhere.sock";
    leaveStaleSocket(elsewhere.string());
    std::filesystem::create_symlink(elsewhere, path);
    EXPECT_EQ(sockets.listen(path, 8).error(), LocalListenFailure::pathNotOwned);
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_TRUE(std::filesystem::exists(elsewhere));

    if (::geteuid() == 0) {
        std::filesystem::remove(path);
        leaveStaleSocket(path);
        ASSERT_EQ(::lchown(path.c_str(), 65534, 65534), 0);
        EXPECT_EQ(sockets.listen(path, 8).error(), LocalListenFailure::pathNotOwned);
        EXPECT_TRUE(std::filesystem::is_socket(path));
    }
}

TEST_F(LinuxLocalSocketsTest, RemovesItsSocketFileOnlyWhileItIsStillTheOneItMade) {
    {
        auto listener = sockets.listen(path, 8);
        ASSERT_TRUE(listener);
    }
    EXPECT_FALSE(std::filesystem::exists(path));

    auto first = sockets.listen(path, 8);
    ASSERT_TRUE(first);
    std::filesystem::remove(path);
    auto second = sockets.listen(path, 8);
    ASSERT_TRUE(second);
    first->reset();
    EXPECT_TRUE(std::filesystem::is_socket(path));
    EXPECT_TRUE(sockets.connect(path).has_value());
}

TEST_F(LinuxLocalSocketsTest, TellsEachEndWhoIsAtTheOtherAndReadsToTheEnd) {
    auto listener = sockets.listen(path, 8);
    ASSERT_TRUE(listener);
    auto client = sockets.connect(path);
    ASSERT_TRUE(client);
    auto accepted = (*listener)->accept();
    ASSERT_EQ(accepted.status, LocalListener::AcceptStatus::accepted);
    EXPECT_EQ(accepted.connection->peerUserID(), ::geteuid());
    EXPECT_EQ((*client)->peerUserID(), ::geteuid());

    EXPECT_TRUE((*client)->writeAll("hello"));
    (*client)->finishWriting();
    const auto read = accepted.connection->readToEnd(5, std::chrono::seconds(5));
    EXPECT_EQ(read.status, LocalConnection::ReadStatus::complete);
    EXPECT_EQ(read.bytes, "hello");
    EXPECT_TRUE(accepted.connection->writeAll(""));
}

TEST_F(LinuxLocalSocketsTest, AConnectionAServerDoesNotTakeGivesUpAtItsTimeOut) {
    // A server that accepts nobody: its queue holds one connection, the next has to wait.
    auto listener = sockets.listen(path, 0);
    ASSERT_TRUE(listener);
    auto queued = sockets.connect(path, std::chrono::milliseconds(10));
    ASSERT_TRUE(queued);
    EXPECT_EQ(sockets.connect(path, std::chrono::milliseconds(10)).error(), LocalConnectFailure::timedOut);
    EXPECT_EQ((*listener)->accept().status, LocalListener::AcceptStatus::accepted);
}

TEST_F(LinuxLocalSocketsTest, AcceptEndsOnceClosed) {
    auto listener = sockets.listen(path, 8);
    ASSERT_TRUE(listener);
    (*listener)->close();
    EXPECT_EQ((*listener)->accept().status, LocalListener::AcceptStatus::closed);
}

TEST(UnixSocketAddressTest, KeepsThePathLimitOfEverySystem) {
    sockaddr_un address{};
    address.sun_path[0] = 'x';
    EXPECT_FALSE(makeUnixSocketAddress(std::string(104, 'a'), address));
    EXPECT_EQ(address.sun_path[0], 'x');
    const auto length = makeUnixSocketAddress(std::string(103, 'a'), address);
    ASSERT_TRUE(length);
    EXPECT_EQ(*length, offsetof(sockaddr_un, sun_path) + 104);
    EXPECT_EQ(address.sun_family, AF_UNIX);
    EXPECT_EQ(address.sun_path[103], '\0');
}

}  // namespace
}  // namespace torvane::os::linux_local_sockets_tests
