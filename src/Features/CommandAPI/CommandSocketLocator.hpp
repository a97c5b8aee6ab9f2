#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Features/CommandAPI/CommandSocketPath.hpp"

namespace torvane {

namespace os {
class ProcessInfo;
}

// This process's session: the user's runtime folder when fit (else "/tmp") and "DISPLAY".
CommandSocketPlace commandSocketPlace(const os::ProcessInfo& processInfo);

// Where the program may listen in this session, in the order it tries them (`commandSocketPaths`).
std::vector<std::string> ownCommandSocketPaths(std::string_view bundleIdentifier, const os::ProcessInfo& processInfo,
                                               std::uint32_t userID);

// The lock that makes the program of this session's display one (`commandInstanceLockPath`).
std::string ownInstanceLockPath(std::string_view bundleIdentifier, const os::ProcessInfo& processInfo,
                                std::uint32_t userID);

// The socket a client in this session talks to: the first of the program's own paths that holds
// a socket of this user, else `chooseCommandSocket` over this user's sockets in the session's
// folder (the only program of the variant on another display).
std::string findCommandSocketPath(std::string_view bundleIdentifier, const os::ProcessInfo& processInfo,
                                  std::uint32_t userID);

// The socket a start of the program hands over to: with a display, the first of its own paths
// that holds a socket of this user, else the first of them (a start on another display is a
// program of its own); without one, what a client finds.
std::string secondStartCommandSocketPath(std::string_view bundleIdentifier, const os::ProcessInfo& processInfo,
                                         std::uint32_t userID);

}  // namespace torvane
