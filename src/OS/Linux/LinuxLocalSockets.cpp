/*
 * Serves and reaches Unix stream sockets bound to file paths. Listening inspects what is at the
 * path, clears away a stale socket, binds owner-only and remembers the new file's device and
 * inode, so that the listener later removes just its own file. A server either blocks in `accept`
 * or runs a loop around `waitForActivity`, `acceptWaiting` and the non-blocking reads and writes.
 * An atomic flag and an event descriptor let another thread close or wake that loop. Failures
 * leave their reason in `errno` in several places, so the order of calls around it matters.
 */
#include "OS/Linux/LinuxLocalSockets.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <utility>

#include "OS/Linux/UnixSocketIO.hpp"

namespace torvane::os {
namespace {

// Owns one descriptor and closes it once.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    // The source is left at -1, so its destructor does not close the descriptor that moved here.
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

// The socket is blocking: methods that must not wait pass MSG_DONTWAIT or poll first. SOCK_CLOEXEC
// keeps it out of programs this process starts.
Descriptor newStreamSocket() { return Descriptor(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)); }

// Tells one socket file from a later one at the same path, which the path alone cannot do.
struct SocketFileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const SocketFileIdentity&) const = default;
};

std::optional<SocketFileIdentity> socketFileIdentity(const std::string& path) {
    struct stat status {};
    // `lstat` looks at a link itself, so a link put at the path is not taken for the socket it
    // points to.
    if (::lstat(path.c_str(), &status) != 0 || !S_ISSOCK(status.st_mode)) return std::nullopt;
    return SocketFileIdentity{status.st_dev, status.st_ino};
}

// Removes the file at `path` only while it is the socket file `identity` names, so a socket that a
// later server bound at the same path survives the earlier one's exit.
void removeIfStillOurs(const std::string& path, const SocketFileIdentity& identity) {
    // A missing file gives an empty value, which equals no identity, so nothing is unlinked then.
    if (socketFileIdentity(path) == identity) ::unlink(path.c_str());
}

class LinuxLocalConnection final : public LocalConnection {
public:
    explicit LinuxLocalConnection(Descriptor descriptor) : descriptor_(std::move(descriptor)) {}

    // The kernel records these credentials when the connection is made, so they come from the
    // system and not from anything the peer sends.
    std::optional<std::uint32_t> peerUserID() const override {
        ucred credentials{};
        socklen_t length = sizeof(credentials);
        if (::getsockopt(descriptor_.get(), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
            length != sizeof(credentials)) {
            return std::nullopt;
        }
        return static_cast<std::uint32_t>(credentials.uid);
    }

    std::optional<std::int64_t> peerProcessID() const override {
        ucred credentials{};
        socklen_t length = sizeof(credentials);
        // The process ID can be 0 when the peer lives in a PID namespace not visible from here;
        // that counts as unknown.
        if (::getsockopt(descriptor_.get(), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
            length != sizeof(credentials) || credentials.pid <= 0) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(credentials.pid);
    }

    // Collects bytes until the peer ends its sending side. The time-out covers the whole read, not
    // each piece, so a peer that sends slowly cannot stretch it. On a time-out, a failure or too
    // much data, the bytes read so far are dropped.
    ReadResult readToEnd(std::size_t maximumBytes, Duration timeout) override {
        using Steady = std::chrono::steady_clock;
        const bool waitsForEver = timeout == Duration::max();
        // The endless case is kept apart because adding the largest duration to the current time
        // would overflow.
        const auto deadline = waitsForEver ? Steady::time_point::max() : Steady::now() + timeout;
        ReadResult result;
        char buffer[4096];
        for (;;) {
            int pollTimeout = -1;
            if (!waitsForEver) {
                // Rounded up: 0.4 ms left becomes a wait of 1 ms, where rounding down would give 0
                // and report the time-out early.
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Steady::now());
                if (left.count() <= 0) {
                    errno = ETIMEDOUT;
                    return {ReadStatus::timedOut, {}};
                }
                // Long waits are cut into slices that fit an int: 150 s is waited as 60, 60 and 30
                // s, with the deadline checked in between.
                pollTimeout = static_cast<int>(std::min<std::int64_t>(left.count(), 60'000));
            }
            pollfd waiting{descriptor_.get(), POLLIN, 0};
            const int ready = ::poll(&waiting, 1, pollTimeout);
            if (ready < 0) {
                if (errno == EINTR) continue;
                return {ReadStatus::failed, {}};
            }
            if (ready == 0) continue;  // the deadline is checked at the top
            // A hang-up also ends the poll, and this call then tells an orderly end (0) from an
            // error.
            const ssize_t count = ::recv(descriptor_.get(), buffer, sizeof(buffer), 0);
            if (count < 0) {
                if (errno == EINTR || errno == EAGAIN) continue;
                return {ReadStatus::failed, {}};
            }
            if (count == 0) {
                result.status = ReadStatus::complete;
                return result;
            }
            // Checked before appending, so exactly `maximumBytes` is accepted and one byte more is
            // refused.
            if (result.bytes.size() + static_cast<std::size_t>(count) > maximumBytes) return {ReadStatus::tooLarge, {}};
            result.bytes.append(buffer, static_cast<std::size_t>(count));
        }
    }

    bool writeAll(std::string_view bytes) override { return os::writeAll(bytes, descriptor_.get()); }

    // Shuts the sending side alone: the peer's `readToEnd` completes, while its answer can still
    // be read here.
    void finishWriting() override { ::shutdown(descriptor_.get(), SHUT_WR); }

    // Takes what has arrived without waiting and appends it to `bytes`. Bytes may have been added
    // whatever the result, so the caller has to look at them on `ended` too. The limit counts what
    // `bytes` already held: with 4096 held and a limit of 5000, a further 1000 bytes give
    // `tooLarge` and are not appended, though they are gone from the socket.
    Intake readAvailable(std::string& bytes, std::size_t maximumBytes) override {
        char buffer[4096];
        for (;;) {
            const ssize_t count = ::recv(descriptor_.get(), buffer, sizeof(buffer), MSG_DONTWAIT);
            if (count < 0) {
                if (errno == EINTR) continue;
                if (errno == EAGAIN || errno == EWOULDBLOCK) return Intake::open;
                return Intake::failed;
            }
            if (count == 0) return Intake::ended;
            if (bytes.size() + static_cast<std::size_t>(count) > maximumBytes) return Intake::tooLarge;
            bytes.append(buffer, static_cast<std::size_t>(count));
        }
    }

    // Returns how many bytes the socket took, which may be fewer than given, or 0 when its buffer
    // is full; the caller keeps the rest for a later call. Nothing is returned on a failure, even
    // if earlier rounds sent some bytes.
    std::optional<std::size_t> writeAvailable(std::string_view bytes) override {
        std::size_t written = 0;
        while (written < bytes.size()) {
            // MSG_NOSIGNAL turns writing to a closed peer into an EPIPE error; otherwise SIGPIPE
            // would by default end the process.
            const ssize_t count =
                ::send(descriptor_.get(), bytes.data() + written, bytes.size() - written, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (count < 0) {
                if (errno == EINTR) continue;
                if (errno == EAGAIN || errno == EWOULDBLOCK) break;
                return std::nullopt;
            }
            written += static_cast<std::size_t>(count);
        }
        return written;
    }

    int descriptor() const { return descriptor_.get(); }

private:
    Descriptor descriptor_;
};

// A poll time-out in milliseconds, rounded up so a wait never ends just before its deadline.
int pollMilliseconds(Duration timeout) {
    // A negative time-out makes `poll` wait without limit, and 0 makes it return at once.
    if (timeout == Duration::max()) return -1;
    if (timeout <= Duration::zero()) return 0;
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(timeout).count();
    return static_cast<int>(std::min<std::int64_t>(milliseconds, INT_MAX));
}

class LinuxLocalListener final : public LocalListener {
public:
    LinuxLocalListener(Descriptor descriptor, std::string path, SocketFileIdentity identity, Descriptor wakeUps)
        : descriptor_(std::move(descriptor)), path_(std::move(path)), identity_(identity), wakeUps_(std::move(wakeUps)) {}

    ~LinuxLocalListener() override {
        // Unlinked before the socket closes: while it is open its inode stays in use, so a newer
        // file at the path cannot have the same number and be taken for ours.
        removeIfStillOurs(path_, identity_);
        descriptor_.reset();
    }

    const std::string& path() const override { return path_; }

    // Blocks until a client comes or `close` is called from another thread. A client that gave up
    // while queued is passed over.
    AcceptResult accept() override {
        for (;;) {
            if (closed_.load()) return {AcceptStatus::closed, nullptr};
            Descriptor connection(::accept4(descriptor_.get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (connection) {
                return {AcceptStatus::accepted, std::make_unique<LinuxLocalConnection>(std::move(connection))};
            }
            if (errno == EINTR || errno == ECONNABORTED) continue;
            // The shutdown in `close` makes the waiting call fail; the flag tells that apart from
            // a real failure.
            return {closed_.load() ? AcceptStatus::closed : AcceptStatus::failed, nullptr};
        }
    }

    void close() override {
        // Set before the shutdown and the wake-up, so a thread that either one rouses already
        // finds the flag set.
        closed_.store(true);
        // Closing a descriptor does not wake a thread waiting in accept on Linux; shutting the
        // socket down does, and the descriptor itself stays valid until the listener is destroyed.
        ::shutdown(descriptor_.get(), SHUT_RDWR);
        // Rouses a thread in `waitForActivity`, which may be waiting without looking at the
        // listening socket.
        wake();
    }

    // Waits for a client, a ready watch, a wake-up or the time-out, and reports what it found
    // without accepting, reading or writing. `ready` holds positions in `watches`, so the caller
    // must keep that order until it has used them.
    Activity waitForActivity(std::span<const Watch> watches, bool lookForClients, Duration timeout) override {
        Activity activity;
        if (closed_.load()) {
            activity.closed = true;
            return activity;
        }
        // The wake-ups first, then the listening socket (when looked at), then the watches.
        std::vector<pollfd> waiting;
        waiting.reserve(watches.size() + 2);
        waiting.push_back({wakeUps_.get(), POLLIN, 0});
        // With clients looked for, entry 0 is the wake-ups, entry 1 the listening socket and entry
        // 2 the first watch, so watch 1 is entry 3; without them it is entry 2.
        const std::size_t firstWatch = lookForClients ? 2 : 1;
        if (lookForClients) waiting.push_back({descriptor_.get(), POLLIN, 0});
        for (const auto& watch : watches) {
            const auto* connection = dynamic_cast<const LinuxLocalConnection*>(watch.connection);
            // Anything but our own connection cannot be waited on: it counts as ready, so its
            // next call says what it is.
            waiting.push_back({connection ? connection->descriptor() : -1,
                               static_cast<short>(watch.forWriting ? POLLOUT : POLLIN), 0});
        }
        const int count = ::poll(waiting.data(), waiting.size(), pollMilliseconds(timeout));
        // An interrupted wait reports no activity, like a time-out; the caller's next round waits
        // again.
        if (count < 0) return activity;
        if ((waiting[0].revents & POLLIN) != 0) {
            std::uint64_t ignored = 0;
            // One read resets the counter to 0 however many wake-ups it holds; the next fails at
            // once because the descriptor does not block. Left undrained, it would end every later
            // wait immediately.
            while (::read(wakeUps_.get(), &ignored, sizeof(ignored)) > 0) {
            }
        }
        // Read after the draining: `close` sets the flag before it writes its wake-up, so a
        // wake-up used up here cannot hide a close.
        activity.closed = closed_.load();
        // Any event counts, errors included, so that the accepting call finds out what happened.
        if (lookForClients) activity.clientWaiting = waiting[1].revents != 0;
        for (std::size_t index = 0; index < watches.size(); ++index) {
            const pollfd& watched = waiting[firstWatch + index];
            // Hang-ups and errors count as ready too, since the next read or write reports them.
            // `poll` skips negative descriptors, so these are added by hand.
            if (watched.fd < 0 || watched.revents != 0) activity.ready.push_back(index);
        }
        return activity;
    }

    // The count stays until it is drained, so a wake-up sent before the wait begins still ends it.
    void wake() override {
        const std::uint64_t one = 1;
        // A full counter already wakes the waiter; nothing is lost.
        static_cast<void>(::write(wakeUps_.get(), &one, sizeof(one)));
    }

    // Takes one client if there is one and answers `none` otherwise, for a loop that was told
    // `clientWaiting`.
    AcceptResult acceptWaiting() override {
        if (closed_.load()) return {AcceptStatus::closed, nullptr};
        for (;;) {
            // The listening socket blocks for `accept`: ask first whether anyone waits.
            pollfd waiting{descriptor_.get(), POLLIN, 0};
            const int ready = ::poll(&waiting, 1, 0);
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) return {ready == 0 ? AcceptStatus::none : AcceptStatus::failed, nullptr};
            Descriptor connection(::accept4(descriptor_.get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (connection) {
                return {AcceptStatus::accepted, std::make_unique<LinuxLocalConnection>(std::move(connection))};
            }
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return {closed_.load() ? AcceptStatus::closed : AcceptStatus::failed, nullptr};
        }
    }

private:
    Descriptor descriptor_;
    std::string path_;
    SocketFileIdentity identity_;
    // Atomic because `close` may set it while another thread waits in `accept` or
    // `waitForActivity`. It is not set back.
    std::atomic<bool> closed_ = false;
    // An event counter descriptor: writes add to it, and it polls as readable while above 0.
    Descriptor wakeUps_;
};

enum class ExistingFile { none, staleSocket, liveSocket, foreign };

// What is at the path: nothing, a socket of ours that nobody serves, one a server answers on, or
// something we must not touch (another user's file, or no socket at all).
ExistingFile inspectExistingFile(const std::string& path, const sockaddr_un& address, socklen_t length) {
    struct stat status {};
    // Whatever made this fail, the later bind meets the same path and reports the trouble.
    if (::lstat(path.c_str(), &status) != 0) return ExistingFile::none;
    if (!S_ISSOCK(status.st_mode) || status.st_uid != ::geteuid()) return ExistingFile::foreign;
    // Non-blocking, so a server with a full queue answers EAGAIN instead of holding the probe up.
    Descriptor probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!probe) return ExistingFile::liveSocket;  // cannot tell, so do not take it
    // A live server sees this probe as a client that leaves without sending anything.
    if (::connect(probe.get(), reinterpret_cast<const sockaddr*>(&address), length) == 0) {
        return ExistingFile::liveSocket;
    }
    switch (errno) {
    case ECONNREFUSED: return ExistingFile::staleSocket;
    case ENOENT: return ExistingFile::none;  // removed meanwhile
    default: return ExistingFile::liveSocket;  // a full backlog (EAGAIN) is a busy live server
    }
}

// Zero waits for ever.
void setSendTimeout(int descriptor, Duration timeout) {
    const auto microseconds = std::chrono::duration_cast<std::chrono::microseconds>(timeout).count();
    timeval value{};
    // 1,500,000 microseconds become 1 s and 500,000 microseconds; the second field must stay below
    // a million.
    value.tv_sec = static_cast<time_t>(microseconds / 1'000'000);
    value.tv_usec = static_cast<suseconds_t>(microseconds % 1'000'000);
    // A time-out that rounds down to nothing would mean "for ever".
    if (timeout > Duration::zero() && value.tv_sec == 0 && value.tv_usec == 0) value.tv_usec = 1;
    ::setsockopt(descriptor, SOL_SOCKET, SO_SNDTIMEO, &value, sizeof(value));
}

// Binds with a umask that leaves the new socket file owner-only from its first moment. The umask
// is process-wide, so a file another thread creates in these few instructions is made stricter,
// never looser.
bool bindOwnerOnly(int descriptor, const sockaddr_un& address, socklen_t length) {
    // Linux gives a new socket file mode 0777 less the umask, and 0777 without 0177 is 0600.
    const mode_t previous = ::umask(0177);
    const int result = ::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), length);
    const int bindError = errno;
    ::umask(previous);
    errno = bindError;
    return result == 0;
}

}  // namespace

std::uint32_t LinuxLocalSockets::currentUserID() const { return static_cast<std::uint32_t>(::geteuid()); }

// The order matters: the path is inspected before binding, and the file's identity is taken right
// after it, so that later failures and the listener's end can remove the right file. Early returns
// close both descriptors through their owners.
std::expected<std::unique_ptr<LocalListener>, LocalListenFailure> LinuxLocalSockets::listen(const std::string& path,
                                                                                            int backlog) {
    Descriptor descriptor = newStreamSocket();
    Descriptor wakeUps(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!descriptor || !wakeUps) return std::unexpected(LocalListenFailure::socketCreationFailed);
    sockaddr_un address{};
    const auto length = makeUnixSocketAddress(path, address);
    if (!length) return std::unexpected(LocalListenFailure::pathTooLong);

    switch (inspectExistingFile(path, address, *length)) {
    case ExistingFile::none: break;
    case ExistingFile::staleSocket: ::unlink(path.c_str()); break;
    case ExistingFile::liveSocket: return std::unexpected(LocalListenFailure::pathInUse);
    case ExistingFile::foreign: return std::unexpected(LocalListenFailure::pathNotOwned);
    }

    // Bind refuses a path that exists, so a file made there since the inspection is not
    // overwritten.
    if (!bindOwnerOnly(descriptor.get(), address, *length)) return std::unexpected(LocalListenFailure::bindFailed);
    // Without an identity the file could not be recognised at the end, so a file that is already
    // gone or replaced counts as a failed bind.
    const auto identity = socketFileIdentity(path);
    if (!identity) return std::unexpected(LocalListenFailure::bindFailed);
    if (::listen(descriptor.get(), backlog) != 0) {
        // Bind has already made the file, and no listener exists yet to remove it.
        removeIfStillOurs(path, *identity);
        return std::unexpected(LocalListenFailure::listenFailed);
    }
    return std::make_unique<LinuxLocalListener>(std::move(descriptor), path, *identity, std::move(wakeUps));
}

std::expected<std::unique_ptr<LocalConnection>, LocalConnectFailure> LinuxLocalSockets::connect(
    const std::string& path, Duration timeout) {
    sockaddr_un address{};
    const auto length = makeUnixSocketAddress(path, address);
    if (!length) return std::unexpected(LocalConnectFailure::pathTooLong);
    Descriptor descriptor = newStreamSocket();
    if (!descriptor) return std::unexpected(LocalConnectFailure::socketCreationFailed);
    // A connection waits while the server's queue is full; the send time-out bounds that wait on
    // a local stream socket, and is taken off again once connected.
    const bool bounded = timeout != Duration::max();
    if (bounded) setSendTimeout(descriptor.get(), timeout);
    if (::connect(descriptor.get(), reinterpret_cast<const sockaddr*>(&address), *length) != 0) {
        const int connectError = errno;
        descriptor.reset();
        errno = connectError;  // for the caller, past the close
        switch (connectError) {
        case ENOENT:
        // A socket file that outlived its server refuses connections, which means the same to the
        // caller as no file.
        case ECONNREFUSED: return std::unexpected(LocalConnectFailure::noServer);
        case EACCES:
        case EPERM: return std::unexpected(LocalConnectFailure::accessDenied);
        // On a blocking local socket this means the send time-out ran out while the queue was
        // full, so `errno` is changed to say so.
        case EAGAIN: errno = ETIMEDOUT; return std::unexpected(LocalConnectFailure::timedOut);
        default: return std::unexpected(LocalConnectFailure::failed);
        }
    }
    if (bounded) setSendTimeout(descriptor.get(), Duration::zero());
    return std::make_unique<LinuxLocalConnection>(std::move(descriptor));
}

}  // namespace torvane::os
