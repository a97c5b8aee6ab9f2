#pragma once

#include <optional>
#include <string>
#include <vector>

#include "OS/LocalSockets.hpp"

namespace torvane {

// What a start of the program found at its command socket, for the case where the session bus
// cannot tell it that another copy runs (no bus, or a running copy that has none).
struct SecondStartHandOver {
    enum class Outcome {
        noRunningProgram,  // nothing of this user answers: this start is the program
        handedOver,        // a running program took the URLs (or there were none to give)
        refused,           // a program runs, but did not take the URLs; see `messages`
    };

    Outcome outcome = Outcome::noRunningProgram;
    // Lines for the user, in order; empty when all went well.
    std::vector<std::string> messages{};

    // The exit status of this start, when it is not the program.
    int exitStatus() const { return outcome == Outcome::handedOver ? 0 : 1; }

    bool operator==(const SecondStartHandOver&) const = default;
};

// Asks the command socket at `socketPath` whether the program already runs. When it does, this
// start never becomes a second copy: its URLs (of `scheme`, parsed all or nothing as a URL batch
// is) go to the running program as requests over the socket, one at a time in their order, and
// the outcome says what the user should hear. A start without URLs only learns that the program
// runs: the socket has no request to bring it forward. Blocks the calling thread, each exchange
// bounded in time.
SecondStartHandOver handOverToRunningProgram(os::LocalSockets& sockets, const std::string& socketPath,
                                             const std::optional<std::string>& scheme,
                                             const std::vector<std::string>& urls);

}  // namespace torvane
