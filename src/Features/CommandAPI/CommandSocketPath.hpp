#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvane {

// "/tmp/torvane." + the bundle identifier + ".sock", each user-perceived character of the
// identifier that is not a letter or number (in the Unicode sense), "." or "-" replaced by one
// "-". Each build variant so listens on a path of its own, which clients find without asking.
std::string commandSocketPath(std::string_view bundleIdentifier);

// Where a session keeps the program's socket: the user's runtime folder when the session has a
// fit one (else "/tmp"), and the X display the program runs on, when it has one. Each display of
// each session so has a socket of its own.
struct CommandSocketPlace {
    std::filesystem::path folder{"/tmp"};
    std::optional<std::string> display{};
};

// "<folder>/torvane.<identifier>.sock", or "<folder>/torvane.<identifier>.display-<display>.sock"
// with a display (its screen number left out: ":0" and ":0.0" are one server), the identifier and
// the display written as above ("." in the display too).
std::string commandSocketPath(std::string_view bundleIdentifier, const CommandSocketPlace& place);

// Where the program of `place` may listen, in the order it tries them and a client looks for it,
// each short enough for a socket address: its socket in the place's folder; the same name in
// "/tmp" when the place's folder is another (a long runtime folder leaves no room for the name);
// and "/tmp/torvane-<user id>-<16 hex digits>.sock", short whatever the identifier and display,
// and named for this user, so no other user's leftover file at the usual name in "/tmp" keeps the
// program from listening.
std::vector<std::string> commandSocketPaths(std::string_view bundleIdentifier, const CommandSocketPlace& place,
                                            std::uint32_t userID);

// The lock that decides which start is the program of a place's display, held for the program's
// life: its socket's name with ".lock" for ".sock" in the place's folder, with the user id added
// in "/tmp", where another user may have left one. Its length is not bound as a socket's is.
std::string commandInstanceLockPath(std::string_view bundleIdentifier, const CommandSocketPlace& place,
                                    std::uint32_t userID);

// The lock beside a socket path chosen by hand: the path with ".lock" in place of a final ".sock",
// else with ".lock" added.
std::string instanceLockPathBeside(std::string_view socketPath);

// Whether `name` is the file name of this build variant's socket of some display (or of none).
bool isCommandSocketName(std::string_view bundleIdentifier, std::string_view name);

// The socket a client of `place` talks to, given the names of the sockets in its folder: its own
// display's when it is there, else the only one of this build variant there, else its own
// display's (where the client then finds nothing running).
std::string chooseCommandSocket(std::string_view bundleIdentifier, const CommandSocketPlace& place,
                                const std::vector<std::string>& socketNames);

}  // namespace torvane
