#include "Foundation/WallTimeRange.hpp"

namespace torvane {

std::optional<WallTime> wallTimeOf(std::chrono::sys_seconds seconds, std::chrono::nanoseconds fraction) {
    // Whole seconds strictly inside the range leave room for the fraction on either side.
    constexpr auto earliest = std::chrono::ceil<std::chrono::seconds>(WallTime::min().time_since_epoch());
    constexpr auto latest = std::chrono::floor<std::chrono::seconds>(WallTime::max().time_since_epoch());
    const auto since = seconds.time_since_epoch();
    if (since <= earliest || since >= latest) return std::nullopt;
    return WallTime(std::chrono::duration_cast<WallTime::duration>(since) + fraction);
}

}  // namespace torvane
