#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Clock.hpp"
#include "Foundation/Expected.hpp"

namespace torvane::os {

// Local (Unix-domain) stream sockets at a path in the file system: the command socket, the fixture
// apps' sockets and their clients. Every call blocks its caller; none raises a signal when the
// other end has gone. A call that fails leaves the system's error number in the calling thread's
// errno (ETIMEDOUT for a time-out), for callers that tell the user the system's own reason.

// One connected stream; closed when destroyed. Use it from one thread at a time.
class LocalConnection {
public:
    enum class ReadStatus {
        complete,  // the other end ended its sending side; `bytes` holds everything it sent
        failed,    // a read error
        tooLarge,  // more than the limit arrived
        timedOut,  // the stream did not end in time
    };
    struct ReadResult {
        ReadStatus status = ReadStatus::failed;
        std::string bytes;
    };

    virtual ~LocalConnection() = default;

    // The user id of the process at the other end, as the kernel recorded it when the connection
    // was made; nothing when it cannot be read.
    virtual std::optional<std::uint32_t> peerUserID() const = 0;
    // The process id at the other end, recorded the same way; nothing when it cannot be read.
    virtual std::optional<std::int64_t> peerProcessID() const { return std::nullopt; }
    // Reads until the other end ends its sending side. `Duration::max()` waits for ever.
    virtual ReadResult readToEnd(std::size_t maximumBytes, Duration timeout) = 0;
    // Writes every byte; false when the stream broke (the other end gone, say).
    virtual bool writeAll(std::string_view bytes) = 0;
    // Ends this side's sending, so the other end reads the end of the stream.
    virtual void finishWriting() = 0;

    // For one thread that serves many connections (`LocalListener::waitForActivity`): reading and
    // writing what the stream takes now, never waiting.
    enum class Intake {
        open,      // everything that had come is in `bytes`; more may come
        ended,     // the other end ended its sending side; `bytes` holds everything it sent
        failed,    // a read error
        tooLarge,  // more than the limit has come
    };
    // Appends to `bytes` what has come and not been read yet.
    virtual Intake readAvailable(std::string& bytes, std::size_t maximumBytes) {
        static_cast<void>(bytes);
        static_cast<void>(maximumBytes);
        return Intake::failed;
    }
    // Writes as much of `bytes` as the stream takes now: the number written (perhaps none), or
    // nothing when the stream broke.
    virtual std::optional<std::size_t> writeAvailable(std::string_view bytes) {
        static_cast<void>(bytes);
        return std::nullopt;
    }
};

// A socket listening at a path. Destroying it closes it and removes the socket file, but only
// while the file at the path is still the one it created: a later server's socket stays.
class LocalListener {
public:
    enum class AcceptStatus {
        accepted,
        failed,
        closed,
        none,  // no client was waiting (`acceptWaiting` only)
    };
    struct AcceptResult {
        AcceptStatus status = AcceptStatus::failed;
        std::unique_ptr<LocalConnection> connection;  // set when accepted
    };

    virtual ~LocalListener() = default;

    virtual const std::string& path() const = 0;
    // Waits for the next client. After `close` (also one that comes while waiting) it returns
    // `closed` at once.
    virtual AcceptResult accept() = 0;
    // Stops accepting and wakes a waiting `accept` or `waitForActivity`; callable from any thread.
    virtual void close() = 0;

    // Serving many connections from one thread. A watch names a connection this listener
    // accepted and what it waits to do.
    struct Watch {
        LocalConnection* connection = nullptr;
        bool forWriting = false;  // else to read (which the other end's leaving also allows)
    };
    struct Activity {
        bool clientWaiting = false;
        bool closed = false;
        // The indexes of the watches whose connection can go on now.
        std::vector<std::size_t> ready;
    };
    // Waits until a client waits to be accepted (looked for only when `lookForClients`), one of
    // `watches` can go on, `wake` or `close` was called, or `timeout` has passed
    // (`Duration::max()` waits for ever). An interrupted wait returns early with nothing.
    virtual Activity waitForActivity(std::span<const Watch> watches, bool lookForClients, Duration timeout) = 0;
    // Ends the current or the next `waitForActivity` early; callable from any thread.
    virtual void wake() = 0;
    // Takes a client that is waiting, never waiting for one: `none` when there is none.
    virtual AcceptResult acceptWaiting() = 0;
};

enum class LocalListenFailure {
    socketCreationFailed,
    pathTooLong,   // the path does not fit a socket address; nothing at it was touched
    pathInUse,     // a server of this user answers at the path; it is left alone
    pathNotOwned,  // the path holds something other than a socket of this user; left alone
    bindFailed,
    listenFailed,
};

enum class LocalConnectFailure {
    socketCreationFailed,  // no descriptor could be had (the process's limit, say)
    pathTooLong,
    noServer,      // nothing listens at the path (no file, or a socket nobody serves)
    accessDenied,  // the socket file's permissions refuse this user
    timedOut,      // a server is there, but took no new connection in time (its queue is full)
    failed,
};

// The longest socket path, in bytes of UTF-8, is one less than this: the room a Linux socket
// address has for a path and its terminator.
inline constexpr std::size_t localSocketPathLimit = 108;

class LocalSockets {
public:
    virtual ~LocalSockets() = default;

    // The effective user id of this process: peers with another id are strangers.
    virtual std::uint32_t currentUserID() const = 0;

    // Creates a socket file at `path` that only its owner may use (no moment exists in which it
    // has wider permissions) and listens on it. An old socket file of this user that nobody
    // serves any more is replaced; a live server's socket and anything that is not a socket of
    // this user are never removed.
    virtual std::expected<std::unique_ptr<LocalListener>, LocalListenFailure> listen(const std::string& path,
                                                                                     int backlog) = 0;

    // Waits at most `timeout` for the server to take the connection; `Duration::max()` waits for
    // ever.
    virtual std::expected<std::unique_ptr<LocalConnection>, LocalConnectFailure> connect(const std::string& path,
                                                                                         Duration timeout) = 0;
    std::expected<std::unique_ptr<LocalConnection>, LocalConnectFailure> connect(const std::string& path) {
        return connect(path, Duration::max());
    }
};

}  // namespace torvane::os
