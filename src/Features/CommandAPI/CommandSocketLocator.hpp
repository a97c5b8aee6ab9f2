#pragma once

#include <string>
#include <string_view>

#include "Features/CommandAPI/CommandSocketPath.hpp"

namespace torvane {

namespace os {
class ProcessInfo;
}

// This process's session: the user's runtime folder when fit (else "/tmp") and "DISPLAY".
CommandSocketPlace commandSocketPlace(const os::ProcessInfo& processInfo);

// The socket the program listens on in this session.
std::string ownCommandSocketPath(std::string_view bundleIdentifier, const os::ProcessInfo& processInfo);

// The socket a client in this session talks to (`chooseCommandSocket` over the sockets found in
// the session's folder).
std::string findCommandSocketPath(std::string_view bundleIdentifier, const os::ProcessInfo& processInfo);

// The socket a start of the program hands over to: its own display's when it has a display (a
// start on another display is a program of its own), else what a client finds.
std::string secondStartCommandSocketPath(std::string_view bundleIdentifier, const os::ProcessInfo& processInfo);

}  // namespace torvane
