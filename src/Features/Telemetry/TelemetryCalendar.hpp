#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Foundation/Clock.hpp"

namespace torvane {

// The local calendar the daily usage counts by: where a day starts in the user's time zone. The
// zone is asked for on every call, so a change of time zone takes effect at once.
class TelemetryCalendar {
public:
    // Gives an IANA time-zone name ("Europe/Oslo"); an empty name means the system's own zone.
    using TimeZoneSource = std::function<std::string()>;

    // The live calendar follows the system's zone (TZ, else /etc/localtime) as it changes.
    explicit TelemetryCalendar(TimeZoneSource timeZone = {});

    // Local midnight at the start of the day that holds `time`.
    WallTime startOfDay(WallTime time) const;
    // Local midnight of the following day (23 or 25 hours later across a change of daylight time).
    std::optional<WallTime> startOfNextDay(WallTime time) const;
    // `dayStart` plus 12 hours on the local clock.
    std::optional<WallTime> noon(WallTime dayStart) const;
    // "2026-03-29": year, month and day of `time` in the local calendar.
    std::string dayKey(WallTime time) const;

private:
    std::string zoneName() const;

    TimeZoneSource timeZone_;
};

}  // namespace torvane
