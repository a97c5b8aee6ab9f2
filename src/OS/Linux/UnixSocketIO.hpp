#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <optional>
#include <string_view>

namespace torvane::os {

// Fills `address` for `path` (its UTF-8 bytes, no terminator needed) and gives the address length
// to pass to bind or connect. A path of `localSocketPathLimit` bytes or more gives nothing and
// leaves `address` as it was. Never raises.
std::optional<socklen_t> makeUnixSocketAddress(std::string_view path, sockaddr_un& address);

// Writes every byte to the socket `descriptor`, repeating short and interrupted writes; false
// when a write fails. A peer that has gone makes it fail, never raises SIGPIPE. Does not close
// the descriptor. True at once for no bytes.
bool writeAll(std::string_view bytes, int descriptor);

}  // namespace torvane::os
