/*
 * Turns numbers and raw bytes from the X server into bounded values, through three functions that
 * share no state and do not call each other. Absent or unusable input yields a default, an empty
 * list or nothing rather than an error.
 */
#include "OS/X11/Decoding/X11ServerCounts.hpp"

#include <algorithm>
#include <cstring>
#include <limits>

namespace torvane::os {

X11DesktopLayout decodeDesktopLayout(std::optional<std::uint32_t> count, std::optional<std::uint32_t> current) {
    X11DesktopLayout layout;
    layout.count = std::clamp<std::uint32_t>(count.value_or(1), 1, x11MaximumDesktops);
    const auto currentDesktop = current.value_or(0);
    // Compared with the clamped count, not the raw one: a count of 1000 and a current desktop of
    // 300 give 256 and 0.
    layout.current = currentDesktop < layout.count ? currentDesktop : 0;
    return layout;
}

std::vector<std::uint32_t> decodeCardinals(std::uint8_t format, std::string_view bytes, std::size_t maximumCount) {
    if (format != 32) return {};
    // Division drops a partial value: 10 bytes give 2.
    const auto count = std::min(bytes.size() / sizeof(std::uint32_t), maximumCount);
    std::vector<std::uint32_t> values(count);
    if (count > 0) std::memcpy(values.data(), bytes.data(), count * sizeof(std::uint32_t));
    return values;
}

std::optional<ProcessID> chooseWindowProcess(std::optional<std::uint32_t> serverRecord,
                                             std::optional<std::uint32_t> claimed,
                                             const std::function<bool(ProcessID)>& processExists) {
    for (const auto& pid : {serverRecord, claimed}) {
        // A pid is a positive `pid_t`: larger values are negative numbers written unsigned.
        if (!pid || *pid == 0 || *pid > static_cast<std::uint32_t>(std::numeric_limits<ProcessID>::max())) continue;
        const auto process = static_cast<ProcessID>(*pid);
        if (processExists(process)) return process;
    }
    return std::nullopt;
}

}  // namespace torvane::os
