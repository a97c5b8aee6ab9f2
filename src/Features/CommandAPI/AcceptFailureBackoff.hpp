#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "Foundation/Clock.hpp"

namespace torvane {

// What the command server's accept loop does after a failed accept. A failure that does not go
// away at once (no descriptors left, say) would otherwise spin a core and fill the log: each
// failure in a row waits twice as long as the one before, up to the longest pause, and only the
// first of such an episode is logged. A successful accept ends the episode.
class AcceptFailureBackoff {
public:
    struct Decision {
        Duration pause{};
        bool logsFailure = false;

        bool operator==(const Decision&) const = default;
    };

    AcceptFailureBackoff(Duration firstPause, Duration longestPause)
        : firstPause_(firstPause), longestPause_(longestPause) {}

    Decision failed() {
        const bool first = failures_ == 0;
        ++failures_;
        const Duration pause = first ? firstPause_ : std::min(longestPause_, nextPause_ * 2);
        nextPause_ = pause;
        return {pause, first};
    }

    // The number of failures of the episode this success ends; zero when there was none.
    std::uint64_t succeeded() {
        const auto ended = failures_;
        failures_ = 0;
        nextPause_ = Duration::zero();
        return ended;
    }

private:
    Duration firstPause_;
    Duration longestPause_;
    Duration nextPause_{};
    std::uint64_t failures_ = 0;
};

}  // namespace torvane
