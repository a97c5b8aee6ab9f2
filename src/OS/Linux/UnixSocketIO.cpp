/*
 * Prepares addresses for Unix-domain sockets and sends whole buffers over a connected one,
 * reporting failure through the return value.
 */
#include "OS/Linux/UnixSocketIO.hpp"

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "OS/LocalSockets.hpp"

namespace torvane::os {

std::optional<socklen_t> makeUnixSocketAddress(std::string_view path, sockaddr_un& address) {
    static_assert(sizeof(address.sun_path) >= localSocketPathLimit);
    if (path.size() >= localSocketPathLimit) return std::nullopt;
    // The zeroes also terminate the path, as the copy below brings no terminator. With sun_path at
    // offset 2, a path of 10 bytes gives a length of 2 + 10 + 1 = 13.
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    // Linux has no length byte in the record; the length travels beside it, terminator included.
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
}

bool writeAll(std::string_view bytes, int descriptor) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::send(descriptor, bytes.data() + written, bytes.size() - written, MSG_NOSIGNAL);
        if (count < 1) {
            // An interrupted send has taken no bytes, so the same range is tried again.
            if (count < 0 && errno == EINTR) continue;
            return false;
        }
        written += static_cast<std::size_t>(count);
    }
    return true;
}

}  // namespace torvane::os
