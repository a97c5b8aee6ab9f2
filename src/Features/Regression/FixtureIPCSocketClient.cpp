/*
 * Carries one request to a fixture app over a local socket and returns its checked answer. `send`
 * runs strictly forward: derive the path, connect, check the peer's user, encode, write, end the
 * sending side, read, decode, then compare version, request id and the snapshot's source. Failures
 * at these steps leave through `fail` with a kind of their own, so a returned response has passed
 * every check. The order decides which fault is reported when several apply.
 */
#include "Features/Regression/FixtureIPCSocketClient.hpp"

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "Features/CommandAPI/CommandMessageCoding.hpp"
#include "OS/LocalSocketPath.hpp"
#include "OS/LocalSockets.hpp"

namespace torvane {
namespace {

using Kind = FixtureIPCSocketClientError::Kind;

// Being `[[noreturn]]` lets the switch cases below end in a call to it without a `break`, and lets
// the code after a check rely on what was checked.
[[noreturn]] void fail(Kind kind, std::string description) { throw FixtureIPCSocketClientError(kind, std::move(description)); }

std::string systemText(int errorNumber) { return std::strerror(errorNumber); }

// A snapshot judged as one app's state must be that app's: a leftover fixture of an earlier run,
// or another fixture answering at this path, would otherwise be judged as the right one.
void checkSnapshotSource(const FixtureIPCResponse& response, FixtureIPCAppIdentity fixture,
                         std::optional<std::int64_t> peerProcess, std::optional<std::int64_t> expectedProcess) {
    // An answer without a snapshot, such as a failed command, claims no state, so there is nothing
    // to attribute.
    if (!response.snapshot) return;
    const FixtureIPCSnapshotPayload& snapshot = *response.snapshot;
    const std::string expectedBundle = fixtureBundleIdentifier(fixture);
    // Identity and bundle identifier are separate fields of the message and could disagree, so
    // both must match.
    if (snapshot.fixture != fixture || snapshot.bundleIdentifier != expectedBundle) {
        fail(Kind::mismatchedFixture,
             fmt::format("The fixture response came from {} ({}) instead of {}.", rawValue(snapshot.fixture),
                         snapshot.bundleIdentifier, expectedBundle));
    }
    // The system vouches for the peer; the snapshot names its process itself.
    if (peerProcess && snapshot.processIdentifier != *peerProcess) {
        fail(Kind::mismatchedFixture, fmt::format("The fixture response of {} reports process {}, but process {} answered.",
                                                  expectedBundle, snapshot.processIdentifier, *peerProcess));
    }
    // Catches a leftover that reports itself truthfully. If the harness launched process 500 but
    // process 400 answers and says 400, the check above passes and this one fails.
    if (expectedProcess && snapshot.processIdentifier != *expectedProcess) {
        fail(Kind::mismatchedFixture,
             fmt::format("The fixture response of {} came from process {}, not from process {} that the harness launched.",
                         expectedBundle, peerProcess.value_or(snapshot.processIdentifier), *expectedProcess));
    }
}

}  // namespace

std::filesystem::path FixtureIPCSocket::socketFolder(const os::ProcessInfo& processInfo, std::uint32_t userID) {
    if (auto folder = os::userRuntimeFolder(processInfo)) return *folder;
    return fmt::format("/tmp/torvane-fixtures-{}", userID);
}

std::string FixtureIPCSocket::fixtureSocketPath(const std::filesystem::path& folder, std::string_view bundleIdentifier) {
    return (folder / ("torvane-fixture." + os::socketNameComponent(bundleIdentifier) + ".sock")).string();
}

FixtureIPCSocketClient::FixtureIPCSocketClient(os::LocalSockets& sockets, std::filesystem::path socketFolder,
                                               Duration timeout)
    : sockets_(sockets), socketFolder_(std::move(socketFolder)), timeout_(timeout) {}

FixtureIPCResponse FixtureIPCSocketClient::send(const FixtureIPCRequest& request, FixtureIPCAppIdentity fixture,
                                                std::optional<std::int64_t> expectedProcessIdentifier) const {
    const std::string path = FixtureIPCSocket::fixtureSocketPath(socketFolder_, fixtureBundleIdentifier(fixture));
    auto connection = sockets_.connect(path, timeout_);
    if (!connection) {
        // Copied before anything else, because building the message strings may itself change
        // `errno`.
        const int errorNumber = errno;
        switch (connection.error()) {
            case os::LocalConnectFailure::pathTooLong:
                fail(Kind::pathTooLong, "The fixture socket path is too long: " + path);
            case os::LocalConnectFailure::socketCreationFailed:
                fail(Kind::socketCreationFailed, "Could not create the fixture socket: " + systemText(errorNumber));
            // These four share one kind; the system's text in the message is what tells them
            // apart.
            case os::LocalConnectFailure::noServer:
            case os::LocalConnectFailure::accessDenied:
            case os::LocalConnectFailure::timedOut:
            case os::LocalConnectFailure::failed: break;
        }
        fail(Kind::connectionFailed, fmt::format("Could not connect to fixture socket at {}: {}", path, systemText(errorNumber)));
    }
    // The first star unwraps the result, the second the pointer it holds to the connection.
    os::LocalConnection& stream = **connection;
    // Must come before the write, so that a process of another user never receives the request.
    if (stream.peerUserID() != sockets_.currentUserID()) {
        fail(Kind::untrustedPeer,
             fmt::format("The fixture socket at {} is served by another user's process; nothing was sent.", path));
    }

    std::string bytes;
    try {
        // Encoding follows the connection, so an unreachable fixture is reported before a number
        // that cannot be written.
        bytes = encodeFixtureRequest(request);
    } catch (const CommandMessageError& error) {
        fail(Kind::encodingFailed, std::string("Could not encode the fixture request: ") + error.what());
    }
    if (!stream.writeAll(bytes)) {
        const int errorNumber = errno;
        fail(Kind::writeFailed, "Could not write the fixture request: " + systemText(errorNumber));
    }
    // The end of our stream tells the fixture that the request is complete.
    stream.finishWriting();

    // The timeout starts afresh here: with the default, up to 10 seconds to connect may be
    // followed by up to 10 more to read.
    auto answer = stream.readToEnd(maximumMessageBytes, timeout_);
    // Saved right after the read for the same reason as above, though only the `failed` case uses
    // it.
    const int readError = errno;
    switch (answer.status) {
        case os::LocalConnection::ReadStatus::complete: break;
        case os::LocalConnection::ReadStatus::tooLarge:
            fail(Kind::responseTooLarge, "The fixture response exceeded the maximum message size.");
        case os::LocalConnection::ReadStatus::timedOut:
            // Names `ETIMEDOUT` itself instead of relying on what `errno` holds after a wait that
            // ran out.
            fail(Kind::readFailed, "Could not read the fixture response: " + systemText(ETIMEDOUT));
        case os::LocalConnection::ReadStatus::failed:
            fail(Kind::readFailed, "Could not read the fixture response: " + systemText(readError));
    }
    // Tested before decoding, since empty text is not JSON and would otherwise be reported as a
    // decoding fault.
    if (answer.bytes.empty()) fail(Kind::emptyResponse, "The fixture closed the connection without a response.");

    FixtureIPCResponse response;
    try {
        response = decodeFixtureResponse(answer.bytes);
    } catch (const CommandMessageError& error) {
        fail(Kind::decodingFailed, std::string("Could not decode the fixture response: ") + error.what());
    }
    if (response.version != FixtureIPCProtocol::version) {
        fail(Kind::unsupportedResponseVersion,
             fmt::format("The fixture returned unsupported protocol version {}.", response.version));
    }
    if (response.requestID != request.requestID) {
        fail(Kind::mismatchedResponse, "The fixture response did not match the request.");
    }
    // Comes last, once the answer is known to belong to this request. The peer's process id may be
    // absent, and that comparison is then skipped.
    checkSnapshotSource(response, fixture, stream.peerProcessID(), expectedProcessIdentifier);
    return response;
}

}  // namespace torvane
