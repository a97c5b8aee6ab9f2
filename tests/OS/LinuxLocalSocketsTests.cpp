/*
 * Runs Unix socket servers and clients against each other in one process, over a socket file in a
 * temporary folder. The tests cover who may take over a path, when a listener deletes its file,
 * how bytes and the end of a stream reach the other side, and how waits end by time-out, wake or
 * close. A listener serves either through the blocking accept() or through waitForActivity()
 * followed by acceptWaiting() and readAvailable(), which lets one thread look after several
 * connections. The last test checks the address builder at the limit of the path length.
 */
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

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
        // bind() creates the socket file and closing the descriptor does not delete it. As
        // listen() is never called, a later connect finds the file but no server.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        const auto length = makeUnixSocketAddress(path, address);
        ASSERT_TRUE(length);
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), *length), 0);
        ::close(fd);
    }

    torvane::testing::TemporaryDirectory directory;
    // Built from directory, so it must stay declared after it.
    std::string path = (directory.path() / "s.sock").string();
    LinuxLocalSockets sockets;
};

TEST_F(LinuxLocalSocketsTest, ReplacesAStaleSocketOfThisUser) {
    leaveStaleSocket(path);
    EXPECT_EQ(sockets.connect(path).error(), LocalConnectFailure::noServer);
    // Binding to an existing path fails on Linux, so listen() has to remove the stale file first.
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
    // The link leads to a stale socket of this user, which would be replaced if it stood at the
    // path itself. Being a link is enough for a refusal, and neither the link nor its target is
    // touched.
    std::filesystem::create_symlink(elsewhere, path);
    EXPECT_EQ(sockets.listen(path, 8).error(), LocalListenFailure::pathNotOwned);
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_TRUE(std::filesystem::exists(elsewhere));

    // Giving a file to another user takes root's rights, so this case is skipped for ordinary
    // users. The link is removed first so that the stale socket stands at the path itself and its
    // owner is what causes the refusal.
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
    // Leaving the scope destroyed the listener, which took its socket file with it.
    EXPECT_FALSE(std::filesystem::exists(path));

    auto first = sockets.listen(path, 8);
    ASSERT_TRUE(first);
    std::filesystem::remove(path);
    auto second = sockets.listen(path, 8);
    ASSERT_TRUE(second);
    // The path now holds the second listener's socket. The first must notice that the file is no
    // longer its own, or it would cut the second off from new clients.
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
    // Both ends live in this process, so both report its own effective user.
    EXPECT_EQ(accepted.connection->peerUserID(), ::geteuid());
    EXPECT_EQ((*client)->peerUserID(), ::geteuid());

    EXPECT_TRUE((*client)->writeAll("hello"));
    (*client)->finishWriting();
    // The limit of 5 is exactly the length of "hello", so a message that fills the limit still
    // counts as complete. The end is seen because the client has finished writing.
    const auto read = accepted.connection->readToEnd(5, std::chrono::seconds(5));
    EXPECT_EQ(read.status, LocalConnection::ReadStatus::complete);
    EXPECT_EQ(read.bytes, "hello");
    EXPECT_TRUE(accepted.connection->writeAll(""));
}

TEST_F(LinuxLocalSocketsTest, AConnectionAServerDoesNotTakeGivesUpAtItsTimeOut) {
    // A server that accepts nobody: its queue holds one connection, the next has to wait.
    auto listener = sockets.listen(path, 0);
    ASSERT_TRUE(listener);
    // This connect succeeds before any accept() call, because the listener's queue takes it. The
    // next one finds the queue full.
    auto queued = sockets.connect(path, std::chrono::milliseconds(10));
    ASSERT_TRUE(queued);
    EXPECT_EQ(sockets.connect(path, std::chrono::milliseconds(10)).error(), LocalConnectFailure::timedOut);
    // The client that gave up leaves the queued connection intact, and it can still be accepted.
    EXPECT_EQ((*listener)->accept().status, LocalListener::AcceptStatus::accepted);
}

TEST_F(LinuxLocalSocketsTest, AcceptEndsOnceClosed) {
    auto listener = sockets.listen(path, 8);
    ASSERT_TRUE(listener);
    (*listener)->close();
    EXPECT_EQ((*listener)->accept().status, LocalListener::AcceptStatus::closed);
}

TEST_F(LinuxLocalSocketsTest, OneThreadServesManyConnectionsWithoutWaitingOnAny) {
    using Watch = LocalListener::Watch;
    auto listener = sockets.listen(path, 8);
    ASSERT_TRUE(listener);
    LocalListener& serving = **listener;
    // With no client there, acceptWaiting() returns none instead of blocking, so a serving thread
    // can call it until the queue is empty.
    EXPECT_EQ(serving.acceptWaiting().status, LocalListener::AcceptStatus::none);
    // A zero duration makes this a mere look at the current state.
    EXPECT_FALSE(serving.waitForActivity({}, true, Duration::zero()).clientWaiting);

    auto quiet = sockets.connect(path);
    auto talker = sockets.connect(path);
    ASSERT_TRUE(quiet && talker);
    EXPECT_TRUE(serving.waitForActivity({}, true, std::chrono::seconds(10)).clientWaiting);
    // Connections come out in the order they were made: first belongs to quiet and second to
    // talker. The index expected below relies on this.
    auto first = serving.acceptWaiting();
    auto second = serving.acceptWaiting();
    ASSERT_EQ(first.status, LocalListener::AcceptStatus::accepted);
    ASSERT_EQ(second.status, LocalListener::AcceptStatus::accepted);
    EXPECT_EQ(serving.acceptWaiting().status, LocalListener::AcceptStatus::none);

    // Only the talker's bytes end the wait; the quiet client holds nothing up.
    ASSERT_TRUE((*talker)->writeAll("hello"));
    (*talker)->finishWriting();
    const Watch reading[] = {{first.connection.get(), false}, {second.connection.get(), false}};
    // ready holds positions in the given array, so 1 stands for the talker's connection.
    EXPECT_EQ(serving.waitForActivity(reading, false, std::chrono::seconds(10)).ready, std::vector<std::size_t>{1});
    std::string request;
    EXPECT_EQ(second.connection->readAvailable(request, 100), LocalConnection::Intake::ended);
    EXPECT_EQ(request, "hello");
    std::string nothing;
    // No bytes yet on a connection that is still open is reported as open, distinct from ended.
    EXPECT_EQ(first.connection->readAvailable(nothing, 100), LocalConnection::Intake::open);
    EXPECT_EQ(nothing, "");
    ASSERT_TRUE((*quiet)->writeAll("0123456789"));
    // Ten bytes against a limit of 4.
    EXPECT_EQ(first.connection->readAvailable(nothing, 4), LocalConnection::Intake::tooLarge);

    EXPECT_EQ(second.connection->writeAvailable("answer"), 6u);
    // Closing this end gives the talker the end of the stream that readToEnd() waits for.
    second.connection.reset();
    EXPECT_EQ((*talker)->readToEnd(100, std::chrono::seconds(10)).bytes, "answer");

    // Another thread's wake ends a wait that nothing else would end.
    std::thread waker([&] { serving.wake(); });
    const Watch stillQuiet[] = {{first.connection.get(), false}};
    // There is no time limit here, and the wake may come before or after the wait begins. A wake
    // that comes early must still end the wait, or the test would hang.
    const auto woken = serving.waitForActivity(stillQuiet, false, Duration::max());
    waker.join();
    EXPECT_TRUE(woken.ready.empty());
    EXPECT_FALSE(woken.closed);

    serving.close();
    EXPECT_TRUE(serving.waitForActivity(stillQuiet, true, Duration::max()).closed);
    EXPECT_EQ(serving.acceptWaiting().status, LocalListener::AcceptStatus::closed);
}

TEST(UnixSocketAddressTest, TakesEveryPathLinuxHasRoomFor) {
    sockaddr_un address{};
    // A marker to show that a refused path leaves the address untouched.
    address.sun_path[0] = 'x';
    EXPECT_FALSE(makeUnixSocketAddress(std::string(108, 'a'), address));
    EXPECT_EQ(address.sun_path[0], 'x');
    // sun_path has 108 bytes, and one goes to the closing zero: 107 characters fit and 108 do not.
    // The returned length counts that zero, hence the offset plus 108.
    const auto length = makeUnixSocketAddress(std::string(107, 'a'), address);
    ASSERT_TRUE(length);
    EXPECT_EQ(*length, offsetof(sockaddr_un, sun_path) + 108);
    EXPECT_EQ(address.sun_family, AF_UNIX);
    EXPECT_EQ(address.sun_path[107], '\0');
}

}  // namespace
}  // namespace torvane::os::linux_local_sockets_tests
