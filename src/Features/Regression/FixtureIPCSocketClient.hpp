#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Features/Regression/FixtureIPCAppIdentity.hpp"
#include "Features/Regression/FixtureIPCRequest.hpp"
#include "Features/Regression/FixtureIPCResponse.hpp"
#include "Foundation/Clock.hpp"

namespace torvane {

namespace os {
class LocalSockets;
class ProcessInfo;
}  // namespace os

// Where the fixture apps listen: "torvane-fixture." + the bundle identifier (see
// `os::socketNameComponent`) + ".sock", inside a folder of this user's alone. A shared folder such
// as /tmp would let another user bind the path first and answer in a fixture's place.
struct FixtureIPCSocket {
    // The user's runtime folder, else "/tmp/torvane-fixtures-" + the user id, which the fixture
    // apps make owner-only before they bind in it.
    static std::filesystem::path socketFolder(const os::ProcessInfo& processInfo, std::uint32_t userID);
    static std::string fixtureSocketPath(const std::filesystem::path& folder, std::string_view bundleIdentifier);
};

// Why one exchange with a fixture failed. `what()` is the sentence for a person; the ones that
// carry an error number end with the system's text for it.
class FixtureIPCSocketClientError : public std::runtime_error {
public:
    enum class Kind {
        connectionFailed,
        decodingFailed,
        encodingFailed,
        pathTooLong,
        readFailed,
        socketCreationFailed,
        unsupportedResponseVersion,
        writeFailed,
        mismatchedResponse,
        responseTooLarge,
        emptyResponse,      // the fixture closed the connection without writing anything
        untrustedPeer,      // the socket is served by a process of another user
        mismatchedFixture,  // the snapshot is of another fixture, or from another process
    };

    FixtureIPCSocketClientError(Kind kind, std::string description)
        : std::runtime_error(std::move(description)), kind_(kind) {}

    Kind kind() const noexcept { return kind_; }

private:
    Kind kind_;
};

// One request and its answer per connection: connects to the fixture's socket, makes sure a
// process of this user serves it, writes the request, ends its sending side and reads the answer to
// its end (1 MiB at most), then checks the protocol version, the request id and that a snapshot
// comes from the fixture that was asked. A failed command (`ok` false) is returned like any other
// answer. Blocks the calling thread for up to `timeout` to connect and again to read: run it away
// from the main thread. Keeps no state between calls.
class FixtureIPCSocketClient {
public:
    static constexpr std::size_t maximumMessageBytes = 1024 * 1024;
    static constexpr Duration defaultTimeout = std::chrono::seconds(10);

    FixtureIPCSocketClient(os::LocalSockets& sockets, std::filesystem::path socketFolder,
                           Duration timeout = defaultTimeout);

    // `expectedProcessIdentifier` is the process the harness launched for `fixture`, when it knows
    // it. Throws `FixtureIPCSocketClientError`.
    FixtureIPCResponse send(const FixtureIPCRequest& request, FixtureIPCAppIdentity fixture,
                            std::optional<std::int64_t> expectedProcessIdentifier = std::nullopt) const;

    const std::filesystem::path& socketFolder() const { return socketFolder_; }

private:
    os::LocalSockets& sockets_;
    std::filesystem::path socketFolder_;
    Duration timeout_;
};

}  // namespace torvane
