/*
 * Runs the socket client against a peer in the test's own process, listening at the path the
 * client works out for a fixture in a temporary folder. The peer hands each request to a callback
 * and sends back what it returns, so a test decides what the client gets to read. Because both
 * ends share one process, the process that answers is the test itself, and snapshots carry its id
 * unless a test wants a mismatch. A peer has to be listening before the client sends; failed
 * exchanges come back as an error with a kind and a text. The socket path and folder rules are
 * tested without a connection.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>

#include "Features/CommandAPI/CommandSocketTestSupport.hpp"
#include "Features/Regression/FixtureIPCSocketClient.hpp"
#include "Features/Regression/LoopbackFixturePeer.hpp"
#include "OS/FakeProcessInfo.hpp"
#include "OS/Linux/LinuxLocalSockets.hpp"
#include "TestSupport/TemporaryDirectory.hpp"

namespace torvane::fixture_ipc_socket_client_tests {
namespace {

using Kind = FixtureIPCSocketClientError::Kind;
using testing::LoopbackFixturePeer;

// The process defaults to the test's own because that is who answers on the loopback socket; any
// other number makes the client refuse the snapshot.
FixtureIPCSnapshotPayload snapshotOf(FixtureIPCAppIdentity fixture, std::int64_t process = ::getpid()) {
    FixtureIPCSnapshotPayload snapshot;
    snapshot.fixture = fixture;
    snapshot.bundleIdentifier = fixtureBundleIdentifier(fixture);
    snapshot.displayName = std::string(fixtureAppName(fixture));
    snapshot.processIdentifier = process;
    snapshot.generation = 1;
    snapshot.lastEvent = "prepared";
    return snapshot;
}

// Answers every request as a well-behaved Safari fixture of this process would.
std::optional<std::string> answerAsSafari(const std::string& request) {
    // The request is decoded for its id, which the answer has to repeat or the client takes it for
    // the answer to something else.
    const auto decoded = decodeFixtureRequest(request);
    return encodeFixtureResponse(
        FixtureIPCResponse::success(decoded.requestID, "Ready.", "ready", snapshotOf(FixtureIPCAppIdentity::safari)));
}

class FixtureIPCSocketClientTests : public ::testing::Test {
protected:
    // Peer and client must meet at the same path, so it is built by the same function and from the
    // same folder the client is given.
    std::string safariPath() const {
        return FixtureIPCSocket::fixtureSocketPath(folder_.path(), fixtureBundleIdentifier(FixtureIPCAppIdentity::safari));
    }
    // Makes a new client for each call, so a test can choose a short timeout without affecting
    // others.
    FixtureIPCSocketClient client(Duration timeout = std::chrono::seconds(10)) {
        return FixtureIPCSocketClient(sockets_, folder_.path(), timeout);
    }
    static FixtureIPCRequest ping(std::string id = "req-1") { return {3, std::move(id), FixtureIPCCommand::ping}; }

    // The client's error for one exchange, or fails the test when there is none.
    FixtureIPCSocketClientError sendFailure(const FixtureIPCSocketClient& client, FixtureIPCAppIdentity fixture,
                                            std::optional<std::int64_t> process = std::nullopt) {
        // Catches the client's own error type alone; any other exception goes through and fails
        // the test by itself.
        try {
            client.send(ping(), fixture, process);
        } catch (const FixtureIPCSocketClientError& error) {
            return error;
        }
        // ADD_FAILURE records the failure but does not leave the function, so a stand-by error is
        // returned and the caller's checks still run.
        ADD_FAILURE() << "The exchange succeeded";
        return FixtureIPCSocketClientError(Kind::readFailed, "");
    }

    // A folder for each test, so sockets of different tests do not meet.
    testing::TemporaryDirectory folder_;
    os::LinuxLocalSockets sockets_;
};

TEST(FixtureIPCSocketTests, SocketPathsLiveInTheGivenFolder) {
    struct Row {
        std::string identifier, path;
    };
    // Blanks, underscores and slashes each become a hyphen, so "a b_c/d" gives "a-b-c-d" and a
    // slash cannot lead into another folder. Dots and the bytes of a non-ASCII letter stay. An
    // empty identifier still gives a path, with two dots in a row.
    const Row rows[] = {
        {"dev.brandvik.Torvane.fixture.safari", "/run/user/1000/torvane-fixture.dev.brandvik.Torvane.fixture.safari.sock"},
        {"a b_c/d", "/run/user/1000/torvane-fixture.a-b-c-d.sock"},
        {"caf\xC3\xA9", "/run/user/1000/torvane-fixture.caf\xC3\xA9.sock"},
        {"", "/run/user/1000/torvane-fixture..sock"},
    };
    for (const Row& row : rows) EXPECT_EQ(FixtureIPCSocket::fixtureSocketPath("/run/user/1000", row.identifier), row.path);
}

TEST(FixtureIPCSocketTests, FolderIsTheUsersRuntimeFolder) {
    // A runtime folder counts only when it is ours and closed to others.
    char pattern[] = "/tmp/torvane-runtime-XXXXXX";
    // mkdtemp makes the folder with mode 0700, which is the closed state the first check needs.
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    os::FakeProcessInfo process;
    process.setEnvironmentValue("XDG_RUNTIME_DIR", folder);
    EXPECT_EQ(FixtureIPCSocket::socketFolder(process, 1000), folder);
    ::chmod(folder.c_str(), 0755);
    // With mode 0755 others may list and enter the folder, so the variable is passed over for a
    // folder under /tmp that carries the user id.
    EXPECT_EQ(FixtureIPCSocket::socketFolder(process, 1000), "/tmp/torvane-fixtures-1000");
    // A relative value gets the same fallback as an open folder.
    process.setEnvironmentValue("XDG_RUNTIME_DIR", "relative/run");
    EXPECT_EQ(FixtureIPCSocket::socketFolder(process, 1000), "/tmp/torvane-fixtures-1000");
    ::rmdir(folder.c_str());
}

TEST_F(FixtureIPCSocketClientTests, RoundTrip) {
    LoopbackFixturePeer peer(sockets_, safariPath(), answerAsSafari);
    const auto response = client().send(ping("abc"), FixtureIPCAppIdentity::safari);
    EXPECT_TRUE(response.ok);
    EXPECT_EQ(response.requestID, "abc");
    ASSERT_TRUE(response.snapshot);
    EXPECT_EQ(response.snapshot->fixture, FixtureIPCAppIdentity::safari);
    // Pins the text that went over the socket, not just that the peer could decode it.
    EXPECT_EQ(peer.lastRequest(), R"({"version":3,"requestID":"abc","command":"ping"})");
}

TEST_F(FixtureIPCSocketClientTests, FailedCommandWithoutSnapshotIsReturned) {
    // A failure carries no snapshot, so there is no fixture or process to compare. The client
    // hands it back as a response and leaves "ok" to the caller instead of throwing.
    LoopbackFixturePeer peer(sockets_, safariPath(), [](const std::string& request) -> std::optional<std::string> {
        return encodeFixtureResponse(FixtureIPCResponse::failure(decodeFixtureRequest(request).requestID, "No.", "busy"));
    });
    const auto response = client().send(ping(), FixtureIPCAppIdentity::safari);
    EXPECT_FALSE(response.ok);
    EXPECT_EQ(response.code, "busy");
}

TEST_F(FixtureIPCSocketClientTests, MessageLimitIsOneMebibyteInclusive) {
    for (const std::size_t extra : {0, 1}) {
        // Made inside the loop, so the first peer is gone before the next one listens at the same
        // path.
        LoopbackFixturePeer peer(sockets_, safariPath(), [extra](const std::string& request) -> std::optional<std::string> {
            std::string answer = *answerAsSafari(request);
            // Padding keeps the JSON valid at both sizes, so one byte over the limit is refused
            // for its length and not for its content.
            answer.resize(FixtureIPCSocketClient::maximumMessageBytes + extra, ' ');  // JSON allows trailing blanks
            return answer;
        });
        if (extra == 0) {
            EXPECT_TRUE(client().send(ping(), FixtureIPCAppIdentity::safari).ok);
        } else {
            const auto error = sendFailure(client(), FixtureIPCAppIdentity::safari);
            EXPECT_EQ(error.kind(), Kind::responseTooLarge);
            EXPECT_STREQ(error.what(), "The fixture response exceeded the maximum message size.");
        }
    }
}

// A fixture answer edited after it was made, and what the client makes of it.
struct AnswerRow {
    std::string name;
    // Gets the decoded request so that an answer can repeat its id and be wrong in one respect
    // alone.
    std::function<std::string(const FixtureIPCRequest&)> answer;
    Kind kind;
    // Left empty where the text is not compared in full.
    std::string description;
};

TEST_F(FixtureIPCSocketClientTests, AnswersTheClientRefuses) {
    const auto safariAnswer = [](const FixtureIPCRequest& request) {
        return FixtureIPCResponse::success(request.requestID, "m", "c", snapshotOf(FixtureIPCAppIdentity::safari));
    };
    const AnswerRow rows[] = {
        {"version checked before the id",
         [&](const FixtureIPCRequest&) {
             // Both the version and the id are wrong here. The version error must win, because the
             // fields of another protocol version cannot be relied on to mean the same.
             auto response = safariAnswer({3, "other"});
             response.version = 2;
             return encodeFixtureResponse(response);
         },
         Kind::unsupportedResponseVersion, "The fixture returned unsupported protocol version 2."},
        {"another request id",
         [&](const FixtureIPCRequest&) { return encodeFixtureResponse(safariAnswer({3, "other"})); },
         Kind::mismatchedResponse, "The fixture response did not match the request."},
        {"no code", [](const FixtureIPCRequest& r) { return R"({"version":3,"requestID":")" + r.requestID + R"(","ok":false,"message":"m"})"; },
         Kind::decodingFailed, ""},
        {"not JSON", [](const FixtureIPCRequest&) { return std::string("hello"); }, Kind::decodingFailed, ""},
        {"nothing at all", [](const FixtureIPCRequest&) { return std::string(); }, Kind::emptyResponse,
         "The fixture closed the connection without a response."},
        {"a snapshot of another fixture",
         [](const FixtureIPCRequest& r) {
             // The request id is right, so the exchange passes the id check and fails on who the
             // snapshot says it is from.
             return encodeFixtureResponse(
                 FixtureIPCResponse::success(r.requestID, "m", "c", snapshotOf(FixtureIPCAppIdentity::mail)));
         },
         Kind::mismatchedFixture,
         "The fixture response came from mail (dev.brandvik.Torvane.fixture.mail) instead of "
         "dev.brandvik.Torvane.fixture.safari."},
        {"a snapshot naming another process",
         [](const FixtureIPCRequest& r) {
             // The fixture is right but the snapshot names process 1, while the socket was
             // answered by this process.
             return encodeFixtureResponse(
                 FixtureIPCResponse::success(r.requestID, "m", "c", snapshotOf(FixtureIPCAppIdentity::safari, 1)));
         },
         Kind::mismatchedFixture,
         "The fixture response of dev.brandvik.Torvane.fixture.safari reports process 1, but process " +
             std::to_string(::getpid()) + " answered."},
    };
    for (const AnswerRow& row : rows) {
        // One peer for each row, ended with the pass so the path is free again. The callback
        // refers to the row, which outlives it.
        LoopbackFixturePeer peer(sockets_, safariPath(), [&](const std::string& request) -> std::optional<std::string> {
            return row.answer(decodeFixtureRequest(request));
        });
        // No launched process is passed, so the row with process 1 is caught by comparing the
        // snapshot with the process that answered.
        const auto error = sendFailure(client(), FixtureIPCAppIdentity::safari);
        EXPECT_EQ(error.kind(), row.kind) << row.name << ": " << error.what();
        if (!row.description.empty()) {
            EXPECT_EQ(error.what(), row.description) << row.name;
        }
        // The rest of the text comes from the decoder and is not pinned, just the opening words.
        if (row.kind == Kind::decodingFailed) {
            EXPECT_TRUE(std::string(error.what()).starts_with("Could not decode the fixture response: ")) << error.what();
        }
    }
}

TEST_F(FixtureIPCSocketClientTests, SnapshotMustComeFromTheLaunchedProcess) {
    LoopbackFixturePeer peer(sockets_, safariPath(), answerAsSafari);
    EXPECT_TRUE(client().send(ping(), FixtureIPCAppIdentity::safari, ::getpid()).ok);
    // The snapshot and the answering process agree here, and the expected process alone is off by
    // one. This is a separate check from the one on the snapshot's own process id, with its own
    // text.
    const auto error = sendFailure(client(), FixtureIPCAppIdentity::safari, ::getpid() + 1);
    EXPECT_EQ(error.kind(), Kind::mismatchedFixture);
    // The process that answered, then the one launched.
    EXPECT_EQ(std::string(error.what()), "The fixture response of dev.brandvik.Torvane.fixture.safari came from process " +
                                             std::to_string(::getpid()) + ", not from process " +
                                             std::to_string(::getpid() + 1) + " that the harness launched.");
}

TEST_F(FixtureIPCSocketClientTests, NoFixtureListening) {
    // No peer is started, so the socket file does not exist and connecting gives ENOENT, which the
    // message must pass on together with the path.
    const auto error = sendFailure(client(), FixtureIPCAppIdentity::calendar);
    EXPECT_EQ(error.kind(), Kind::connectionFailed);
    const std::string path =
        FixtureIPCSocket::fixtureSocketPath(folder_.path(), fixtureBundleIdentifier(FixtureIPCAppIdentity::calendar));
    EXPECT_EQ(error.what(), "Could not connect to fixture socket at " + path + ": " + std::strerror(ENOENT));
}

TEST_F(FixtureIPCSocketClientTests, SilentFixtureTimesOut) {
    // An empty optional means no answer is sent. That differs from the empty string in the table
    // above, which the client reports as emptyResponse.
    LoopbackFixturePeer peer(sockets_, safariPath(), [](const std::string&) { return std::optional<std::string>(); });
    // 50 milliseconds instead of the helper's ten seconds, since the test waits the whole time
    // out.
    const auto error = sendFailure(client(std::chrono::milliseconds(50)), FixtureIPCAppIdentity::safari);
    EXPECT_EQ(error.kind(), Kind::readFailed);
    EXPECT_EQ(error.what(), std::string("Could not read the fixture response: ") + std::strerror(ETIMEDOUT));
}

TEST_F(FixtureIPCSocketClientTests, PathLengthLimit) {
    // Written out by hand, with its leading slash, so the length can be worked out before any path
    // is built.
    const std::string fixed = "/torvane-fixture.dev.brandvik.Torvane.fixture.safari.sock";
    // A folder that makes the socket path as long as a socket address takes, then one byte longer.
    constexpr std::size_t longest = os::localSocketPathLimit - 1;
    for (const std::size_t length : {longest, longest + 1}) {
        // The extra 1 is the slash between the temporary folder and the padding folder. For a
        // length of 107 and a folder path of 20, the fixed part of 57 leaves 107 - 20 - 57 - 1 =
        // 29. The numbers are unsigned, so the temporary folder's path has to be short enough to
        // leave room.
        const std::size_t padding = length - folder_.path().string().size() - fixed.size() - 1;
        const auto folder = folder_.path() / std::string(padding, 'f');
        std::filesystem::create_directories(folder);
        // The leading slash is dropped because joining an absolute path with "/" would replace the
        // folder instead of extending it.
        const std::string path = (folder / fixed.substr(1)).string();
        // Guards the sum above: with a wrong length the two cases would no longer sit on either
        // side of the limit.
        ASSERT_EQ(path.size(), length);
        FixtureIPCSocketClient client(sockets_, folder);
        if (length == longest) {
            LoopbackFixturePeer peer(sockets_, path, answerAsSafari);
            // Success also shows that the path put together here is the one the client works out
            // from the folder.
            EXPECT_TRUE(client.send(ping(), FixtureIPCAppIdentity::safari).ok);
        } else {
            // No peer listens here, yet the error is pathTooLong and not connectionFailed, so the
            // length is judged before the connection.
            const auto error = sendFailure(client, FixtureIPCAppIdentity::safari);
            EXPECT_EQ(error.kind(), Kind::pathTooLong);
            EXPECT_EQ(error.what(), "The fixture socket path is too long: " + path);
        }
    }
}

TEST_F(FixtureIPCSocketClientTests, PeerOfAnotherUserIsRefused) {
    LoopbackFixturePeer peer(sockets_, safariPath(), answerAsSafari);
    testing::StrangerSockets strangers;
    // The peer listens through the real sockets and just the client gets the other ones, so a
    // willing Safari fixture is there and the refusal comes from whose process the client takes it
    // to be.
    FixtureIPCSocketClient client(strangers, folder_.path());
    const auto error = sendFailure(client, FixtureIPCAppIdentity::safari);
    EXPECT_EQ(error.kind(), Kind::untrustedPeer);
    EXPECT_EQ(peer.lastRequest(), "");  // nothing was sent
}

}  // namespace
}  // namespace torvane::fixture_ipc_socket_client_tests
